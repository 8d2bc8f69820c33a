/*
 * Tests importing answer cards into a batch table. parseImportText reads delimited text into rows;
 * classifyRows marks each row as an update of a known card or an insert of a new one and fills its
 * defaults; writeImport stores them. The writer sends inserts in statements of at most 300 rows,
 * reports progress after each statement, and on a failure or a stop leaves the batch as it was.
 * Parsing, suffix and classification need no database; the writing tests start from an empty
 * two-sheet batch recreated in init.
 */
#include "core/batch/BatchSchema.h"
#include "core/batch/import/CardImportWriter.h"
#include "core/batch/import/TextImport.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "support/DatabaseTestCase.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::batch;

namespace {

const QString kTable = QStringLiteral("Prova_1_lote");
const QString kColumn = QStringLiteral("Prova_A");
// Answers go to Prova_A, fitted to 5 characters: AB is stored as "AB   " and ABCDEFG as ABCDE in
// writesNewCardsAndUpdates.
const ImportTarget kTarget{kTable, kColumn, 1, 5};

BatchLayout layout()
{
    BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    l.sheets = {{1, 5}, {2, 3}};
    return l;
}

// A new card row whose na defaults to the number zero-padded to 7 digits, e.g. 42 gives 0000042,
// with ngi g followed by the na.
ImportRow newRow(int number, const QString& na = {})
{
    ImportRow row;
    row.na = na.isEmpty() ? QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0')) : na;
    row.ngi = QStringLiteral("g") + row.na;
    row.a = QStringLiteral("ABCDE");
    row.x = QStringLiteral("i");
    return row;
}

} // namespace

class TestBatchImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void parsing_data();
    void parsing();
    void base25_data();
    void base25();
    void classifying();
    void writesNewCardsAndUpdates();
    void sendsRowsInStatementsOf300();
    void failureLeavesTheBatchAsItWas_data();
    void failureLeavesTheBatchAsItWas();

private:
    QStringList values(const QString& column) const;

    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

void TestBatchImport::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
}

void TestBatchImport::init()
{
    if (!m_module)
        return;
    // Dropping and recreating the table gives each writing test an empty batch.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    QVERIFY(m_db.run(createStatement(kTable, layout())));
}

QStringList TestBatchImport::values(const QString& column) const
{
    QSqlQuery q(m_db.root());
    // Ordered by na, so the lists compare in card number order.
    q.exec(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + kTable +
           QStringLiteral(" ORDER BY na"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TestBatchImport::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("numberAndAnswers");
    QTest::addColumn<QStringList>("nas");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("error");

    // CRLF line ends; with numberAndAnswers each line holds only the na and the answers.
    QTest::newRow("semicolons, number and answers")
        << "1000001;ABCDE\r\n1000002;EDCBA\r\n"
        << ";" << true << QStringList{"1000001", "1000002"} << QStringList{"ABCDE", "EDCBA"} << 0 << "";
    // Without numberAndAnswers a line holds seven fields with the answers last, and a quoted field
    // may hold the separator.
    QTest::newRow("all fields, quoted comma")
        << "1,g1,0001,12,A,x,BB\n2,,,,,,\"A,C\""
        << "," << false << QStringList{"1", "2"} << QStringList{"BB", "A,C"} << 0 << "";
    // On the first line a quoted comma still counts as a separator, so there are two where one is
    // expected and the whole text is refused.
    QTest::newRow("quoted comma on the first line counts")
        << "1,\"A,C\""
        << "," << true << QStringList{} << QStringList{} << 0 << "não bate numero de separadores";
    // A doubled quote inside a quoted field is one quote in the value.
    QTest::newRow("doubled quote") << "1,\"A\"\"B\""
                                   << "," << true << QStringList{"1"} << QStringList{"A\"B"} << 0 << "";
    // After the first line, lines with another field count are skipped and counted: 2;CD;EF has
    // too many fields and 3 too few.
    QTest::newRow("lines that do not fit are skipped")
        << "1;AB\n2;CD;EF\n3\n4;GH"
        << ";" << true << QStringList{"1", "4"} << QStringList{"AB", "GH"} << 2 << "";
    QTest::newRow("values the batch cannot store are skipped")
        << "1;AB\n12345678901;CD\n 3 \u200F;EF\n4\r5;GH\n6;\tIJ"
        << ";" << true << QStringList{"1", "3"} << QStringList{"AB", "EF"} << 3 << "";
    // The first line fixes the expected field count; when it does not fit, the whole text is
    // refused rather than the line skipped.
    QTest::newRow("first line does not fit")
        << "1;AB;C\n2;CD"
        << ";" << true << QStringList{} << QStringList{} << 0 << "não bate numero de separadores";
    // With , as separator a line using ; is a single value, which is the wrong count.
    QTest::newRow("separator not replaced keeps one value")
        << "1;AB"
        << "," << true << QStringList{} << QStringList{} << 0 << "não bate numero de separadores";
    // Blank lines alone count as an empty file, and the message names the file passed to the
    // parser.
    QTest::newRow("empty") << "\r\n\n"
                           << ";" << true << QStringList{} << QStringList{} << 0
                           << "arquivo vazio respostas.txt";
}

void TestBatchImport::parsing()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(bool, numberAndAnswers);
    QFETCH(QStringList, nas);
    QFETCH(QStringList, answers);
    QFETCH(int, skipped);
    QFETCH(QString, error);

    TextImportSettings settings;
    settings.separator = separator;
    settings.numberAndAnswers = numberAndAnswers;
    const auto parsed = parseImportText(text, settings, QStringLiteral("respostas.txt"));
    if (!error.isEmpty()) {
        QVERIFY(!parsed.ok());
        QCOMPARE(parsed.error(), error);
        return;
    }
    QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
    QStringList gotNas;
    QStringList gotAnswers;
    for (const ImportRow& row : parsed.value().rows) {
        gotNas << row.na;
        gotAnswers << row.a;
    }
    QCOMPARE(gotNas, nas);
    QCOMPARE(gotAnswers, answers);
    QCOMPARE(parsed.value().skipped, skipped);
}

void TestBatchImport::base25_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("suffix");

    // 77 = 3*25+2; 1234 = 1*625+24*25+9; 3 600 000 = 9*25^4+5*25^3+10*25^2.
    QTest::newRow("zero") << 0 << qint64(0) << "000000000";
    // The suffix is the client in four base-25 digits followed by the milliseconds in five, with
    // digits 0-9 then A-O; for example 77 and 12 give 0032 and 0000C.
    QTest::newRow("last digit is O") << 24 << qint64(24) << "000O0000O";
    QTest::newRow("carry") << 25 << qint64(25) << "001000010";
    QTest::newRow("client 77, 12 ms") << 77 << qint64(12) << "00320000C";
    QTest::newRow("one hour drops the sixth digit from the left") << 1234 << qint64(3600000) << "01O995A00";
}

