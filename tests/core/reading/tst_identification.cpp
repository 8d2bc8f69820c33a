/*
 * Tests the identification step: localizaAluno looks a sheet's number up in a roster index and in
 * the numbers already read in the batch, and returns an Identification holding the student fields,
 * labels, sheet name and the error rows left after the lookup. statusLetters and applyLookup turn
 * that result into a row of status letters, and sheetHasError combines read faults, check switches
 * and those letters into one error verdict. The pure cases use an in-memory roster and batch. The
 * database cases are guarded by CORVELA_REQUIRE_DATABASE, rebuild their tables each time, and
 * check that load failures come back as Result errors.
 */
#include "core/batch/BatchSchema.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/reading/identify/Identification.h"
#include "core/reading/identify/RosterByNumber.h"
#include "core/roster/RosterSchema.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::reading;

namespace {

// Each database case drops and recreates its table before inserting rows, so rows left by an
// earlier run or case are never seen.
const QString kRosterTable = QStringLiteral("cad_cadastro");
const QString kBatchTable = QStringLiteral("Prova_1_lote");

// Numbers rows 1, 2, … from the list size before each append; the third field repeats that count
// and the fourth is always 2. For example {"N3","Q5"} gives {1,"N3",1,2} and {2,"Q5",2,2}. Only
// the item text is compared later, through itemsOf.
ErrorRows errorRows(const QStringList& items)
{
    ErrorRows rows;
    for (const QString& item : items)
        rows.append({int(rows.size()) + 1, item, int(rows.size()) + 1, 2});
    return rows;
}

// Keeps only the item strings, in order, so tests compare which rows survive a lookup rather than
// their other fields.
QStringList itemsOf(const ErrorRows& rows)
{
    QStringList items;
    for (const ErrorRow& row : rows)
        items << row.item;
    return items;
}

// Fields are in the order name, number, ngi, fr, gr, sl. The second name carries padding spaces,
// accents and an apostrophe so the trimming and folding of the sheet name can be checked.
RosterByNumber sampleRoster()
{
    return RosterByNumber({{"Maria José", "0765432", "g1", "1000", "12", "A"},
                           {"  D'Ávila Ção  ", "0000001", "g2", "2000", "3", "B"}});
}

// Stands for the numbers already read in the batch; localizaAluno marks a sheet repeated when its
// number is here and the check flag is on.
BatchNumbers batchWith(const QStringList& numbers)
{
    BatchNumbers batch;
    for (const QString& na : numbers)
        batch.add(na);
    return batch;
}

// Takes the letters in the order ok, okn, okc, okr, oko and gives every row the same numero,
// "x_1", so sheetError cases differ only in their letters.
StatusLetters letters(const QString& ok, const QString& okn, const QString& okc, const QString& okr,
                      const QString& oko)
{
    return {ok, okn, okc, okr, oko, QStringLiteral("x_1")};
}

} // namespace

// Registered so these types can be carried in QTest data columns and fetched with QFETCH.
Q_DECLARE_METATYPE(ReadFaults)
Q_DECLARE_METATYPE(CheckSwitches)
Q_DECLARE_METATYPE(StatusLetters)

class TestIdentification : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void rosterLookup_data();
    void rosterLookup();
    void repeatedNumber_data();
    void repeatedNumber();
    void statusLettersFollowTheFlags_data();
    void statusLettersFollowTheFlags();
    void lookupMarksTheRowUntilTheLettersAreWritten();
    void sheetError_data();
    void sheetError();

    void rosterLoadsFromTheDatabase();
    void batchNumbersLoadFromTheDatabase();
    void loadFailuresAreValues_data();
    void loadFailuresAreValues();

private:
    // m_notifier and m_module are references bound from m_db during construction, so they must
    // stay declared after it; members are initialised in declaration order.
    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

// Starts the scratch database only when one is available; the database cases check this again
// through CORVELA_REQUIRE_DATABASE.
void TestIdentification::initTestCase()
{
    if (test::DatabaseTestCase::available())
        CORVELA_START_DATABASE(m_db, ScratchConnected);
}

