/*
 * Runs whole corrections through runCorrection and checks what they save, log and return. Each
 * test builds a CorrectionInput by hand (sheets with answer keys, a rule sheet, an optional roster
 * and answer cards), runs it with CorrectionOptions and sometimes a RunObserver, then reads the
 * saved tables back with savedRows or openResultTables. init gives every test a fresh
 * QTemporaryDir, so a run starts in an empty folder; stopSavesNothing runs twice in one folder on
 * purpose. The expected rows of the shared hand-graded project are the checked outcome of its
 * rules, booklets, roster and cards.
 */
#include "core/correction/CorrectionRun.h"
#include "core/project/BookletTable.h"
#include "support/CorrectionFixture.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;
using namespace corvela::correction;
using namespace corvela::test;

namespace {

// Reference name given as projr and again to savedRows and resultTableName; the saved tables are
// found under it, so every writer and reader here must use this same value.
const QString kReference = QStringLiteral("Prova_1");

// Booklet 2 of sheet A prints the questions in reverse order; booklet 3 keeps the order with other
// letters.
MemTable bookletOfSheetA()
{
    // One row is appended to the project's booklet layout per question of sheet A, whose key
    // ABCDE+ has six questions.
    MemTable booklet = project::bookletLayout();
    const QString key2 = QStringLiteral("ABCDE+");
    const QString key3 = QStringLiteral("BCDEA+");
    // For j = 2 the row holds t1 = 2, t2 = 5 with letter B taken from key2, and t3 = 2 with letter
    // C taken from key3.
    for (int j = 1; j <= 6; ++j) {
        const int row = booklet.appendRow();
        booklet.setValue(row, u"t1", j);
        // 7 - j sends question 1 to 6 and question 6 to 1, which gives the reversed order of
        // booklet 2.
        booklet.setValue(row, u"t2", 7 - j);
        booklet.setValue(row, u"g2", key2.mid(j - 1, 1));
        booklet.setValue(row, u"t3", j);
        booklet.setValue(row, u"g3", key3.mid(j - 1, 1));
        booklet.setValue(row, u"t4", 0);
        booklet.setValue(row, u"t5", 0);
    }
    return booklet;
}

// Ten students, two sheets, booklets and an essay, graded by hand below.
CorrectionInput handGradedProject(const QString& folder)
{
    // Every card, roster row and rule below feeds the expected values in handGradedStudentTable
    // and handGradedMarksTable, so a change here needs those tables updated too.
    CorrectionInput input;
    input.proj = QStringLiteral("Prova");
    input.projr = kReference;
    input.points = 30;
    input.booklets = true;
    input.essay = true;
    input.folder = folder;
    // The + in ABCDE+ annuls the sixth question of sheet A, which counts as right whatever was
    // marked; sheet B has four plain questions.
    input.sheets = {gradedSheet(u'A', QStringLiteral("ABCDE+")), gradedSheet(u'B', QStringLiteral("BADC"))};
    // Only sheet A gets a booklet table.
    input.sheets[0].booklet = bookletOfSheetA();
    // A sheet row lists question numbers joined by '-'; 'A POR 5-6-x' includes x, a member that is
    // not a number and so is never right, which caps POR at 2 of 3 = 66,7 even for a fully right
    // card. MAT gathers questions from both sheets.
    input.rules = ruleSheet({
        {QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("MAT-POR-CIE-RED")},
        {QStringLiteral("1"), QStringLiteral("EXA"), QStringLiteral("MAT-CIE"),
         QStringLiteral("max(MAT, CIE) - min(MAT, CIE)/2 + sqrt(abs(-16))")},
        {QStringLiteral("2"), QStringLiteral("RED"), QStringLiteral("RED1-RED2-RED3-RED4-RED5"),
         QStringLiteral("max=20")},
        {QStringLiteral("A"), QStringLiteral("MAT"), QStringLiteral("1-2-3-4")},
        {QStringLiteral("A"), QStringLiteral("POR"), QStringLiteral("5-6-x")},
        {QStringLiteral("B"), QStringLiteral("MAT"), QStringLiteral("1-2")},
        {QStringLiteral("B"), QStringLiteral("CIE"), QStringLiteral("3-4")},
        {QStringLiteral("R"), QStringLiteral("RED1"), QStringLiteral("200")},
        {QStringLiteral("R"), QStringLiteral("RED2"), QStringLiteral("100")},
        {QStringLiteral("R"), QStringLiteral("RED3"), QStringLiteral("100")},
        {QStringLiteral("R"), QStringLiteral("RED4"), QStringLiteral("100")},
        {QStringLiteral("R"), QStringLiteral("RED5"), QStringLiteral("100")},
    });
    // Nine roster rows for ten cards: card 010 has no entry, and its expected student row reads
    // '010 s/c' with ----, --- and - in place of unit, grade and class.
    const char* roster[][5] = {
        {"001", "N01", "U1", "1", "A"}, {"002", "N02", "U1", "1", "A"}, {"003", "N03", "U1", "1", "B"},
        {"004", "N04", "U1", "2", "A"}, {"005", "N05", "U2", "1", "A"}, {"006", "N06", "U2", "1", "A"},
        {"007", "N07", "U2", "2", "B"}, {"008", "N08", "U2", "2", "B"}, {"009", "N09", "U1", "1", "A"}};
    // s[0] + 2 skips the first two characters of the number, so 001 gets the name 'Aluno 1'.
    for (const auto& s : roster)
        input.roster.insert(QString::fromLatin1(s[0]),
                            {QStringLiteral("Aluno ") + QString::fromLatin1(s[0] + 2),
                             QString::fromLatin1(s[1]), QString::fromLatin1(s[2]), QString::fromLatin1(s[3]),
                             QString::fromLatin1(s[4])});
    // Each card carries its number, one answer string per sheet, a field saved as cad, and essay
    // digits. 004 has no essay and an empty sheet B string, 006 an empty cad, and the spaces in
    // 007 and 008 are unmarked answers.
    input.cards = {
        card(QStringLiteral("001"), {QStringLiteral("ABCDEA"), QStringLiteral("BADC")}, QStringLiteral("10"),
             QStringLiteral("88888")),
        card(QStringLiteral("002"), {QStringLiteral("AEDCBA"), QStringLiteral("BA")}, QStringLiteral("20"),
             QStringLiteral("A0000")),
        card(QStringLiteral("003"), {QStringLiteral("BCDAAC"), QStringLiteral("BBDC")}, QStringLiteral("30"),
             QStringLiteral("55555")),
        card(QStringLiteral("004"), {QStringLiteral("AB"), QString()}, QStringLiteral("00")),
        card(QStringLiteral("005"), {QStringLiteral("ABCDEE"), QStringLiteral("BADC")}, QStringLiteral("1"),
             QStringLiteral("9999A")),
        card(QStringLiteral("006"), {QStringLiteral("EDCBAA"), QStringLiteral("CCCC")}, QString(),
             QStringLiteral("12345")),
        card(QStringLiteral("007"), {QStringLiteral("ABCD  "), QStringLiteral("BADX")}, QStringLiteral("11"),
             QStringLiteral("77777")),
        card(QStringLiteral("008"), {QStringLiteral("  DCBA"), QStringLiteral("BADA")}, QStringLiteral("20"),
             QStringLiteral("6666")),
        card(QStringLiteral("009"), {QStringLiteral("ABCDEA"), QStringLiteral("BADC")}, QStringLiteral("01"),
             QStringLiteral("B8888")),
        card(QStringLiteral("010"), {QStringLiteral("AAAAAA"), QStringLiteral("BBBB")}, QStringLiteral("00"),
             QStringLiteral("33333")),
    };
    return input;
}

// Turns UTF-8 literals into one QStringList row for comparing with savedRows output.
QStringList cells(std::initializer_list<const char*> values)
{
    QStringList out;
    for (const char* v : values)
        out << QString::fromUtf8(v);
    return out;
}

} // namespace