void TestBatchImport::base25()
{
    QFETCH(int, client);
    QFETCH(qint64, ms);
    QFETCH(QString, suffix);
    QCOMPARE(ngiSuffix(client, ms), suffix);
}

void TestBatchImport::classifying()
{
    ImportRow known;
    known.na = QStringLiteral("1");
    ImportRow knownWithNgi = known;
    knownWithNgi.na = QStringLiteral("2");
    knownWithNgi.ngi = QStringLiteral("file");
    ImportRow fresh1;
    fresh1.na = QStringLiteral("3");
    fresh1.fr = QStringLiteral("0001");
    ImportRow fresh2;
    fresh2.na = QStringLiteral("4");
    QList<ImportRow> rows{known, knownWithNgi, fresh1, fresh2};
    // Maps the na of each card already in the batch to that card's ngi.
    const QHash<QString, QString> cards{{"1", "card1"}, {"2", "card2"}};

    // Client 77 at 12 ms: a row whose na is in cards becomes an update with x a and the card's
    // ngi, replacing any ngi read from the file; every other row becomes an insert with x i and
    // the na plus a suffix as ngi.
    const Classified counts = classifyRows(rows, cards, 77, 12);
    QCOMPARE(counts.inserts, 2);
    QCOMPARE(counts.updates, 2);
    QCOMPARE(rows[0].x, QStringLiteral("a"));
    QCOMPARE(rows[0].ngi, QStringLiteral("card1"));
    QCOMPARE(rows[1].ngi, QStringLiteral("card2"));
    QCOMPARE(rows[2].x, QStringLiteral("i"));
    // Two rows classified in one millisecond still get different suffixes.
    QCOMPARE(rows[2].ngi, QStringLiteral("3") + QStringLiteral("00320000C"));
    QCOMPARE(rows[3].ngi, QStringLiteral("4") + QStringLiteral("00320000D"));
    QCOMPARE(rows[2].fr, QStringLiteral("0001"));
    // The empty fr, gr and sl of a new card are filled with dashes of widths 4, 3 and 1, while a
    // given fr is kept.
    QCOMPARE(rows[3].fr, QStringLiteral("----"));
    QCOMPARE(rows[3].gr, QStringLiteral("---"));
    QCOMPARE(rows[3].sl, QStringLiteral("-"));
}

