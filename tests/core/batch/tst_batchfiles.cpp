/*
 * Tests the two batch file formats: reading Kelum answer files into import rows, and saving a
 * batch table to a lot file and loading it back. The Kelum tests need only the temporary folder.
 * The lot tests need a database and skip without one; each starts from a freshly created two-sheet
 * batch table that fillBatch fills. dump renders the whole table as text, so a load can be
 * compared with the state before it, and the recorded notices show how far a load got.
 */
#include "core/batch/BatchLayout.h"
#include "core/batch/BatchSchema.h"
#include "core/batch/import/KelumFile.h"
#include "core/batch/ops/LotFile.h"
#include "core/data/DataModule.h"
#include "core/data/TableFile.h"
#include "core/memtable/MemTable.h"
#include "core/memtable/MemTableImage.h"
#include "core/notify/RecordingNotifier.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::batch;

namespace {

// Batch table that init drops and recreates for every database test.
const QString kTable = QStringLiteral("Prova_1_lote");

// Layout of the test project with client code 77; init passes the sheets {1, 5} and {2, 3}, whose
// answer columns fillBatch writes as Prova_A and Prova_B.
BatchLayout layout(QList<project::BatchSheet> sheets, bool essay = false)
{
    BatchLayout l;
    l.projectName = QStringLiteral("Prova");
    l.reference = QStringLiteral("Prova_1");
    l.clientCode = QStringLiteral("77");
    l.sheets = std::move(sheets);
    l.essay = essay;
    return l;
}

// Builds a table whose fields are all 20-character text, with one row per string list and values
// in field order, so a test can write a file of exactly the shape it wants.
MemTable textTable(const QStringList& names, const QList<QStringList>& rows)
{
    QList<FieldDef> fields;
    for (const QString& name : names)
        fields.append(FieldDef{name, FieldType::Text, 20});
    MemTable table(fields);
    for (const QStringList& row : rows) {
        QVariantList values;
        for (const QString& value : row)
            values << value;
        table.appendRow(values);
    }
    return table;
}

} // namespace

class TestBatchFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void kelumRead();
    void kelumRefused_data();
    void kelumRefused();

    void lotRoundTrip();
    void lotIntoAnotherShape();
    void lotFailureKeepsRows_data();
    void lotFailureKeepsRows();
    void badTableNameNeverReachesSql();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void fillBatch();
    // One line per row in id order, every column as "name=value" so that a lost column shows by name.
    QStringList dump(const QString& table) const;

    QTemporaryDir m_dir;
    // m_db must stay declared before the two references below, because they are bound to it when
    // the object is built.
    test::DatabaseTestCase m_db;
    RecordingNotifier& m_notifier = m_db.notifier();
    // Null when no database was started; init and every lot test check it before touching SQL.
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
};

void TestBatchFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The Kelum tests run without a database, so one is only started when it is available.
    if (test::DatabaseTestCase::available())
        CORVELA_START_DATABASE(m_db, ScratchConnected);
}

void TestBatchFiles::init()
{
    // Notices are checked per test, so those left by the previous test must go.
    m_notifier.clear();
    if (!m_module)
        return;
    // Dropping and recreating the table gives each test an empty batch of the same shape, whatever
    // the previous test left.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS ") + kTable));
    QVERIFY(m_db.run(createStatement(kTable, layout({{1, 5}, {2, 3}}))));
}

QStringList TestBatchFiles::dump(const QString& table) const
{
    QSqlQuery q(m_db.root());
    // Ordering by id gives a stable line order, so two dumps are equal only when every row
    // matches, ids included.
    q.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY id"));
    QStringList lines;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.record().fieldName(i) + u'=' +
                         (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        lines << cells.join(u' ');
    }
    return lines;
}

void TestBatchFiles::fillBatch()
{
    // Two cards that differ in every column they set, one holding NULLs where the other has
    // values, so any value that a save and load loses or swaps shows up in the dump.
    QVERIFY(
        m_db.run(QStringLiteral("INSERT INTO ") + kTable +
                 QStringLiteral(" (na, ngi, tipo, cad, fr, gr, sl, x, nfi, Prova_A, chkA, Prova_B) VALUES "
                                "('1000002', 'g2', 'A.........', '0000000000', '0001', '012', 'A', "
                                "'i', '0123456789', 'ABCDE', 3, NULL),"
                                "('1000001', NULL, '.B........', '1000000000', '----', '---', '-', "
                                "'a', NULL, 'EDC  ', 0, 'CCA')")));
}