// Each slot runs a correction into the folder made by init and checks saved tables, log lines, the
// returned error or the effect of one option.
class TestCorrectionRun : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void handGradedStudentTable();
    void handGradedMarksTable();
    void logNamesEveryStep();
    void reportsOpenTablesByName_data();
    void reportsOpenTablesByName();
    void singleEdgeCases_data();
    void singleEdgeCases();
    void duplicateNumbersAreBothGraded();
    void ruleWithoutQuestionsTouchesNothing();
    void stopSavesNothing();
    void positionsAmongUnits();
    void itemResponseWeights_data();
    void itemResponseWeights();

private:
    // Folder path with a trailing slash, the form given to CorrectionInput::folder and savedRows.
    QString folder() const { return m_dir->path() + u'/'; }
    // Replaced in init before every test; destroying the previous QTemporaryDir removes its folder
    // and files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCorrectionRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here fails the test about to run, before any correction is written.
    QVERIFY(m_dir->isValid());
}

void TestCorrectionRun::handGradedStudentTable()
{
    // The returned value holds either the run's summary or an error text, which QVERIFY2 prints on
    // failure.
    const auto done = runCorrection(handGradedProject(folder()), CorrectionOptions{});
    QVERIFY2(done, qPrintable(done.error()));
    // All ten cards are counted, including 010, which has no roster row.
    QCOMPARE(done.value().cards, 10);
    QCOMPARE(done.value().triMax, QStringLiteral("TRImax=1000 em 4280"));
    QCOMPARE(done.value().triMaxCaption, QStringLiteral("/1000"));

    // id, B_S, cs, cad, _TRI, nome, na, ngi, numero, fr, gr, sl, ptos, nota, rank,
    // GER, EXA, RED, MAT, POR, CIE, RED1..RED5, their P_ columns, _A, _B, ok, redacao.
    const QList<QStringList> expected = {
        cells({"1",  "3",  "",   "10",    "901",    "Aluno 1", "001",  "g001",  "N01",  "U1",    "1",
               "A",  "26", "",   "90.91", "86,7",   "54,0",    "80,0", "100,0", "66,7", "100,0", "80",
               "80", "80", "80", "80",    "488",    "6",       "480",  "4",     "2",    "2",     "160",
               "80", "80", "80", "80",    "ABCDEA", "BADC",    "",     "88888"}),
        cells({"2", "7",  "",  "20",    "704",    "Aluno 2", "002",  "g002",  "N02",  "U1",  "1",
               "A", "15", "",  "45.45", "46,7",   "104,0",   "20,0", "100,0", "66,7", "0,0", "100",
               "0", "0",  "0", "0",     "206",    "4",       "200",  "4",     "2",    "0",   "200",
               "0", "0",  "0", "0",     "ABCDEn", "BA",      "",     "A0000"}),
        cells({"3",  "7",  "",   "30",    "694",    "Aluno 3", "003",  "g003", "N03",  "U1",    "1",
               "B",  "18", "",   "63.64", "72,9",   "66,5",    "50,0", "75,0", "66,7", "100,0", "50",
               "50", "50", "50", "50",    "307",    "5",       "300",  "3",    "2",    "2",     "100",
               "50", "50", "50", "50",    "ABCnEn", "BBDC",    "",     "55555"}),
        cells({"4", "7", "",  "00",    "202",  "Aluno 4", "004", "g004", "N04",  "U1",  "2",
               "A", "3", "",  "18.18", "20,8", "54,0",    "0,0", "50,0", "33,3", "0,0", "0",
               "0", "0", "0", "0",     "3",    "2",       "0",   "2",    "1",    "0",   "0",
               "0", "0", "0", "0",     "AB",   "",        "",    ""}),
        cells({"5",  "3",  "",   "1",   "901",    "Aluno 5", "005",  "g005",  "N05",  "U2",    "1",
               "A",  "28", "",   "100", "89,7",   "54,0",    "92,0", "100,0", "66,7", "100,0", "90",
               "90", "90", "90", "100", "558",    "6",       "550",  "4",     "2",    "2",     "180",
               "90", "90", "90", "100", "ABCDEE", "BADC",    "",     "9999A"}),
        cells({"6",  "7",  "",   "",      "195",    "Aluno 6", "006",  "g006", "N06",  "U2",   "1",
               "A",  "8",  "",   "27.27", "34,6",   "41,5",    "30,0", "25,0", "33,3", "50,0", "10",
               "20", "30", "40", "50",    "163",    "2",       "160",  "1",    "1",    "1",    "20",
               "20", "30", "40", "50",    "EDCBAA", "CCCC",    "",     "12345"}),
        cells({"7",  "3",  "",   "11",    "714",    "Aluno 7", "007",  "g007",  "N07",  "U2",   "2",
               "B",  "22", "",   "81.82", "63,3",   "79,0",    "70,0", "100,0", "33,3", "50,0", "70",
               "70", "70", "70", "70",    "426",    "5",       "420",  "4",     "1",    "1",    "140",
               "70", "70", "70", "70",    "ABCD  ", "BADX",    "",     "77777"}),
        cells({"8",  "7",  "",   "20",    "714",    "Aluno 8", "008",  "g008",  "N08",  "U2",   "2",
               "B",  "18", "",   "63.64", "57,8",   "79,0",    "48,0", "100,0", "33,3", "50,0", "60",
               "60", "60", "60", "0",     "306",    "5",       "300",  "4",     "1",    "1",    "120",
               "60", "60", "60", "0",     "ABCDnn", "BADA",    "",     "6666"}),
        cells({"9",  "7",  "",   "01",    "901",    "Aluno 9", "009",  "g009",  "N09",  "U1",    "1",
               "A",  "21", "",   "72.73", "82,7",   "54,0",    "64,0", "100,0", "66,7", "100,0", "0",
               "80", "80", "80", "80",    "328",    "6",       "320",  "4",     "2",    "2",     "0",
               "80", "80", "80", "80",    "ABCDEA", "BADC",    "",     "B8888"}),
        cells({"10", "7",  "",   "00",    "202",    "010 s/c", "010",  "g010", "010",  "----", "---",
               "-",  "9",  "",   "36.36", "22,1",   "29,0",    "30,0", "25,0", "33,3", "0,0",  "30",
               "30", "30", "30", "30",    "182",    "1",       "180",  "1",    "1",    "0",    "60",
               "30", "30", "30", "30",    "AAAAAA", "BBBB",    "",     "33333"}),
    };
    // Rows come back ordered by id, matching card order. For 001, EXA = max(100, 100) - 100/2 +
    // sqrt(16) = 54,0 and GER = (100 + 66,7 + 100 + 80)/4 = 86,7; for 002, CIE is 0,0 because its
    // sheet B answer BA leaves questions 3 and 4 unanswered, so EXA = 100 - 0 + 4 = 104,0.
    const QList<QStringList> rows =
        savedRows(folder(), kReference, ResultTable::Students, QStringLiteral("id"));
    // RED is the plain mean of RED1..RED5: 006's parts 10, 20, 30, 40 and 50 give 30,0. The P_
    // column of RED1 doubles the part (160 for 001's 80), in line with the 200 beside RED1.
    QCOMPARE(rows.size(), expected.size());
    // Checking cell by cell names the first row and column that differ; value(c) gives an empty
    // string past the end of a short saved row, and only the expected row's columns are compared.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < expected[r].size(); ++c)
            QVERIFY2(rows[r].value(c) == expected[r][c],
                     qPrintable(QStringLiteral("row %1 column %2: %3, expected %4")
                                    .arg(r + 1)
                                    .arg(c)
                                    .arg(rows[r].value(c), expected[r][c])));
}

