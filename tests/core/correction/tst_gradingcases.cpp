/*
 * Runs the correction on small hand-built inputs and checks cells of the saved result tables.
 * Helpers build a one-question project, a random project and identity booklets. Other helpers read
 * back a code's report mean or a card's graded cells, and the column constants fix where those
 * cells sit in the student table. The data-driven slots cover booklet mapping, the text and report
 * mean of formula codes, and codes whose names clash with result columns. The last slot grades
 * random projects with and without identity booklets and requires identical results.
 */
#include "core/correction/CoordinatorData.h"
#include "core/correction/CorrectionRun.h"
#include "core/memtable/MemTableImage.h"
#include "core/project/BookletTable.h"
#include "core/project/ProjectNames.h"
#include "support/CorrectionFixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;
using namespace corvela::correction;
using namespace corvela::test;

namespace {

// Every input here uses this reference, so the helpers that read result tables find them by it.
const QString kReference = QStringLiteral("Simulado_3");

// Columns of the student table of a project with the codes GER then Q (and X between them when
// given): the fixed columns, one per code, "P_" per code, "_A".
constexpr int TriColumn = 4;
constexpr int PtosColumn = 12;
// With codes GER and Q, FirstCodeColumn + 0 is GER, + 1 is Q, + 2 is P_GER, + 3 is P_Q and + 4 is
// the answers of sheet A. With X between them, + 1 becomes X and + 2 becomes Q.
constexpr int FirstCodeColumn = 15;

// One sheet with key "A"; GER over the leaf Q, which holds question 1.
CorrectionInput oneQuestion(const QString& folder, const QString& answers, const QString& cad = {})
{
    CorrectionInput input;
    input.proj = QStringLiteral("Simulado");
    input.projr = kReference;
    // One point, matching the single question of key "A".
    input.points = 1;
    input.folder = folder;
    input.sheets = {gradedSheet(u'A', QStringLiteral("A"))};
    input.rules = ruleSheet({{QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("Q")},
                             {QStringLiteral("A"), QStringLiteral("Q"), QStringLiteral("1")}});
    // Card 0417 with one answer string for sheet A. cad is passed as given, and bookletRows passes
    // 2 so that the booklet row's t2 and g2 fields take part.
    input.cards = {card(QStringLiteral("0417"), {answers}, cad)};
    return input;
}

// The mean of `code` over the whole exam, as the coordinator report reads it.
QVariant wholeExamMean(const QString& folder, const QString& code)
{
    // Uses its own connection name, opened and dropped within the call. The inner block ends the
    // handles before removeDatabase.
    const QString connection = QStringLiteral("whole_exam_mean");
    QByteArray packed;
    {
        auto db = openResultTables(connection, folder, kReference, {ResultTable::Reports});
        // Any failure along the way, from opening the tables to a code that is not found, returns
        // an invalid QVariant, which toLongLong turns into 0.
        if (!db)
            return {};
        QSqlQuery query(db.value());
        query.exec(QStringLiteral("SELECT materias FROM ") +
                   resultTableName(kReference, ResultTable::Reports) + QStringLiteral(" WHERE cs = 'Ar'"));
        // Only the row whose cs is 'Ar' is read. With no such row, packed stays empty and
        // memtable_image::read decides the outcome.
        if (query.next())
            packed = query.value(0).toByteArray();
    }
    QSqlDatabase::removeDatabase(connection);
    // The materias column holds a packed MemTable image whose rows carry a cod and an ns for each
    // code.
    auto subjects = memtable_image::read(packed);
    if (!subjects)
        return {};
    const int row = subjects.value().find(subjects.value().fieldIndex(u"cod"), code);
    return row < 0 ? QVariant() : subjects.value().value(row, u"ns");
}

// A small project drawn at random: 1 to 3 sheets of 1 to 9 questions (keys of letters, blanks and
// annulled questions), a few subjects per sheet, and cards with answers of any length.
CorrectionInput randomProject(QRandomGenerator& random, const QString& folder)
{
    // Blank and '+' in keys, and blank, 'x' and '*' in answers, give cases beyond plain letters.
    static const QString keyLetters = QStringLiteral("ABCDE +");
    static const QString answerLetters = QStringLiteral("ABCDE x*");
    CorrectionInput input;
    input.proj = QStringLiteral("Sorteio");
    input.projr = kReference;
    input.folder = folder;
    QList<RuleLine> rules{{QStringLiteral("0"), QStringLiteral("GER"), QString()}};
    QStringList subjects;
    // bounded excludes its upper end: 1 to 3 sheets, 1 to 9 questions per key, 1 to 3 parts, and 1
    // to 6 cards.
    const int sheets = random.bounded(1, 4);
    for (int s = 0; s < sheets; ++s) {
        const QChar letter = project::sheetLetter(s + 1);
        QString key;
        for (int q = random.bounded(1, 10); q > 0; --q)
            key += keyLetters.at(random.bounded(keyLetters.size()));
        input.sheets.append(gradedSheet(letter, key));
        // Each key question counts one point, so points is the sum of the key lengths; keys of 4
        // and 7 give 11.
        input.points += int(key.size());
        // Questions shared out in order among 1 to 3 subjects of this sheet.
        const int parts = random.bounded(1, 4);
        QStringList members(parts);
        // Each question goes to a random part as "-q", which keeps question order. Later, mid(1)
        // turns "-1-3" into "1-3". A part that draws no question is left with an empty member
        // list.
        for (int q = 1; q <= key.size(); ++q)
            members[random.bounded(parts)] += u'-' + QString::number(q);
        for (int p = 0; p < parts; ++p) {
            // The code is the sheet letter, then "S", then the part index, so codes stay distinct
            // across sheets and parts.
            const QString code = letter + QStringLiteral("S") + QString::number(p);
            rules.append({QString(letter), code, members[p].mid(1)});
            subjects << code;
        }
    }
    // GER, the first rule, gets every subject as its members once all sheets are drawn.
    rules[0].members = subjects.join(u'-');
    input.rules = ruleSheet(rules);
    for (int c = random.bounded(1, 7); c > 0; --c) {
        QStringList answers;
        QString cad;
        for (const SheetInput& sheet : std::as_const(input.sheets)) {
            QString given;
            // The answer string runs from empty up to two characters longer than the sheet's
            // questions value, so short, missing and overlong answers all occur.
            for (int q = random.bounded(sheet.questions + 3); q > 0; --q)
                given += answerLetters.at(random.bounded(answerLetters.size()));
            answers << given;
            // One booklet digit, 0 to 5, per sheet.
            cad += QChar(u'0' + random.bounded(6));
        }
        // Cards are named by their counter, which counts down from the number drawn.
        input.cards.push_back(card(QString::number(c), answers, cad));
    }
    return input;
}

// Every booklet the same as the base version: question i at position i with the key's letter i.
MemTable identityBooklet(const QString& key)
{
    MemTable booklet = project::bookletLayout();
    // Each row starts with the question number. Every booklet from FirstBooklet to LastBooklet
    // gets position q and the key's letter at q, so each booklet repeats the base version.
    for (int q = 1; q <= key.size(); ++q) {
        const int row = booklet.appendRow({q});
        for (int number = project::FirstBooklet; number <= project::LastBooklet; ++number) {
            booklet.setValue(row, project::positionField(number), q);
            booklet.setValue(row, project::letterField(number), key.mid(q - 1, 1));
        }
    }
    return booklet;
}

// Per card, its points and the value and points of every code: all but the answer columns.
QList<QStringList> gradedCells(const QString& folder, int codes)
{
    QList<QStringList> graded;
    // Rows are read with "id" passed to savedRows. From each row it keeps the points cell, then 2
    // × codes cells from the first code column: every code's value, followed by every code's P_
    // points.
    for (const QStringList& row : savedRows(folder, kReference, ResultTable::Students, QStringLiteral("id")))
        graded << (QStringList() << row[PtosColumn] << row.mid(FirstCodeColumn, 2 * codes));
    return graded;
}

} // namespace