void TestBatchFiles::kelumRead()
{
    // Upper-case names, fields in another order, an extra column and a number column: all fine.
    QList<FieldDef> fields{
        {QStringLiteral("A"), FieldType::Text, 120}, {QStringLiteral("extra"), FieldType::Integer},
        {QStringLiteral("NA"), FieldType::Text, 10}, {QStringLiteral("Ngi"), FieldType::Text, 16},
        {QStringLiteral("tc"), FieldType::Integer},  {QStringLiteral("FR"), FieldType::Text, 4}};
    MemTable table(fields);
    table.appendRow({QStringLiteral("ABCDE"), 9, QStringLiteral("0000003"), QStringLiteral("g3"), 12,
                     QStringLiteral("0002")});
    table.appendRow(
        {QStringLiteral("EEEEE"), 9, QStringLiteral("0000001"), QVariant(), QVariant(), QVariant()});
    table.appendRow({QStringLiteral("CC"), 9, QStringLiteral("0000002"), QVariant(), 7, QVariant()});
    QVERIFY(data::saveTableFile(table, path(QStringLiteral("leitora.Kelum"))).ok());

    // Rows come back ordered by na, not in file order: 0000003 was written first but reads last.
    const auto rows = readKelumFile(path(QStringLiteral("leitora.Kelum")));
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    QCOMPARE(rows.value().size(), 3);
    QStringList nas;
    QStringList answers;
    for (const ImportRow& row : rows.value()) {
        nas << row.na;
        answers << row.a;
        // Fields the file does not have read as empty.
        QVERIFY(row.gr.isEmpty() && row.sl.isEmpty() && row.tipo.isEmpty() && row.x.isEmpty());
    }
    QCOMPARE(nas, (QStringList{"0000001", "0000002", "0000003"}));
    QCOMPARE(answers, (QStringList{"EEEEE", "CC", "ABCDE"}));
    const ImportRow& last = rows.value().last();
    QCOMPARE(last.ngi, QStringLiteral("g3"));
    // A number column in the file reads as text.
    QCOMPARE(last.tc, QStringLiteral("12"));
    QCOMPARE(last.fr, QStringLiteral("0002"));
    // The first row by na is 0000001, whose ngi was null and reads as an empty string.
    QCOMPARE(rows.value().first().ngi, QString());
}

void TestBatchFiles::kelumRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");

    // The expected message ends with the name of the file read, which kelumRefused always writes
    // as respostas.Kelum.
    const QString missing = QStringLiteral("arquivo Kelum sem os campos na e a: respostas.Kelum");
    QTest::newRow("no answers") << memtable_image::write(textTable({"na", "ngi"}, {{"1", "g"}})) << missing;
    QTest::newRow("no number") << memtable_image::write(textTable({"ngi", "a"}, {{"g", "AB"}})) << missing;
    // A field whose name only begins with na does not count as the na field.
    QTest::newRow("number only in a longer name")
        << memtable_image::write(textTable({"nax", "a"}, {{"1", "AB"}})) << missing;
    // For content that is not a table image, only the presence of a message is checked, not its
    // text.
    QTest::newRow("not a table image") << test::pseudoRandomBytes(300, 7) << QString();
    QTest::newRow("empty file") << QByteArray() << QString();
}