void TestCorrectionRun::handGradedMarksTable()
{
    // The marks table keeps one digit per question per sheet, 1 right and 0 wrong, read here in
    // rowid order.
    QVERIFY(runCorrection(handGradedProject(folder()), CorrectionOptions{}));
    const QList<QStringList> expected = {
        cells({"001", "111111", "1111"}), cells({"002", "111111", "1100"}), cells({"003", "111011", "1011"}),
        cells({"004", "110001", "0000"}), cells({"005", "111111", "1111"}), cells({"006", "001001", "0001"}),
        cells({"007", "111101", "1110"}), cells({"008", "111101", "1110"}), cells({"009", "111111", "1111"}),
        cells({"010", "100001", "1000"}),
    };
    // In these rows, 002 (cad 20) answers AEDCBA and 008 answers '  DCBA'; both are read through
    // reversed booklet 2, giving 111111 and 111101. 003 (cad 30) marks 111011 against booklet 3's
    // key BCDEA+. 004's short AB marks 110001, with the annulled sixth question still right.
    QCOMPARE(savedRows(folder(), kReference, ResultTable::Marks, QStringLiteral("rowid")), expected);
}

void TestCorrectionRun::logNamesEveryStep()
{
    QStringList lines;
    RunObserver observer;
    observer.log = [&lines](const QString& line) { lines << line; };
    // append adds text to the last logged line, so the list keeps one entry per log call; it
    // relies on a log call having come first.
    observer.append = [&lines](const QString& text) { lines.last() += text; };
    int lastStep = -1;
    // Only the last step number reported is kept.
    observer.step = [&lastStep](int step) { lastStep = step; };
    QVERIFY(runCorrection(handGradedProject(folder()), CorrectionOptions{}, observer));

    const QStringList steps = {QStringLiteral("Inicio Correção"),
                               QStringLiteral("Gabaritos    "),
                               QStringLiteral("Prepara lotes"),
                               QStringLiteral("TOTAL DE PROVAS: 10"),
                               QStringLiteral("Carrega alternativas"),
                               QStringLiteral("Correção primária"),
                               QStringLiteral("Totalizadores"),
                               QStringLiteral("Coordenador"),
                               QStringLiteral("  -totaliza"),
                               QStringLiteral("  -rank coord"),
                               QStringLiteral("  -Produz médias"),
                               QStringLiteral("Calculo TRI "),
                               QStringLiteral(" Rank"),
                               QStringLiteral("Construindo Boletins"),
                               QStringLiteral("Produz questões"),
                               QString(34, u'=')};
    // The sixteen prefixes below are followed by a total-time line and a closing rule of 34 '='
    // signs, giving 18 lines.
    QCOMPARE(lines.size(), steps.size() + 2);
    for (int i = 0; i < steps.size(); ++i)
        QVERIFY2(lines[i].startsWith(steps[i]), qPrintable(lines[i]));
    QVERIFY(lines[5].endsWith(QStringLiteral(" mseg.")));
    QVERIFY(lines[steps.size()].startsWith(QStringLiteral("      Tempo Total=")));
    QVERIFY(lines[steps.size()].endsWith(QStringLiteral(" Segundos.")));
    QCOMPARE(lines.last(), QString(34, u'='));
    // The last step number reported through observer.step is 7.
    QCOMPARE(lastStep, 7);
}