// Cases where an independent implementation of the grading rules found ours wrong.
class TestGradingCases : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void bookletRows_data();
    void bookletRows();
    void codeValues_data();
    void codeValues();
    void codesMeetingResultColumns_data();
    void codesMeetingResultColumns();
    void identityBookletsGradeAsTheBase();

private:
    QString folder() const { return m_dir->path() + u'/'; }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestGradingCases::init()
{
    // Qt Test calls init before each test function and each data row, so every case writes to a
    // new empty folder. The previous QTemporaryDir is deleted when it is replaced.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestGradingCases::bookletRows_data()
{
    QTest::addColumn<QVariant>("position"); // t2, none when invalid
    QTest::addColumn<QVariant>("letter");   // g2, none when invalid
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("ptos");
    QTest::addColumn<QString>("tri");

    // The first four rows lack a field or point past the answers read. Each saves n as the mapped
    // answer and scores 0 throughout.
    QTest::newRow("no letter, blank answer") << QVariant(1) << QVariant() << " "
                                             << "n"
                                             << "0,0"
                                             << "0"
                                             << "0";
    QTest::newRow("no letter, sheet not read") << QVariant(1) << QVariant() << ""
                                               << "n"
                                               << "0,0"
                                               << "0"
                                               << "0";
    QTest::newRow("blank letter past the answers read") << QVariant(4) << QVariant(" ") << "A"
                                                        << "n"
                                                        << "0,0"
                                                        << "0"
                                                        << "0";
    QTest::newRow("no position") << QVariant() << QVariant("A") << "A"
                                 << "n"
                                 << "0,0"
                                 << "0"
                                 << "0";
    // When the answer at position t2 is the g2 letter, the saved answer is A, question 1's key
    // letter. The card then scores value 100,0, one point, and 1000 in the tri column.
    QTest::newRow("position and letter") << QVariant(1) << QVariant("A") << "A"
                                         << "A"
                                         << "100,0"
                                         << "1"
                                         << "1000";
    // With answers ABC and t2 = 3, the third answer, C, is the one compared with g2.
    QTest::newRow("letter at a later position") << QVariant(3) << QVariant("C") << "ABC"
                                                << "A"
                                                << "100,0"
                                                << "1"
                                                << "1000";
    // A typed blank g2 is compared like any letter. It matches a blank answer at position 1,
    // unlike the missing g2 of the first row.
    QTest::newRow("blank letter typed matches a blank answer") << QVariant(1) << QVariant(" ") << " "
                                                               << "A"
                                                               << "100,0"
                                                               << "1"
                                                               << "1000";
}

void TestGradingCases::bookletRows()
{
    QFETCH(QVariant, position);
    QFETCH(QVariant, letter);
    QFETCH(QString, answers);

    // Booklet digit 2 is what makes the t2 and g2 fields of the booklet row apply.
    CorrectionInput input = oneQuestion(folder(), answers, QStringLiteral("2"));
    input.booklets = true;
    MemTable booklet = project::bookletLayout();
    // One booklet row for question 1. Each field is set only when the data row gives it.
    const int row = booklet.appendRow({1});
    if (position.isValid())
        booklet.setValue(row, u"t2", position);
    if (letter.isValid())
        booklet.setValue(row, u"g2", letter);
    input.sheets[0].booklet = booklet;
    const auto run = runCorrection(input, CorrectionOptions{});
    QVERIFY2(run, qPrintable(run.error()));

    const QList<QStringList> rows = savedRows(folder(), kReference, ResultTable::Students);
    QCOMPARE(rows.size(), 1);
    // GER, Q, P_GER, P_Q, then the answers of sheet A after the booklet mapping.
    QTEST(rows[0][FirstCodeColumn + 4], "mapped");
    QTEST(rows[0][FirstCodeColumn + 1], "value");
    QTEST(rows[0][PtosColumn], "ptos");
    QTEST(rows[0][TriColumn], "tri");
}

void TestGradingCases::codeValues_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("mean");

    // Q is 100: its only question is right.
    QTest::newRow("cut to six characters") << "Q*1000"
                                           << "100000" << qint64(100000);
    // 123456.78 × 100 is 12345678. Only its first six characters are kept, and the mean is read
    // from that text.
    QTest::newRow("cut keeps the leading digits") << "Q*123456.78"
                                                  << "123456" << qint64(123456);
    // 12345.6 is written 12345,6. The six-character cut ends at the decimal comma, and the mean
    // reads 12345.
    QTest::newRow("cut through the decimal mark") << "Q*123.456"
                                                  << "12345," << qint64(12345);
    // The minus sign takes one of the six characters, so -12345,6 becomes -12345.
    QTest::newRow("negative value cut") << "-Q*123.456"
                                        << "-12345" << qint64(-12345);
    // 3 × 10^9 exceeds a 32-bit integer, yet the mean still comes out as the cut text, 300000.
    QTest::newRow("mean beyond 32 bits before the cut") << "Q*30000000"
                                                        << "300000" << qint64(300000);
    // 9999 written with one decimal is 9999,0, exactly six characters, so nothing is cut.
    QTest::newRow("value of six characters stays whole") << "Q*99.99"
                                                         << "9999,0" << qint64(9999);
    // exp(100) is about 2.688 × 10^43. The text keeps its leading digits, 268811, and the mean
    // follows it.
    QTest::newRow("finite result of 10^15 and more") << "exp(Q)"
                                                     << "268811" << qint64(268811);
    QTest::newRow("negative result of 10^15 and more") << "-exp(Q)"
                                                       << "-26881" << qint64(-26881);
    // exp(1000) overflows a double. Like every failing formula in this list, the code then gets
    // 0,0 and a mean of 0.
    QTest::newRow("overflow fails the formula") << "exp(Q*10)"
                                                << "0,0" << qint64(0);
    QTest::newRow("logN of base 0 fails the formula") << "logN(Q-Q,4)+5"
                                                      << "0,0" << qint64(0);
    QTest::newRow("mod of a decimal") << "Q mod 0.8"
                                      << "0,0" << qint64(0);
    // Q/100 + 0.2 is 1.2, and 1.2 div 0.4 gives 3, written 3,0.
    QTest::newRow("div of decimals") << "(Q/100+0.2) div 0.4"
                                     << "3,0" << qint64(3);
    QTest::newRow("division by zero fails the formula") << "Q/0"
                                                        << "0,0" << qint64(0);
}