void TestIdentification::rosterLookup_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("values"); // name, ngi, fr, gr, sl
    QTest::addColumn<bool>("labelChanged");
    QTest::addColumn<QString>("nameLabel");
    QTest::addColumn<bool>("labelAlert");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<bool>("errorsCleared");

    // Expected fields on a miss, in the order name, ngi, fr, gr, sl.
    const QStringList notFound{"_NãoLocaliza", "", "....", "...", "."};
    // On a hit, rows whose item starts with N are dropped and the others kept. nameLabel is the
    // name, three spaces, then the number; labelAlert stays false. errorsCleared is true only when
    // a hit leaves no rows.
    QTest::newRow("found keeps question rows")
        << "0765432" << QStringList{"N3", "Q5", "N7", "T1"} << true
        << QStringList{"Maria José", "g1", "1000", "12", "A"} << true << "Maria José   0765432" << false
        << "Maria Jose" << QStringList{"Q5", "T1"} << false;
    QTest::newRow("found clears number rows")
        << "0765432" << QStringList{"N3", "N7"} << true << QStringList{"Maria José", "g1", "1000", "12", "A"}
        << true << "Maria José   0765432" << false << "Maria Jose" << QStringList{} << true;
    QTest::newRow("found without errors")
        << "0765432" << QStringList{} << true << QStringList{"Maria José", "g1", "1000", "12", "A"} << true
        << "Maria José   0765432" << false << "Maria Jose" << QStringList{} << true;
    // The label and the name fields keep the raw padded text. sheetName trims the spaces, drops
    // the accents and expects the apostrophe as U+00B4.
    QTest::newRow("name trimmed and folded")
        << "0000001" << QStringList{} << true << QStringList{"  D'Ávila Ção  ", "g2", "2000", "3", "B"}
        << true << "  D'Ávila Ção     0000001" << false << QStringLiteral("D\u00B4Avila Cao") << QStringList{}
        << true;
    // A miss keeps every error row, number rows included. The label becomes "Não Localizado" plus
    // the number, and labelAlert is raised.
    QTest::newRow("not found keeps number rows")
        << "9999999" << QStringList{"N3", "Q5"} << false << notFound << true << "Não Localizado   9999999"
        << true << "_NaoLocaliza" << QStringList{"N3", "Q5"} << false;
    // A number containing a * mark gets the same values as an unknown number, and the label still
    // shows the raw text.
    QTest::newRow("doubtful number is not found")
        << "07*5432" << QStringList{"N3"} << false << notFound << true << "Não Localizado   07*5432" << true
        << "_NaoLocaliza" << QStringList{"N3"} << false;
    // With an empty number labelChanged is false, so rosterLookup skips the nameLabel and
    // labelAlert columns; the values given for them here are never compared.
    QTest::newRow("no number leaves the label")
        << "" << QStringList{} << false << notFound << false << "Não Localizado   " << true << "_NaoLocaliza"
        << QStringList{} << false;
}

void TestIdentification::rosterLookup()
{
    QFETCH(QString, number);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, values);
    QFETCH(bool, labelChanged);
    // Runs with an empty batch, so these cases never depend on the repeated flag.
    const Identification id = localizaAluno(number, errorRows(errors), sampleRoster(), BatchNumbers(), true);
    QCOMPARE(id.number, number);
    QTEST(id.found, "found");
    QCOMPARE((QStringList{id.name, id.ngi, id.fr, id.gr, id.sl}), values);
    QCOMPARE(id.labelChanged, labelChanged);
    if (labelChanged) {
        QTEST(id.nameLabel, "nameLabel");
        QTEST(id.labelAlert, "labelAlert");
    }
    QTEST(id.sheetName, "sheetName");
    // numero() is sheetName, an underscore and the raw number in every row, which gives
    // "_NaoLocaliza_" when the number is empty.
    QCOMPARE(id.numero(), id.sheetName + u'_' + number);
    QTEST(itemsOf(id.errors), "remaining");
    QTEST(id.errorsCleared, "errorsCleared");
}