void TestCorrectionRun::reportsOpenTablesByName_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("counts");

    // The hand-graded project has 10 students and 15 cases: the whole exam, 3 units (the stranger's
    // "----" among them), 5 unit-and-grade pairs and 6 classes; three group rows per case.
    QTest::newRow("full") << "full" << QStringList{"15", "10", "45", "15", "15", "0"};
    // A '-' marks a table the name did not open, so the count query on it fails.
    QTest::newRow("students only") << "resu" << QStringList{"-", "10", "-", "-", "-", "-"};
    QTest::newRow("divisions") << "totaliza" << QStringList{"15", "-", "-", "-", "-", "-"};
    // An unknown name opens nothing, so every count is '-'.
    QTest::newRow("unknown name") << "notas" << QStringList{"-", "-", "-", "-", "-", "-"};
}

void TestCorrectionRun::reportsOpenTablesByName()
{
    QFETCH(QString, which);
    QVERIFY(runCorrection(handGradedProject(folder()), CorrectionOptions{}));
    // When the name is unknown, value_or passes an empty table list, which still has to open a
    // database, as the 'notas' row expects.
    const auto tables = correctionTables(which);
    QStringList counts;
    {
        auto db = openResultTables(QStringLiteral("relatorio"), folder(), kReference,
                                   tables.value_or(QList<ResultTable>{}));
        QVERIFY2(db, qPrintable(db.error()));
        // The order of this list matches the order of the counts in the data rows.
        for (ResultTable table : {ResultTable::Divisions, ResultTable::Students, ResultTable::Groups,
                                  ResultTable::Reports, ResultTable::Positions, ResultTable::Cards}) {
            QSqlQuery query(db.value());
            const bool open =
                query.exec(QStringLiteral("SELECT count(*) FROM ") + resultTableName(kReference, table));
            // A failed exec or an empty result records '-' instead of a count.
            counts << (open && query.next() ? query.value(0).toString() : QStringLiteral("-"));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("relatorio"));
    QTEST(counts, "counts");
}

// Small projects of one sheet, each showing one rule of the grading: the values of one student.
void TestCorrectionRun::singleEdgeCases_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("gerByPoints");
    QTest::addColumn<QString>("mat");
    QTest::addColumn<QString>("pMat");
    QTest::addColumn<QString>("ger");
    QTest::addColumn<QString>("ptos");
    QTest::addColumn<QString>("marks");

    // Key AB+D, answers ABCA: questions 1 and 2 right, 3 annulled and right, 4 wrong, so 3 of 4 =
    // 75,0 and marks 1110.
    QTest::newRow("annulled question right whatever was marked") << "AB+D"
                                                                 << "1-2-3-4"
                                                                 << "ABCA" << 4 << false << "75,0"
                                                                 << "3"
                                                                 << "75,0"
                                                                 << "3"
                                                                 << "1110";
    // AB on a four-question key: questions 3 and 4 are read as x, giving 2 of 4 = 50,0 and marks
    // 1100.
    QTest::newRow("short answers read as x") << "ABCD"
                                             << "1-2-3-4"
                                             << "AB" << 4 << false << "50,0"
                                             << "2"
                                             << "50,0"
                                             << "2"
                                             << "1100";
    // An empty member list grades nothing: MAT is 0,0 and the marks cell keeps the raw answers
    // ABCD.
    QTest::newRow("question row without questions") << "ABCD"
                                                    << ""
                                                    << "ABCD" << 4 << false << "0,0"
                                                    << "0"
                                                    << "0,0"
                                                    << "0"
                                                    << "ABCD";
    // In 1-dois-3, dois counts as a wrong member, so 2 of 3 = 66,7; questions 2 and 4, outside the
    // rule, keep their letters B and D in the marks.
    QTest::newRow("element that is not a number is wrong") << "ABCD"
                                                           << "1-dois-3"
                                                           << "ABCD" << 4 << false << "66,7"
                                                           << "2"
                                                           << "66,7"
                                                           << "2"
                                                           << "1B1D";
    // Only questions 1-2-3 are graded, so question 4 stays D in the marks. With gerByPoints, GER
    // is 50: the 2 points earned out of points = 4.
    QTest::newRow("general average by points") << "ABCD"
                                               << "1-2-3"
                                               << "ABDD" << 4 << true << "66,7"
                                               << "2"
                                               << "50"
                                               << "2"
                                               << "110D";
    // The same card with points set to 0 gives GER 200 instead of 50.
    QTest::newRow("general average by points without points") << "ABCD"
                                                              << "1-2-3"
                                                              << "ABDD" << 0 << true << "66,7"
                                                              << "2"
                                                              << "200"
                                                              << "2"
                                                              << "110D";
    // The blank second letter of the key matches the blank answer, so both graded questions are
    // right (100,0); questions 3 and 4 keep their letters.
    QTest::newRow("blank key equals a blank answer") << "A CD"
                                                     << "1-2"
                                                     << "A DD" << 4 << false << "100,0"
                                                     << "2"
                                                     << "100,0"
                                                     << "2"
                                                     << "11DD";
}