// A composite X with the formula between GER and Q: X's text is what the table holds, GER (the
// mean of X) and the report's mean of X read that text.
void TestGradingCases::codeValues()
{
    QFETCH(QString, formula);
    QFETCH(QString, text);

    // The single card answers A to key A, so Q is 100.
    CorrectionInput input = oneQuestion(folder(), QStringLiteral("A"));
    // X sits at level 1 between GER and Q, so the columns run GER, X, Q, then the P_ columns.
    input.rules = ruleSheet({{QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("X")},
                             {QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("Q"), formula},
                             {QStringLiteral("A"), QStringLiteral("Q"), QStringLiteral("1")}});
    const auto run = runCorrection(input, CorrectionOptions{});
    QVERIFY2(run, qPrintable(run.error()));

    const QList<QStringList> rows = savedRows(folder(), kReference, ResultTable::Students);
    QCOMPARE(rows.size(), 1);
    // +2 is Q, whose 100,0 is untouched by X's formula.
    QCOMPARE(rows[0][FirstCodeColumn + 2], QStringLiteral("100,0"));
    QCOMPARE(rows[0][FirstCodeColumn + 1], text);
    QCOMPARE(rows[0][FirstCodeColumn], text);
    // Both report means equal the integer read from X's text, for example 12345 from "12345,".
    QTEST(wholeExamMean(folder(), QStringLiteral("X")).toLongLong(), "mean");
    QTEST(wholeExamMean(folder(), QStringLiteral("GER")).toLongLong(), "mean");
}