void TestBatchImport::writesNewCardsAndUpdates()
{
    CORVELA_REQUIRE_DATABASE(m_module);
    // One card already in the batch, with answers in both sheets.
    QVERIFY(
        m_db.run(QStringLiteral("INSERT INTO ") + kTable +
                 QStringLiteral(" (na, ngi, tipo, cad, fr, Prova_A, Prova_B) VALUES "
                                "('1000001', 'keep', '.B........', '0000000000', '0001', 'EEEEE', 'CCC')")));
    TextImportSettings settings;
    settings.separator = QStringLiteral(";");
    settings.numberAndAnswers = true;
    auto parsed = parseImportText(QStringLiteral("1000001;AB\n1000002;ABCDEFG\n"), settings);
    QVERIFY(parsed.ok());
    auto cards = batchNumbers(*m_module, kTable);
    QVERIFY(cards.ok());
    QList<ImportRow> rows = parsed.value().rows;
    // The milliseconds are fixed at 12 so that the new card's ngi can be predicted.
    classifyRows(rows, cards.value(), 77, 12);

    // 0123456789 is the nfi stamp for this import.
    const auto written = writeImport(*m_module, kTarget, rows, QStringLiteral("0123456789"));
    QVERIFY2(written.ok(), qPrintable(written.error()));
    QCOMPARE(written.value().inserted, 1);
    QCOMPARE(written.value().updated, 1);
    QCOMPARE(values("na"), (QStringList{"1000001", "1000002"}));
    // The stored ngi of the new card holds the first 15 characters of its na followed by the
    // suffix 00320000C.
    QCOMPARE(values("ngi"), (QStringList{"keep", "100000200320000"}));
    QCOMPARE(values("Prova_A"), (QStringList{"AB   ", "ABCDE"}));
    // The other sheet's answers stay; the maps are the import's.
    QCOMPARE(values("Prova_B"), (QStringList{"CCC", ""}));
    QCOMPARE(values("tipo"), (QStringList{"A.........", "A........."}));
    QCOMPARE(values("cad"), (QStringList{"100000000", "100000000"}));
    QCOMPARE(values("fr"), (QStringList{"----", "----"}));
    // An update leaves the card's own verdict and stamp.
    QCOMPARE(values("x"), (QStringList{"", "i"}));
    QCOMPARE(values("nfi"), (QStringList{"", "0123456789"}));
}

void TestBatchImport::sendsRowsInStatementsOf300()
{
    CORVELA_REQUIRE_DATABASE(m_module);
    QList<ImportRow> rows;
    // 650 new rows make two full statements of 300 and one of 50.
    for (int i = 0; i < 650; ++i)
        rows << newRow(i);
    QList<int> steps;
    CardImportControl options;
    // Progress arrives after each statement, carrying the running count of inserted rows and the
    // total to insert.
    options.progress = [&](const ImportProgress& p) {
        QCOMPARE(p.insertTotal, 650);
        steps << p.inserted;
    };
    const auto written = writeImport(*m_module, kTarget, rows, QStringLiteral("0123456789"), options);
    QVERIFY2(written.ok(), qPrintable(written.error()));
    QCOMPARE(steps, (QList<int>{300, 600, 650}));
    QCOMPARE(values("na").size(), 650);
}

void TestBatchImport::failureLeavesTheBatchAsItWas_data()
{
    QTest::addColumn<bool>("stopAfterFirst");
    QTest::newRow("bad row in the third statement") << false;
    QTest::newRow("stopped after the first statement") << true;
}

void TestBatchImport::failureLeavesTheBatchAsItWas()
{
    QFETCH(bool, stopAfterFirst);
    CORVELA_REQUIRE_DATABASE(m_module);
    // One existing card, which the first import row updates.
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO ") + kTable +
                     QStringLiteral(" (na, ngi, Prova_A) VALUES ('0000001', 'old', 'EEEEE')")));
    QList<ImportRow> rows;
    ImportRow update = newRow(1);
    update.x = QStringLiteral("a");
    rows << update;
    // 650 new cards after the update, so the inserts need three statements.
    for (int i = 2; i < 652; ++i)
        rows << newRow(i);
    if (!stopAfterFirst)
        rows[620].na = QStringLiteral("12345678901"); // longer than the na column
    std::atomic<bool> stop{false};
    CardImportControl options;
    options.stop = &stop;
    // When stopAfterFirst is set, the first progress report raises stop, and the writer halts
    // before the next statement.
    options.progress = [&](const ImportProgress&) { stop = stopAfterFirst; };

    const auto written = writeImport(*m_module, kTarget, rows, QStringLiteral("0123456789"), options);
    // Either way nothing written remains: the new cards are gone and the updated card keeps its
    // old answers.
    QVERIFY(!written.ok());
    QCOMPARE(values("na"), QStringList{"0000001"});
    QCOMPARE(values("Prova_A"), QStringList{"EEEEE"});
}

QTEST_GUILESS_MAIN(TestBatchImport)
#include "tst_batchimport.moc"