void TestCorrectionRun::singleEdgeCases()
{
    QFETCH(QString, key);
    QFETCH(QString, members);
    QFETCH(QString, answers);
    QFETCH(int, points);
    QFETCH(bool, gerByPoints);

    // Only these fields are set; the card has no roster row and the rest of CorrectionInput keeps
    // its defaults.
    CorrectionInput input;
    input.projr = kReference;
    input.points = points;
    input.folder = folder();
    input.sheets = {gradedSheet(u'A', key)};
    input.rules = ruleSheet({{QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("MAT")},
                             {QStringLiteral("A"), QStringLiteral("MAT"), members}});
    input.cards = {card(QStringLiteral("1"), {answers})};
    CorrectionOptions options;
    options.gerByPoints = gerByPoints;
    QVERIFY(runCorrection(input, options));

    const QList<QStringList> rows = savedRows(folder(), kReference, ResultTable::Students);
    QCOMPARE(rows.size(), 1);
    // GER and MAT follow the fixed columns; then P_GER, P_MAT.
    QTEST(rows[0][15], "ger");
    QTEST(rows[0][16], "mat");
    QTEST(rows[0][18], "pMat");
    // Column 12 is ptos, the count of right answers under the rules.
    QTEST(rows[0][12], "ptos");
    // value(0).value(1) gives an empty string instead of failing out of range if the marks table
    // is empty.
    QTEST(savedRows(folder(), kReference, ResultTable::Marks).value(0).value(1), "marks");
}