void TestGradingCases::codesMeetingResultColumns_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("column"); // empty when the code is free

    // These codes clash with a fixed column of the student table in any letter case. The second
    // entry is how the message names that column, for example B_S for code b_s.
    const char* own[][2] = {{"FR", "fr"},     {"cs", "cs"},     {"Ok", "ok"},     {"id", "id"},
                            {"N", "n"},       {"nome", "nome"}, {"CASO", "caso"}, {"Rank", "rank"},
                            {"ptos", "ptos"}, {"b_s", "B_S"},   {"_tri", "_TRI"}};
    for (const auto& [code, column] : own)
        QTest::newRow(code) << QString::fromLatin1(code) << QString::fromLatin1(column);
    // A sheet letter, an underscore and a number clash as a question column, even c_12 when the
    // project has only sheet A. P_ followed by a code clashes with that code's points column, and
    // q clashes with Q itself.
    QTest::newRow("question column") << "A_1"
                                     << "A_1";
    QTest::newRow("question column of another sheet") << "c_12"
                                                      << "C_12";
    QTest::newRow("answer column") << "_a"
                                   << "_A";
    QTest::newRow("points of Q") << "P_Q"
                                 << "P_Q";
    QTest::newRow("points of Q in another case") << "p_q"
                                                 << "P_Q";
    QTest::newRow("Q in another case") << "q"
                                       << "Q";
    // These look like those patterns but are free: A_0, K_1, _K, P_X with no code X, and FRA, IDS
    // and Na1, which only begin like a fixed column.
    for (const char* free : {"FRA", "A_0", "K_1", "_K", "P_X", "IDS", "Na1"})
        QTest::newRow(free) << QString::fromLatin1(free) << QString();
}

