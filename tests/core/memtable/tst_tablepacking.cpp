/*
 * Tests compressMem and packTable, which turn a MemTable into a keyed byte stream and back. In
 * table modes, Decompress replaces the target's columns and rows from the stream and empties the
 * stream. In memo modes, a raw byte array is transformed in place and restored exactly. On
 * failure, the table and stream stay untouched and exactly one error notice is emitted. Both
 * directions use the shared projectKey.
 */
#include "core/codecs/PackedBlob.h"
#include "core/memtable/MemTableImage.h"
#include "core/memtable/TablePacking.h"
#include "core/notify/RecordingNotifier.h"

#include <QTest>

using namespace corvela;

namespace {

const QByteArray projectKey = QByteArrayLiteral("Kv7mpR2mQx9wLt4e");

// Builds a two-row fixture with text, integer and blob fields. It is built fresh on each call, so
// tests can compare a loaded table with an untouched copy.
MemTable sheets()
{
    MemTable t({{QStringLiteral("folha"), FieldType::Text, 20},
                {QStringLiteral("qta"), FieldType::Integer},
                {QStringLiteral("gabarito"), FieldType::Blob}});
    t.appendRow({QStringLiteral("PROVA1_A"), 40, QByteArray("ABCDE.ABCDE")});
    t.appendRow({QStringLiteral("PROVA1_B"), 120, QByteArray(120, 'C')});
    return t;
}

} // namespace

class TestTablePacking : public QObject
{
    Q_OBJECT

private slots:
    void compressThenDecompress();
    void emptyTableRoundTripKeepsColumns();
    void memoKeepsExactBytes_data();
    void memoKeepsExactBytes();
    void failuresNotifyAndLeaveTheTable_data();
    void failuresNotifyAndLeaveTheTable();
    void entryHoldsTheTableImage();
};

void TestTablePacking::compressThenDecompress()
{
    RecordingNotifier notifier;
    MemTable table = sheets();
    QByteArray stream;
    QVERIFY(compressMem(PackMode::Compress, projectKey, stream, table, notifier));
    // Compress writes the packed table into the empty stream, and its first two bytes must be this
    // fixed pair.
    QCOMPARE(stream.left(2), QByteArray("\x26\x2A"));

    // The target has a different column and a stale row on purpose, so the comparison below shows
    // that decompress replaces the schema and the rows rather than merging into them.
    MemTable loaded({{QStringLiteral("outra"), FieldType::Text}});
    loaded.appendRow({QStringLiteral("velha")});
    QVERIFY(compressMem(PackMode::Decompress, projectKey, stream, loaded, notifier));
    // A successful decompress consumes the stream and leaves it empty.
    QVERIFY(stream.isEmpty());
    QCOMPARE(loaded, sheets());
    QVERIFY(notifier.entries().isEmpty());
}

void TestTablePacking::emptyTableRoundTripKeepsColumns()
{
    RecordingNotifier notifier;
    MemTable table = sheets();
    // clearRows drops the rows but keeps the three field definitions, so the round trip must carry
    // the columns even with zero rows.
    table.clearRows();
    QByteArray stream;
    QVERIFY(compressMem(PackMode::Compress, projectKey, stream, table, notifier));
    // A default-constructed target with no columns proves that the fields come from the stream
    // alone.
    MemTable loaded;
    QVERIFY(compressMem(PackMode::Decompress, projectKey, stream, loaded, notifier));
    QCOMPARE(loaded.rowCount(), 0);
    QCOMPARE(loaded.fields(), sheets().fields());
}

void TestTablePacking::memoKeepsExactBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text lines") << QByteArray("10.0.0.5\r\nkelum\r\nusuario\r\nsenha\r\n");
    QTest::newRow("no final break") << QByteArray("a\nb");
    QTest::newRow("binary") << QByteArray("\x00\xff\x00\x26\x2a", 5);
    QTest::newRow("empty") << QByteArray();
}

void TestTablePacking::memoKeepsExactBytes()
{
    QFETCH(QByteArray, bytes);
    RecordingNotifier notifier;
    // The memo modes work only on the stream; the table argument must be passed but the test never
    // looks at it.
    MemTable unused;
    QByteArray stream = bytes;
    QVERIFY(compressMem(PackMode::CompressMemo, projectKey, stream, unused, notifier));
    // Compression must change the bytes in every row, the empty one included, so a mode that
    // returned its input unchanged would fail here.
    QVERIFY(stream != bytes);
    QVERIFY(compressMem(PackMode::DecompressMemo, projectKey, stream, unused, notifier));
    QCOMPARE(stream, bytes);
}

void TestTablePacking::failuresNotifyAndLeaveTheTable_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("key");
    RecordingNotifier silent;
    MemTable table = sheets();
    QByteArray good;
    QVERIFY(compressMem(PackMode::Compress, projectKey, good, table, silent));
    // This key differs from projectKey only in its last character.
    QTest::newRow("wrong key") << good << QByteArray("Kv7mpR2mQx9wLt4X");
    QTest::newRow("empty stream") << QByteArray() << projectKey;
    // Dropping the last 8 bytes makes a stream that begins like a valid one but cannot be
    // completed.
    QTest::newRow("truncated") << good.left(good.size() - 8) << projectKey;
    // The stream is packed under the right key, so unpacking succeeds, but the content is plain
    // text rather than a table image.
    QTest::newRow("memo, not a table") << packed::pack("just text", projectKey) << projectKey;
}

void TestTablePacking::failuresNotifyAndLeaveTheTable()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, key);
    RecordingNotifier notifier;
    MemTable table({{QStringLiteral("x"), FieldType::Integer}});
    table.appendRow({1});
    // This snapshot shows that a failed decompress loads nothing, not even part of a table.
    const MemTable before = table;
    QByteArray work = stream;
    QVERIFY(!compressMem(PackMode::Decompress, key, work, table, notifier));
    QCOMPARE(table, before);
    // Unlike success, which empties the stream, failure leaves the caller's bytes as they were.
    QCOMPARE(work, stream);
    const auto avisos = notifier.entries(RecordingNotifier::Kind::Aviso);
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(avisos.first().text, QStringLiteral("erro de compressão"));
    QCOMPARE(avisos.first().notice, Notice::Error);
    QCOMPARE(avisos.first().span, Notice::Glance);

    // Only streams longer than two bytes are retried, as memo decompression under another wrong
    // key. The work buffer is reused, which is valid because the check above proved it unchanged.
    if (stream.size() > 2) {
        notifier.clear();
        QVERIFY(!compressMem(PackMode::DecompressMemo, QByteArray("bad key"), work, table, notifier));
        QVERIFY(notifier.hasAviso(QStringLiteral("erro de compressão")));
    }
}

void TestTablePacking::entryHoldsTheTableImage()
{
    const MemTable table = sheets();
    // packTable packs the table image under the entry name "unica". Unpacking with the same key
    // and name must therefore give exactly memtable_image::write of the table.
    auto entry = packed::unpack(packTable(table, projectKey, "unica"), projectKey, "unica");
    QVERIFY(entry);
    QCOMPARE(entry.value(), memtable_image::write(table));
}

QTEST_GUILESS_MAIN(TestTablePacking)
#include "tst_tablepacking.moc"
