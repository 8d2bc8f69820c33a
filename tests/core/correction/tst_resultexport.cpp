/*
 * Checks how student results leave the correction: `csvField` quoting and formula guarding,
 * `exportResultTable` writing a CSV for a spreadsheet set to Brazilian conventions, and
 * `peopleTable` building a typed `MemTable` with the rows of unread sheets flagged. `initTestCase`
 * fills an in-memory SQLite connection named "resultexport" once, every test reads it through
 * `db()`, and `cleanupTestCase` drops it. Row 2 of the table has an empty `_B` (no answers read),
 * while row 3 has spaces there (a sheet read blank), and the tests depend on that difference.
 */
#include "core/correction/ResultExport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace corvela;
using namespace corvela::correction;

namespace {

// Passed with `ResultTable::Students`, so it has to agree with the table name `Simul_7_resu`
// created below, or the export finds no rows.
const QString kReference = QStringLiteral("Simul_7");

// A student table as a correction saves it: value texts with the decimal comma, answers per sheet.
// Caio's sheet B was held for review, so his card has no answers there; Dora left sheet B blank.
const char* const kStudents[] = {
    "CREATE TABLE Simul_7_resu (id INTEGER, nome VARCHAR(50), na VARCHAR(10), fr VARCHAR(4), ptos INTEGER, "
    "nota REAL, rank REAL, LPO VARCHAR(6), MTM VARCHAR(6), P_LPO INTEGER, P_MTM INTEGER, _A VARCHAR(4), "
    "_B VARCHAR(3), ok VARCHAR(2))",
    "INSERT INTO Simul_7_resu VALUES (1, 'Júlia Araújo', '0000101', '0001', 12, 7.25, 100, '52,2', '75,0', "
    "5, 7, 'ABCD', 'EAB', '')",
    "INSERT INTO Simul_7_resu VALUES (2, '=HYPERLINK(\"http://x\";\"ver\")', '0000102', '0001', 4, 2.5, "
    "50.5, "
    "'30,0', '0,0', 3, 0, 'ABCD', '', '')",
    "INSERT INTO Simul_7_resu VALUES (3, 'Dora; da Silva', '0000103', '0002', 3, 1.5, 20, '25,0', '0,0', 3, "
    "0, "
    "'ABCD', '   ', '')",
};

} // namespace

// Runs without network or files: everything comes from the in-memory table.
class TestResultExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void csvField_data();
    void csvField();
    void csvOpensInABrazilianSpreadsheet_data();
    void csvOpensInABrazilianSpreadsheet();
    void peopleTableHasNumbersAndFlagsHeldSheets();

private:
    // Looks the connection up by name on each call, so it is valid only between `initTestCase` and
    // `cleanupTestCase`.
    QSqlDatabase db() const { return QSqlDatabase::database(QStringLiteral("resultexport")); }
};

void TestResultExport::initTestCase()
{
    QSqlDatabase database =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("resultexport"));
    // An in-memory SQLite database lives only while this connection stays open, so the table built
    // here survives exactly as long as the test case.
    database.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(database.open());
    QSqlQuery query(database);
    // Each statement is checked on its own, and a failure prints the SQL that failed.
    for (const char* statement : kStudents)
        QVERIFY2(query.exec(QString::fromUtf8(statement)), qPrintable(QString::fromUtf8(statement)));
}

void TestResultExport::cleanupTestCase()
{
    QSqlDatabase::database(QStringLiteral("resultexport")).close();
    // Closing first means no open handle remains when the named connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("resultexport"));
}

void TestResultExport::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "Ana"
                           << ";"
                           << "Ana";
    // The decimal comma is not the separator here, so it needs no quotes.
    QTest::newRow("comma under ;") << "52,2"
                                   << ";"
                                   << "52,2";
    // Under a comma separator, the same value would split in two unless it is quoted.
    QTest::newRow("comma under ,") << "52,2"
                                   << ","
                                   << "\"52,2\"";
    QTest::newRow("separator") << "a;b"
                               << ";"
                               << "\"a;b\"";
    // Embedded quotes are doubled and the whole field is wrapped in quotes.
    QTest::newRow("quote") << "o \"bom\""
                           << ";"
                           << "\"o \"\"bom\"\"\"";
    QTest::newRow("line break") << "a\nb"
                                << ";"
                                << "\"a\nb\"";
    // A leading apostrophe keeps the spreadsheet from evaluating the text as a formula.
    QTest::newRow("formula =") << "=1+1"
                               << ";"
                               << "'=1+1";
    QTest::newRow("formula +") << "+55 11 5555"
                               << ";"
                               << "'+55 11 5555";
    // Here a leading minus that does not form a number counts as a formula and gets the
    // apostrophe.
    QTest::newRow("formula -") << "-2+3"
                               << ";"
                               << "'-2+3";
    QTest::newRow("formula @") << "@SUM(A1)"
                               << ";"
                               << "'@SUM(A1)";
    // The guard and the quoting combine: the apostrophe is added first, then the field is quoted
    // because it holds the separator.
    QTest::newRow("formula with separator") << "=A1;B1"
                                            << ";"
                                            << "\"'=A1;B1\"";
    QTest::newRow("tab first") << "\tx"
                               << ";"
                               << "'\tx";
    // A minus in front of a real number, whole or with a decimal comma, is left alone so the cell
    // stays numeric.
    QTest::newRow("negative number") << "-3,5"
                                     << ";"
                                     << "-3,5";
    QTest::newRow("negative whole") << "-7"
                                    << ";"
                                    << "-7";
    QTest::newRow("empty") << ""
                           << ";"
                           << "";
}

