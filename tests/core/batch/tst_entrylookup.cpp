/*
 * Checks the two reads the manual entry panel makes, rosterStudent and cardAnswers, against tables
 * that are built once in initTestCase and only read afterwards. Both return a result whose failure
 * means the lookup itself could not run: an unknown table or column, or a name that is not a plain
 * identifier. A missing student or card is instead a success with no value, and each data table
 * lists its cases with the outcome expected.
 */
#include "core/batch/BatchSchema.h"
#include "core/batch/manual/EntryLookup.h"
#include "core/data/DataModule.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::batch;

namespace {

const QString kRoster = QStringLiteral("cad_entrada");
const QString kBatch = QStringLiteral("Prova_1_lote");

BatchLayout layout()
{
    BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    l.sheets = {{1, 5}, {2, 3}};
    return l;
}

} // namespace

// What the manual entry panel asks of the roster and the batch while the operator types a card.
class TestEntryLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rosterStudentByNumber_data();
    void rosterStudentByNumber();
    void cardAnswersOfOneSheet_data();
    void cardAnswersOfOneSheet();

private:
    test::DatabaseTestCase m_db;
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

void TestEntryLookup::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_db.createRoster(kRoster));
    // Bruno has an empty ngi, so the empty-fields case has a row to read.
    QVERIFY(m_db.run(QStringLiteral("insert into ") + kRoster +
                     QStringLiteral(" (nome, na, ngi, fr, gr, sl) values "
                                    "('Ana Souza', '0000101', 'g101', '1000', '12', 'A'), "
                                    "('Bruno Lima', '0000102', '', '2000', '13', 'B')")));
    QVERIFY(m_db.run(createStatement(kBatch, layout())));
    // 0000101 has two cards told apart by nfi, the second with no Prova_B answers, and 0000102 has
    // only Prova_B. These rows supply the per-nfi and untyped-sheet cases.
    QVERIFY(m_db.run(QStringLiteral("insert into ") + kBatch +
                     QStringLiteral(" (na, nfi, Prova_A, Prova_B) values "
                                    "('0000101', '1', 'ABCDE', 'EDC'), ('0000101', '2', 'BBBBB', null), "
                                    "('0000102', '1', null, 'AAA')")));
}

void TestEntryLookup::rosterStudentByNumber_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("na");
    QTest::addColumn<bool>("ok");
    // na, ngi, nome, fr, gr, sl; empty for no student
    QTest::addColumn<QStringList>("student");
    const auto row = [](const char* name, const QString& table, const QString& na, bool ok,
                        const QStringList& student) { QTest::newRow(name) << table << na << ok << student; };
    row("in the roster", kRoster, "0000101", true, {"0000101", "g101", "Ana Souza", "1000", "12", "A"});
    row("empty fields stay empty", kRoster, "0000102", true,
        {"0000102", "", "Bruno Lima", "2000", "13", "B"});
    row("not in the roster", kRoster, "0000999", true, {});
    // % would match every row as a LIKE pattern; the number has to be compared as plain text and
    // so finds nothing.
    row("a number is never a pattern", kRoster, "%", true, {});
    row("no such table", "cad_nenhuma", "0000101", false, {});
    // A name carrying extra SQL text makes the lookup fail instead of being run.
    row("a table name that is not one", "cad; drop table x", "0000101", false, {});
}

void TestEntryLookup::rosterStudentByNumber()
{
    QFETCH(QString, table);
    QFETCH(QString, na);
    QFETCH(bool, ok);
    QFETCH(QStringList, student);
    CORVELA_REQUIRE_DATABASE(m_module);
    const auto found = rosterStudent(*m_module, table, na);
    // bool(found) separates a lookup that could not run from one that ran; value() is an optional
    // that is empty when no roster row has that na.
    QCOMPARE(bool(found), ok);
    if (!ok)
        return;
    QCOMPARE(found.value().has_value(), !student.isEmpty());
    if (student.isEmpty())
        return;
    const EntryStudent& s = *found.value();
    QCOMPARE((QStringList{s.na, s.ngi, s.nome, s.fr, s.gr, s.sl}), student);
}

void TestEntryLookup::cardAnswersOfOneSheet_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("na");
    QTest::addColumn<QString>("nfi");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("answers");
    const auto row = [](const char* name, const QString& table, const QString& column, const QString& na,
                        const QString& nfi, bool ok, const QString& answers) {
        QTest::newRow(name) << table << column << na << nfi << ok << answers;
    };
    row("first sheet", kBatch, "Prova_A", "0000101", "1", true, "ABCDE");
    // The column chooses the sheet, while na and nfi together choose the card.
    row("second sheet", kBatch, "Prova_B", "0000101", "1", true, "EDC");
    row("the card of the other nfi", kBatch, "Prova_A", "0000101", "2", true, "BBBBB");
    // A NULL sheet column and a missing card both read as an empty answer string with success.
    row("sheet not yet typed", kBatch, "Prova_B", "0000101", "2", true, "");
    row("no such card", kBatch, "Prova_A", "0000103", "1", true, "");
    // An unknown column, a list of columns and a table name with a space all make the lookup fail.
    row("no such sheet column", kBatch, "Prova_C", "0000101", "1", false, "");
    row("a column name that is not one", kBatch, "na, nfi", "0000101", "1", false, "");
    row("a table name that is not one", "lote x", "Prova_A", "0000101", "1", false, "");
}

void TestEntryLookup::cardAnswersOfOneSheet()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, na);
    QFETCH(QString, nfi);
    QFETCH(bool, ok);
    QFETCH(QString, answers);
    CORVELA_REQUIRE_DATABASE(m_module);
    const auto found = cardAnswers(*m_module, table, column, na, nfi);
    QCOMPARE(bool(found), ok);
    if (ok)
        QCOMPARE(found.value(), answers);
}

QTEST_GUILESS_MAIN(TestEntryLookup)
#include "tst_entrylookup.moc"