// The code sits beside GER and Q as an item over Q; a clash stops the run with a message that names
// the column, before any table is made.
void TestGradingCases::codesMeetingResultColumns()
{
    QFETCH(QString, code);
    QFETCH(QString, column);

    CorrectionInput input = oneQuestion(folder(), QStringLiteral("A"));
    // GER lists Q and the code, and the code is a level-1 item over Q.
    input.rules = ruleSheet({{QStringLiteral("0"), QStringLiteral("GER"), QStringLiteral("Q-") + code},
                             {QStringLiteral("1"), code, QStringLiteral("Q")},
                             {QStringLiteral("A"), QStringLiteral("Q"), QStringLiteral("1")}});
    const auto run = runCorrection(input, CorrectionOptions{});
    const QString resu = resultFile(folder(), kReference, ResultTable::Students);
    // A free code grades normally, and the student result file is written.
    if (column.isEmpty()) {
        QVERIFY2(run, qPrintable(run.error()));
        QVERIFY(QFile::exists(resu));
        return;
    }
    QVERIFY(!run);
    // The message must name both the code and the column it clashes with, and must not call the
    // clash a duplicate, q against Q included.
    QVERIFY2(run.error().contains(code) && run.error().contains(column), qPrintable(run.error()));
    QVERIFY2(!run.error().contains(QStringLiteral("duplicate"), Qt::CaseInsensitive),
             qPrintable(run.error()));
    // No result file may exist: the check stops the run before any table is made, and init's fresh
    // folder means no earlier file can be found.
    QVERIFY(!QFile::exists(resu));
}

// With every booklet the same as the base version, the booklet digits must not change any points.
void TestGradingCases::identityBookletsGradeAsTheBase()
{
    // A fixed seed draws the same 40 projects on every run, so any failure can be repeated.
    QRandomGenerator random(20261214);
    for (int project = 0; project < 40; ++project) {
        // Each project gets two fresh folders, one per run, removed at the end of the iteration.
        const QTemporaryDir plain;
        const QTemporaryDir withBooklets;
        QVERIFY(plain.isValid() && withBooklets.isValid());
        CorrectionInput input = randomProject(random, plain.path() + u'/');
        const auto off = runCorrection(input, CorrectionOptions{});
        QVERIFY2(off, qPrintable(off.error()));

        // The same input, now with booklets on and an identity booklet for every sheet, is saved
        // to the other folder.
        input.folder = withBooklets.path() + u'/';
        input.booklets = true;
        for (SheetInput& sheet : input.sheets)
            sheet.booklet = identityBooklet(sheet.key);
        const auto on = runCorrection(input, CorrectionOptions{});
        QVERIFY2(on, qPrintable(on.error()));

        // Every rule row carries a code of its own.
        const int codes = input.rules.rowCount();
        // The run without booklets supplies the expected cells and must hold exactly one row per
        // card.
        const QList<QStringList> expected = gradedCells(plain.path() + u'/', codes);
        QCOMPARE(expected.size(), int(input.cards.size()));
        const QList<QStringList> graded = gradedCells(withBooklets.path() + u'/', codes);
        // graded.value(c) gives an empty list for a missing row, so a short table fails with the
        // message instead of indexing out of range. The message shows the project index, the card
        // number, the card's answers joined by "|" with its booklet digits, then both rows.
        for (int c = 0; c < int(expected.size()); ++c)
            QVERIFY2(graded.value(c) == expected[c],
                     qPrintable(QStringLiteral("project %1, card %2 (%3): %4 against %5")
                                    .arg(project)
                                    .arg(c + 1)
                                    .arg(input.cards[c].answers.join(u'|') + u' ' + input.cards[c].cad,
                                         graded.value(c).join(u'|'), expected[c].join(u'|'))));
        // The mark tables must match in full as well.
        QCOMPARE(savedRows(withBooklets.path() + u'/', kReference, ResultTable::Marks),
                 savedRows(plain.path() + u'/', kReference, ResultTable::Marks));
    }
}

QTEST_GUILESS_MAIN(TestGradingCases)
#include "tst_gradingcases.moc"