void TestResultExport::csvField()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, field);
    // Every row gives a one-character separator, and `front()` turns it into the `QChar` that
    // `csvField` takes.
    QCOMPARE(correction::csvField(text, separator.front()), field);
}

void TestResultExport::csvOpensInABrazilianSpreadsheet_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("firstRow");
    // The REAL value 7.25 comes out as "7,25", text values such as "52,2" pass unchanged, and the
    // empty `ok` column leaves a trailing separator.
    QTest::newRow("semicolon") << ";"
                               << "1;Júlia Araújo;0000101;0001;12;7,25;100;52,2;75,0;5;7;ABCD;EAB;";
    QTest::newRow("tab") << "\t"
                         << "1\tJúlia Araújo\t0000101\t0001\t12\t7,25\t100\t52,2\t75,0\t5\t7\tABCD\tEAB\t";
}

void TestResultExport::csvOpensInABrazilianSpreadsheet()
{
    QFETCH(QString, separator);
    QFETCH(QString, firstRow);
    // Both rows export the same table and differ only in the separator given in `CsvStyle`.
    auto csv = exportResultTable(db(), kReference, ResultTable::Students, ExportFormat::Csv,
                                 CsvStyle{separator.front()});
    QVERIFY2(csv, qPrintable(csv.error()));
    const QByteArray bytes = csv.value();
    // The UTF-8 byte order mark makes the spreadsheet read accented names as UTF-8.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The three BOM bytes are skipped before decoding, and the lines are split on CRLF, which
    // every line ends with.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(int(lines.size()), 5); // header, three rows, the empty text after the last line break
    QCOMPARE(lines.at(0), QStringList({"id", "nome", "na", "fr", "ptos", "nota", "rank", "LPO", "MTM",
                                       "P_LPO", "P_MTM", "_A", "_B", "ok"})
                              .join(separator));
    // The first data row must match exactly, including number formatting.
    QCOMPARE(lines.at(1), firstRow);
    // The name that is a formula does not run; the name with the separator stays one field.
    QVERIFY2(
        lines.at(2).startsWith(QStringLiteral("2") + separator + QStringLiteral("\"'=HYPERLINK(\"\"http")),
        qPrintable(lines.at(2)));
    // Under ";" the name containing a semicolon is quoted, while under a tab it needs no quotes.
    // The formula name in row 2 is quoted under both separators because it holds quote characters.
    QVERIFY2(lines.at(3).startsWith(QStringLiteral("3") + separator +
                                    (separator == u";" ? QStringLiteral("\"Dora; da Silva\"")
                                                       : QStringLiteral("Dora; da Silva"))),
             qPrintable(lines.at(3)));
}

void TestResultExport::peopleTableHasNumbersAndFlagsHeldSheets()
{
    // Builds the same students table as typed values instead of text.
    auto people = peopleTable(db(), kReference, ResultTable::Students);
    QVERIFY2(people, qPrintable(people.error()));
    const MemTable& t = people.value();
    // One row per student, including the row whose sheet has no answers.
    QCOMPARE(t.rowCount(), 3);
    // Value texts become numbers; the student's numbers and unit keep their leading zeros.
    QCOMPARE(t.fields().at(t.fieldIndex(u"LPO")).type, FieldType::Float);
    QCOMPARE(t.fields().at(t.fieldIndex(u"MTM")).type, FieldType::Float);
    QCOMPARE(t.fields().at(t.fieldIndex(u"na")).type, FieldType::Text);
    QCOMPARE(t.fields().at(t.fieldIndex(u"fr")).type, FieldType::Text);
    // The stored text "52,2" is parsed with the decimal comma into 52.2.
    QCOMPARE(t.value(0, u"LPO").toDouble(), 52.2);
    QCOMPARE(t.text(0, u"na"), QStringLiteral("0000101"));
    QCOMPARE(t.text(0, u"fr"), QStringLiteral("0001"));
    // A row whose sheets were all read has no pending reason.
    QVERIFY(t.isNull(0, t.fieldIndex(PendingColumn)));

    // The held sheet: no 0 where nothing was read, and the reason on the row.
    for (const char* field : {"ptos", "nota", "rank", "LPO", "MTM", "P_LPO", "P_MTM"})
        QVERIFY2(t.isNull(1, t.fieldIndex(QString::fromLatin1(field))), field);
    // Row 2 has an empty `_B`, so its scores are nulled and this reason is filled in.
    QCOMPARE(t.text(1, PendingColumn),
             QStringLiteral("folha B sem leitura (retida para revisão ou não lida)"));
    // The table keeps the name unchanged, because formula guarding belongs only to the CSV text.
    QCOMPARE(t.text(1, u"nome"), QStringLiteral("=HYPERLINK(\"http://x\";\"ver\")"));

    // A sheet read blank is a result: its zeros stand.
    QCOMPARE(t.value(2, u"MTM").toDouble(), 0.0);
    // Row 3's `_B` holds spaces rather than nothing, so the sheet counts as read and its 0 is a
    // real score.
    QVERIFY(!t.isNull(2, t.fieldIndex(u"MTM")));
    QCOMPARE(t.value(2, u"ptos").toInt(), 3);
    QVERIFY(t.isNull(2, t.fieldIndex(PendingColumn)));
}

// Runs with a `QCoreApplication` only, which is enough for SQL and no widgets are needed.
QTEST_GUILESS_MAIN(TestResultExport)
#include "tst_resultexport.moc"