void TestCorrectionRun::duplicateNumbersAreBothGraded()
{
    CorrectionInput input;
    input.projr = kReference;
    input.points = 2;
    input.folder = folder();
    input.sheets = {gradedSheet(u'A', QStringLiteral("AB"))};
    input.rules = ruleSheet({{QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("MAT")},
                             {QStringLiteral("A"), QStringLiteral("MAT"), QStringLiteral("1-2")}});
    input.roster.insert(QStringLiteral("7"),
                        {QStringLiteral("Ana"), QStringLiteral("07"), QStringLiteral("F1"),
                         QStringLiteral("1"), QStringLiteral("A")});
    // Both cards carry number 7: AB is two right and AA one.
    input.cards = {card(QStringLiteral("7"), {QStringLiteral("AB")}),
                   card(QStringLiteral("7"), {QStringLiteral("AA")})};
    QVERIFY(runCorrection(input, CorrectionOptions{}));

    const QList<QStringList> students =
        savedRows(folder(), kReference, ResultTable::Students, QStringLiteral("id"));
    // Both cards are kept as separate rows, and each takes its name from the one roster entry.
    QCOMPARE(students.size(), 2);
    QCOMPARE(students[0][5], QStringLiteral("Ana"));
    QCOMPARE(students[1][5], QStringLiteral("Ana"));
    QCOMPARE(students[0][12], QStringLiteral("2"));
    QCOMPARE(students[1][12], QStringLiteral("1"));
    QCOMPARE(savedRows(folder(), kReference, ResultTable::Marks).size(), 2);
    const QList<QStringList> divisions = savedRows(folder(), kReference, ResultTable::Divisions);
    QCOMPARE(divisions.size(), 1);
    // One division is saved, and its column 5 reads 2, matching the two cards it holds.
    QCOMPARE(divisions[0][5], QStringLiteral("2"));
}