void TestIdentification::repeatedNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("repeated");

    // The batch holds 0765432 and 5555555. repeated follows batch membership and the check flag
    // only, and needs no roster hit, as 5555555 shows.
    QTest::newRow("in the batch, check on") << "0765432" << true << true;
    QTest::newRow("in the batch, check off") << "0765432" << false << false;
    QTest::newRow("new number") << "0000001" << true << false;
    QTest::newRow("not in the roster but in the batch") << "5555555" << true << true;
}

void TestIdentification::repeatedNumber()
{
    QFETCH(QString, number);
    QFETCH(bool, check);
    const Identification id =
        localizaAluno(number, {}, sampleRoster(), batchWith({"0765432", "5555555"}), check);
    QTEST(id.repeated, "repeated");
    // okr is "R" exactly when the Identification is repeated, otherwise "k".
    QCOMPARE(statusLetters(id, {}).okr, id.repeated ? QStringLiteral("R") : QStringLiteral("k"));
}

void TestIdentification::statusLettersFollowTheFlags_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("questions");
    QTest::addColumn<bool>("numberMarks");
    QTest::addColumn<bool>("booklet");
    QTest::addColumn<QString>("expected"); // ok okn okc okr oko

    // The three flags set ok, okn and oko to "E". okc comes from a roster miss ("C") and okr from
    // the batch ("R"). 1111111 is absent from the roster but present in the batch, so it sets
    // both.
    QTest::newRow("clean") << "0765432" << false << false << false << "kkkkk";
    QTest::newRow("questions") << "0765432" << true << false << false << "Ekkkk";
    QTest::newRow("number marks") << "0765432" << false << true << false << "kEkkk";
    QTest::newRow("booklet") << "0765432" << false << false << true << "kkkkE";
    QTest::newRow("not in the roster") << "9999999" << false << false << false << "kkCkk";
    QTest::newRow("repeated") << "0000001" << false << false << false << "kkkRk";
    QTest::newRow("everything") << "1111111" << true << true << true << "EECRE";
}

void TestIdentification::statusLettersFollowTheFlags()
{
    QFETCH(QString, number);
    QFETCH(bool, questions);
    QFETCH(bool, numberMarks);
    QFETCH(bool, booklet);
    QFETCH(QString, expected);
    const Identification id =
        localizaAluno(number, {}, sampleRoster(), batchWith({"0000001", "1111111"}), true);
    const StatusLetters row = statusLetters(id, {questions, numberMarks, booklet});
    QCOMPARE(row.ok + row.okn + row.okc + row.okr + row.oko, expected);
    // numero is built the same way whether or not the lookup found the student.
    QCOMPARE(row.numero, id.sheetName + u'_' + number);
}

void TestIdentification::lookupMarksTheRowUntilTheLettersAreWritten()
{
    // Starts from a row holding earlier errors and an empty numero, to see what each kind of
    // lookup changes.
    StatusLetters row = letters("E", "E", "C", "k", "k");
    row.numero.clear();
    const Identification missing =
        localizaAluno("9999999", errorRows({"N2"}), sampleRoster(), BatchNumbers(), true);
    // A miss leaves every letter and the empty numero untouched.
    applyLookup(row, missing);
    QCOMPARE(row.ok + row.okn + row.okc + row.okr + row.oko, QStringLiteral("EECkk"));
    QVERIFY(row.numero.isEmpty());

    const Identification found =
        localizaAluno("0765432", errorRows({"N2"}), sampleRoster(), BatchNumbers(), true);
    // A hit replaces ok and okc with "-" and fills numero with the folded sheet name and the
    // number, while okn keeps its "E".
    applyLookup(row, found);
    QCOMPARE(row.ok + row.okc, QStringLiteral("--"));
    QCOMPARE(row.numero, QStringLiteral("Maria Jose_0765432"));

    // The reading pipeline then writes its own letters: a roster hit is "k" there.
    row = statusLetters(found, {false, true, false});
    QCOMPARE(row.ok + row.okn + row.okc + row.okr + row.oko, QStringLiteral("kEkkk"));
    // Default faults and switches: an okn "E" alone does not make the sheet an error.
    QVERIFY(!sheetHasError({}, {}, row));
}