void TestBatchFiles::kelumRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    // Every data row writes to the same file; Truncate drops whatever the previous row wrote.
    const QString file = path(QStringLiteral("respostas.Kelum"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();

    const auto rows = readKelumFile(file);
    QVERIFY(!rows.ok());
    QVERIFY(!rows.error().isEmpty());
    if (!error.isEmpty())
        QCOMPARE(rows.error(), error);
}

void TestBatchFiles::lotRoundTrip()
{
    CORVELA_REQUIRE_DATABASE(m_module);
    fillBatch();
    const QStringList before = dump(kTable);
    QCOMPARE(before.size(), 2);
    // The file name is the client code and the table joined by an underscore, ending in .lot.
    const QString file = path(lotFileName(QStringLiteral("77"), kTable));
    QVERIFY(file.endsWith(QStringLiteral("/77_Prova_1_lote.lot")));
    const Status saved = salvaLote(*m_module, kTable, file);
    QVERIFY2(saved.ok(), qPrintable(saved.error()));

    // The batch moves on after the copy: one card gone, another one new, an answer changed.
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM ") + kTable + QStringLiteral(" WHERE na='1000001'")));
    QVERIFY(m_db.run(QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET Prova_A='XXXXX'")));
    QVERIFY(m_db.run(QStringLiteral("INSERT INTO ") + kTable + QStringLiteral(" (na) VALUES ('1000009')")));

    // Loading replaces the whole batch with the file's rows, so the deleted card comes back, the
    // new one goes and the changed answer returns, and the dump must match the one taken before,
    // ids included.
    const Status loaded = leiaLote(test::installationContext(*m_module, m_notifier), kTable, file);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    QCOMPARE(dump(kTable), before);
    QStringList notices;
    // Only Aviso notices are compared: a load reports emptying, copying and finishing, in that
    // order.
    for (const RecordingNotifier::Entry& entry : m_notifier.entries(RecordingNotifier::Kind::Aviso))
        notices << entry.text;
    QCOMPARE(notices, (QStringList{"apagando lote Prova_1_lote", "copiando      Prova_1_lote",
                                   "acabou        Prova_1_lote"}));
}

void TestBatchFiles::lotIntoAnotherShape()
{
    CORVELA_REQUIRE_DATABASE(m_module);
    // The copy of an older layout: names in other cases, a column the batch no longer has, and no
    // second sheet.
    const MemTable file = textTable({"NA", "Ngi", "prova_a", "antiga"},
                                    {{"2000001", "g1", "ABCDE", "x"}, {"2000002", "g2", "EDCBA", "y"}});
    QVERIFY(data::saveTableFile(file, path(QStringLiteral("antigo.lot"))).ok());
    // The batch holds other cards before the load, so the checks below also prove those cards were
    // removed.
    fillBatch();

    const Status loaded = leiaLote(test::installationContext(*m_module, m_notifier), kTable,
                                   path(QStringLiteral("antigo.lot")));
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    // Columns are matched by name whatever their case. Batch columns the file lacks take their
    // defaults, chkA 0 and Prova_B NULL, and the file's extra column is dropped.
    const QStringList rows = dump(kTable);
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows.at(0).contains(QStringLiteral("na=2000001 ngi=g1")), qPrintable(rows.at(0)));
    QVERIFY2(rows.at(0).contains(QStringLiteral("Prova_A=ABCDE chkA=0 Prova_B=<null>")),
             qPrintable(rows.at(0)));
    QVERIFY2(rows.at(1).contains(QStringLiteral("Prova_A=EDCBA")), qPrintable(rows.at(1)));
    QVERIFY(!rows.join(u' ').contains(QStringLiteral("antiga")));
}

void TestBatchFiles::lotFailureKeepsRows_data()
{
    QTest::addColumn<QByteArray>("content");
    // Whether the batch was already being emptied when the failure came.
    QTest::addColumn<bool>("started");

    // The second row repeats the first one's id: the insert fails after the batch was emptied.
    MemTable duplicated(
        {{QStringLiteral("id"), FieldType::Integer}, {QStringLiteral("na"), FieldType::Text, 10}});
    duplicated.appendRow({5, QStringLiteral("3000001")});
    duplicated.appendRow({5, QStringLiteral("3000002")});
    QTest::newRow("repeated id") << memtable_image::write(duplicated) << true;
    // The second na is longer than the batch's na column, so the failure comes during the copy,
    // after emptying had begun.
    QTest::newRow("value too long for its column")
        << memtable_image::write(textTable({"na"}, {{"3000001"}, {"123456789012345"}})) << true;
    // No file column matches the batch, so the load stops before the table is touched.
    QTest::newRow("no column in common")
        << memtable_image::write(textTable({"numero_aluno", "resp"}, {{"1", "A"}})) << false;
    QTest::newRow("not a table image") << test::pseudoRandomBytes(500, 11) << false;
}

void TestBatchFiles::lotFailureKeepsRows()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, started);
    CORVELA_REQUIRE_DATABASE(m_module);
    // Each data row must give bytes to write.
    QVERIFY(!content.isEmpty());
    const QString file = path(QStringLiteral("ruim.lot"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    fillBatch();
    const QStringList before = dump(kTable);

    const Status loaded = leiaLote(test::installationContext(*m_module, m_notifier), kTable, file);
    QVERIFY(!loaded.ok());
    QVERIFY(!loaded.error().isEmpty());
    // Whatever the failure, the batch must dump as it was before, so any emptying that had begun
    // must not remain.
    QCOMPARE(dump(kTable), before);
    // The emptying notice tells whether the failure came after emptying started; the finishing
    // notice must never appear when the load fails.
    QCOMPARE(m_notifier.hasAviso(QStringLiteral("apagando lote ") + kTable), started);
    QVERIFY(!m_notifier.hasAviso(QStringLiteral("acabou        ") + kTable));
}

void TestBatchFiles::badTableNameNeverReachesSql()
{
    CORVELA_REQUIRE_DATABASE(m_module);
    fillBatch();
    const QString file = path(QStringLiteral("copia.lot"));
    QVERIFY(salvaLote(*m_module, kTable, file).ok());
    // A table name carrying a second statement. Both the save and the load must refuse it, so no
    // file is written and the batch keeps its two rows.
    const QString hostile = kTable + QStringLiteral("; DROP TABLE ") + kTable;

    QVERIFY(!salvaLote(*m_module, hostile, path(QStringLiteral("outra.lot"))).ok());
    // A refused save must not leave even an empty file.
    QVERIFY(!QFile::exists(path(QStringLiteral("outra.lot"))));
    QVERIFY(!leiaLote(test::installationContext(*m_module, m_notifier), hostile, file).ok());
    QCOMPARE(dump(kTable).size(), 2);
}

QTEST_GUILESS_MAIN(TestBatchFiles)
#include "tst_batchfiles.moc"