void TestCorrectionRun::ruleWithoutQuestionsTouchesNothing()
{
    CorrectionInput input = handGradedProject(folder());
    // GER is built from X, and X has an empty member list, so no rule reaches any question.
    input.rules = ruleSheet({{QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("X")},
                             {QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("")}});
    QStringList lines;
    RunObserver observer;
    observer.log = [&lines](const QString& line) { lines << line; };
    const auto done = runCorrection(input, CorrectionOptions{}, observer);
    QVERIFY(!done);
    QCOMPARE(done.error(), NoQuestionsNotice);
    QCOMPARE(lines.last(), QStringLiteral("ABANDONA...."));
    // The abandoned run leaves the folder without any file.
    QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
}

void TestCorrectionRun::stopSavesNothing()
{
    // An earlier run's files stay as they were.
    QVERIFY(runCorrection(handGradedProject(folder()), CorrectionOptions{}));
    const QList<QStringList> before = savedRows(folder(), kReference, ResultTable::Students);
    CorrectionInput input = handGradedProject(folder());
    for (CardInput& c : input.cards)
        c.answers = {QString(), QString()};
    RunObserver observer;
    // stopRequested returns true from the start.
    observer.stopRequested = [] { return true; };
    const auto done = runCorrection(input, CorrectionOptions{}, observer);
    QVERIFY(!done);
    QCOMPARE(done.error(), StoppedError);
    QCOMPARE(savedRows(folder(), kReference, ResultTable::Students), before);
}