void TestIdentification::sheetError_data()
{
    QTest::addColumn<ReadFaults>("faults");
    QTest::addColumn<CheckSwitches>("checks");
    QTest::addColumn<StatusLetters>("row");
    QTest::addColumn<bool>("error");

    // A default CheckSwitches has every check on. From the rows below, the positions are roster
    // ("C"), questions ("E" in ok), repeated ("R"), booklet ("E" in oko) and the type fault.
    const CheckSwitches on;
    const CheckSwitches off{false, false, false, false, false};
    const StatusLetters clean = letters("k", "k", "k", "k", "k");
    // ReadFaults fields are image, qr, paper size and type. The first three give an error even
    // with every check off; type counts only while the fifth switch is on.
    QTest::newRow("clean") << ReadFaults{} << on << clean << false;
    QTest::newRow("number error alone") << ReadFaults{} << on << letters("k", "E", "k", "k", "k") << false;
    // Rows already accepted as "-" do not count as errors.
    QTest::newRow("accepted rows") << ReadFaults{} << on << letters("-", "E", "-", "k", "k") << false;
    QTest::newRow("image") << ReadFaults{true, false, false, false} << off << clean << true;
    QTest::newRow("qr") << ReadFaults{false, true, false, false} << off << clean << true;
    QTest::newRow("paper size") << ReadFaults{false, false, true, false} << off << clean << true;
    QTest::newRow("type, check on") << ReadFaults{false, false, false, true} << on << clean << true;
    QTest::newRow("type, check off") << ReadFaults{false, false, false, true}
                                     << CheckSwitches{true, true, true, true, false} << clean << false;
    QTest::newRow("questions, check on") << ReadFaults{} << on << letters("E", "k", "k", "k", "k") << true;
    QTest::newRow("questions, check off") << ReadFaults{} << CheckSwitches{true, false, true, true, true}
                                          << letters("E", "k", "k", "k", "k") << false;
    QTest::newRow("repeated, check on") << ReadFaults{} << on << letters("k", "k", "k", "R", "k") << true;
    QTest::newRow("repeated, check off") << ReadFaults{} << CheckSwitches{true, true, false, true, true}
                                         << letters("k", "k", "k", "R", "k") << false;
    QTest::newRow("booklet, check on") << ReadFaults{} << on << letters("k", "k", "k", "k", "E") << true;
    QTest::newRow("booklet, check off") << ReadFaults{} << CheckSwitches{true, true, true, false, true}
                                        << letters("k", "k", "k", "k", "E") << false;
    QTest::newRow("roster, check on") << ReadFaults{} << on << letters("k", "k", "C", "k", "k") << true;
    QTest::newRow("roster, check off") << ReadFaults{} << CheckSwitches{false, true, true, true, true}
                                       << letters("k", "k", "C", "k", "k") << false;
    // Every letter is set and the type fault is present, yet with every switch off nothing counts.
    QTest::newRow("every letter, every check off")
        << ReadFaults{false, false, false, true} << off << letters("E", "E", "C", "R", "E") << false;
}

void TestIdentification::sheetError()
{
    QFETCH(ReadFaults, faults);
    QFETCH(CheckSwitches, checks);
    QFETCH(StatusLetters, row);
    QTEST(sheetHasError(faults, checks, row), "error");
}

// The inserts cover a duplicate number, a NULL ngi and a NULL number.
void TestIdentification::rosterLoadsFromTheDatabase()
{
    CORVELA_REQUIRE_DATABASE(m_module);
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kRosterTable));
    QVERIFY(m_db.run(roster::rosterTemplate(kRosterTable)));
    // Two students share a number: the one first by name is the one the sheet gets.
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO ") + kRosterTable +
                     QStringLiteral(" (nome, na, ngi, fr, gr, sl) VALUES "
                                    "('Zuleica Prado', '0765432', 'g9', '9000', '9', 'Z'), "
                                    "('Ana Lúcia', '0765432', 'g1', '1000', '12', 'A'), "
                                    "('Bruno Sá', '0000002', NULL, '2000', '3', 'B')")));
    // A student without a number must not become the student of a sheet without one.
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO ") + kRosterTable +
                     QStringLiteral(" (nome, na) VALUES ('Sem Número', NULL)")));

    auto loaded = RosterByNumber::load(*m_module, kRosterTable);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    const RosterByNumber& index = loaded.value();

    const RosterStudent* first = index.find(QStringLiteral("0765432"));
    QVERIFY(first);
    // Ana Lúcia wins over Zuleica Prado for the shared number, and her row is returned whole.
    QCOMPARE((QStringList{first->nome, first->na, first->ngi, first->fr, first->gr, first->sl}),
             (QStringList{"Ana Lúcia", "0765432", "g1", "1000", "12", "A"}));
    const RosterStudent* noNgi = index.find(QStringLiteral("0000002"));
    QVERIFY(noNgi);
    // A NULL column loads as an empty string.
    QVERIFY(noNgi->ngi.isEmpty());
    QVERIFY(!index.find(QStringLiteral("0000003")));

    // The student whose number is NULL must not match an empty sheet number.
    const Identification id = localizaAluno(QString(), {}, index, BatchNumbers(), true);
    QVERIFY(!id.found);
}

void TestIdentification::batchNumbersLoadFromTheDatabase()
{
    CORVELA_REQUIRE_DATABASE(m_module);
    // One sheet in the layout gives the batch table its Prova_A column next to na and tipo.
    batch::BatchLayout layout;
    layout.projectName = QStringLiteral("Prova");
    layout.reference = QStringLiteral("Prova_1");
    layout.sheets = {{1, 5}};
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kBatchTable));
    QVERIFY(m_db.run(batch::createStatement(kBatchTable, layout)));
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO ") + kBatchTable +
                     QStringLiteral(" (na, tipo, Prova_A) VALUES ('0765432', 'A.........', 'ABCDE'), "
                                    "('0000009', 'A.........', 'EDCBA')")));
    // A card made by another sheet of the exam, waiting for this one.
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO ") + kBatchTable +
                     QStringLiteral(" (na, tipo) VALUES ('0000005', '.B........')")));

    // Loading is keyed on the Prova_A column. The row with only tipo set leaves it NULL and is not
    // loaded, which the check on 0000005 confirms.
    auto loaded = BatchNumbers::load(*m_module, kBatchTable, QStringLiteral("Prova_A"));
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    BatchNumbers& numbers = loaded.value();
    QVERIFY(numbers.contains(QStringLiteral("0765432")));
    QVERIFY(numbers.contains(QStringLiteral("0000009")));
    QVERIFY(!numbers.contains(QStringLiteral("0000001")));
    QVERIFY(!numbers.contains(QStringLiteral("0000005")));

    const RosterByNumber index({{"Maria", "0000001", "", "", "", ""}});
    // 0000001 is in the roster but not yet in the batch, so it is not repeated.
    QVERIFY(!localizaAluno(QStringLiteral("0000001"), {}, index, numbers, true).repeated);
    // A card saved by the module counts as soon as it is saved.
    numbers.add(QStringLiteral("0000001"));
    QVERIFY(localizaAluno(QStringLiteral("0000001"), {}, index, numbers, true).repeated);
    // Once the number is added, repeated depends only on the check flag.
    QVERIFY(!localizaAluno(QStringLiteral("0000001"), {}, index, numbers, false).repeated);
}

// Each case is passed to both loaders: a table that does not exist, a name with extra statement
// text, and an empty name.
void TestIdentification::loadFailuresAreValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("missing table") << "cad_naoexiste";
    QTest::newRow("not a plain name") << "cad_x; drop table cad_x";
    QTest::newRow("empty name") << "";
}

void TestIdentification::loadFailuresAreValues()
{
    CORVELA_REQUIRE_DATABASE(m_module);
    QFETCH(QString, table);
    const auto roster = RosterByNumber::load(*m_module, table);
    // Each failure must come back as a not-ok Result carrying a non-empty message.
    QVERIFY(!roster.ok());
    QVERIFY(!roster.error().isEmpty());
    const auto batch = BatchNumbers::load(*m_module, table, QStringLiteral("Prova_A"));
    QVERIFY(!batch.ok());
    QVERIFY(!batch.error().isEmpty());
}

QTEST_GUILESS_MAIN(TestIdentification)
#include "tst_identification.moc"