// Three units whose general averages are 80, 70 and 70: the first is placed at 100, the other two
// share 100 - 2 × 100 / 3.
void TestCorrectionRun::positionsAmongUnits()
{
    CorrectionInput input;
    input.projr = kReference;
    input.points = 10;
    input.folder = folder();
    input.sheets = {gradedSheet(u'A', QStringLiteral("AAAAAAAAAA"))};
    input.rules =
        ruleSheet({{QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("MAT")},
                   {QStringLiteral("A"), QStringLiteral("MAT"), QStringLiteral("1-2-3-4-5-6-7-8-9-10")}});
    // Against the key of ten A's, these answers score 8, 7 and 7 right, giving unit averages of
    // 80, 70 and 70.
    const char* answers[] = {"AAAAAAAABB", "AAAAAAABBB", "AAAAAAABBB"};
    for (int i = 0; i < 3; ++i) {
        const QString na = QString::number(i + 1);
        input.roster.insert(
            na, {na, na, QStringLiteral("U%1").arg(i + 1), QStringLiteral("1"), QStringLiteral("A")});
        input.cards.push_back(card(na, {QString::fromLatin1(answers[i])}));
    }
    CorrectionOptions options;
    QVERIFY(runCorrection(input, options));

    QStringList units;
    // Rows whose first cell is Fr belong to units; cell 1 names the unit and cell 6 holds its
    // position.
    for (const QStringList& row :
         savedRows(folder(), kReference, ResultTable::Positions, QStringLiteral("rowid")))
        if (row[0] == u"Fr")
            units << row[1] + u'=' + row[6];
    // 100 - 2 × 100 / 3 = 33.33..., saved as 33.3 for both units tied at 70.
    QCOMPARE(units,
             QStringList({QStringLiteral("U1=100"), QStringLiteral("U2=33.3"), QStringLiteral("U3=33.3")}));

    // The whole exam has no peers: its row keeps no position values.
    const QList<QStringList> positions =
        savedRows(folder(), kReference, ResultTable::Positions, QStringLiteral("rowid"));
    // The first row in rowid order is Ar, the whole exam.
    QCOMPARE(positions[0][0], QStringLiteral("Ar"));
    QCOMPARE(positions[0][6], QString());
}

// A student's item-response score against the whole exam's percentages.
void TestCorrectionRun::itemResponseWeights_data()
{
    QTest::addColumn<bool>("byDiscrimination");
    QTest::addColumn<bool>("normalise");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("maximum");

    // Everybody right on every question: P = P3 = P7 = 100, D = 0.
    QTest::newRow("all right by discrimination") << true << false << "AB" << QStringList{"AB", "AB", "AB"}
                                                 << QStringList{"2000", "2000", "2000"} << "TRImax=2000";
    QTest::newRow("all right by points") << false << false << "AB" << QStringList{"AB", "AB", "AB"}
                                         << QStringList{"850", "850", "850"} << "TRImax=850";
    // Question 1 is right only for the lower group (P3 = 0 < P7 = 50): D stays 0, W = 0 + 33 + 325.
    // Question 2 right for the upper group only: P = 33, P3 = 100, P7 = 0, W = 100 + 33 + 325.
    QTest::newRow("discrimination never negative") << false << false << "AB" << QStringList{"CB", "AC", "CC"}
                                                   << QStringList{"458", "358", "0"} << "TRImax=816";
    // With normaliseTri, the two students right on every question score 1000 and the one with none
    // right scores 0.
    QTest::newRow("no right answers and every one right, out of 1000")
        << false << true << "AB" << QStringList{"AB", "CC", "AB"} << QStringList{"1000", "0", "1000"}
        << "TRImax=1000 em 884";
    // An annulled question counts in the maximum but earns no one anything.
    QTest::newRow("annulled question keeps the best below 1000")
        << false << true << "A+" << QStringList{"AB", "AB", "AB"} << QStringList{"500", "500", "500"}
        << "TRImax=1000 em 850";
}

void TestCorrectionRun::itemResponseWeights()
{
    QFETCH(bool, byDiscrimination);
    QFETCH(bool, normalise);
    QFETCH(QString, key);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, expected);

    CorrectionInput input;
    input.projr = kReference;
    input.points = 2;
    input.folder = folder();
    input.sheets = {gradedSheet(u'A', key)};
    input.rules = ruleSheet({{QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("MAT")},
                             {QStringLiteral("A"), QStringLiteral("MAT"), QStringLiteral("1-2")}});
    // Cards are numbered 1, 2, 3 with no roster and are read back by id in that order.
    for (int i = 0; i < answers.size(); ++i)
        input.cards.push_back(card(QString::number(i + 1), {answers[i]}));
    CorrectionOptions options;
    options.triDiscrimination = byDiscrimination;
    options.normaliseTri = normalise;
    const auto done = runCorrection(input, options);
    QVERIFY2(done, qPrintable(done.error()));

    QStringList scores;
    for (const QStringList& row :
         savedRows(folder(), kReference, ResultTable::Students, QStringLiteral("id")))
        scores << row[4];
    QCOMPARE(scores, expected);
    QTEST(done.value().triMax, "maximum");
}

// Runs the slots without creating a GUI application object.
QTEST_GUILESS_MAIN(TestCorrectionRun)
#include "tst_correctionrun.moc"
