/*
 * Unit tests for MemTable, an in-memory table whose columns each have a field type, and for
 * memtable_image, which writes such a table to bytes and reads it back. sampleTable builds one
 * column for each of seven field types, with nulls, a non-ASCII text, a 70000-byte blob and a
 * 64-bit value, and is reused by the lookup, sort, filter and image tests. The image tests fix the
 * exact byte layout of a small table, require a read and a write to reproduce the same bytes, and
 * require every corrupt or truncated image to fail with the one message "File is corrupt.".
 */
#include "core/memtable/MemTable.h"
#include "core/memtable/MemTableImage.h"

#include <QDateTime>
#include <QTest>

using namespace corvela;

namespace {

MemTable sampleTable()
{
    // The text column is sized 7, the length of each code here, "Ávila ç" included.
    MemTable t({{QStringLiteral("na"), FieldType::Text, 7},
                {QStringLiteral("qta"), FieldType::Integer},
                {QStringLiteral("a"), FieldType::Boolean},
                {QStringLiteral("ptos"), FieldType::Float},
                {QStringLiteral("massa"), FieldType::Blob},
                {QStringLiteral("quando"), FieldType::DateTime},
                {QStringLiteral("grande"), FieldType::LargeInt}});
    t.appendRow({QStringLiteral("0000003"), 40, true, 7.25, QByteArray("\x00\x01\xff", 3),
                 QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC), Q_INT64_C(1) << 40});
    t.appendRow({QStringLiteral("0000001"), 10, false, -1.5, QByteArray(), QVariant(), QVariant()});
    // The blob is 70000 bytes, more than 16 bits can count, so a round trip shows the image keeps
    // longer lengths.
    t.appendRow({QStringLiteral("Ávila ç"), QVariant(), QVariant(), QVariant(), QByteArray(70000, 'b'),
                 QVariant(), Q_INT64_C(-5)});
    return t;
}

} // namespace

class TestMemTable : public QObject
{
    Q_OBJECT

private slots:
    void valuesTakeTheColumnType_data();
    void valuesTakeTheColumnType();
    void fieldNamesIgnoreCase();
    void findLooksFromAPosition();
    void orderedIsStableWithSeveralKeys();
    void nullsOrderFirst();
    void sortRowsAndFilter();
    void imageRoundTrip();
    void emptyTableKeepsItsColumns();
    void imageLayoutOfAOneColumnTable();
    void corruptImagesFail_data();
    void corruptImagesFail();
    void everyTruncationFails();
};

void TestMemTable::valuesTakeTheColumnType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("number into text")
        << int(FieldType::Text) << QVariant(42) << QVariant(QStringLiteral("42"));
    QTest::newRow("text into integer")
        << int(FieldType::Integer) << QVariant(QStringLiteral("17")) << QVariant(17);
    // Text that is not a number becomes null, not 0.
    QTest::newRow("bad text into integer")
        << int(FieldType::Integer) << QVariant(QStringLiteral("x1")) << QVariant();
    QTest::newRow("integer into boolean") << int(FieldType::Boolean) << QVariant(1) << QVariant(true);
    QTest::newRow("text into float") << int(FieldType::Float) << QVariant(QStringLiteral("2.5"))
                                     << QVariant(2.5);
    QTest::newRow("null stays null") << int(FieldType::Text) << QVariant() << QVariant();
}

void TestMemTable::valuesTakeTheColumnType()
{
    QFETCH(int, type);
    QFETCH(QVariant, given);
    QFETCH(QVariant, stored);
    MemTable t({{QStringLiteral("v"), FieldType(type)}});
    // appendRow() with no values adds an empty row and returns its index.
    const int row = t.appendRow();
    t.setValue(row, 0, given);
    QCOMPARE(t.value(row, 0), stored);
    // The type is compared too, so a value with the right content but still held in the type it
    // was given fails.
    QCOMPARE(t.value(row, 0).metaType(), stored.metaType());
}

void TestMemTable::fieldNamesIgnoreCase()
{
    const MemTable t = sampleTable();
    QCOMPARE(t.fieldIndex(u"QTA"), 1);
    QCOMPARE(t.fieldIndex(u"Massa"), 4);
    // An unknown name gives -1 rather than an error.
    QCOMPARE(t.fieldIndex(u"nada"), -1);
    QCOMPARE(t.integer(0, u"Qta"), 40);
}

void TestMemTable::findLooksFromAPosition()
{
    MemTable t({{QStringLiteral("letra"), FieldType::Text}, {QStringLiteral("n"), FieldType::Integer}});
    // The rows are A, B, a, B, at indexes 0 to 3.
    for (const char* s : {"A", "B", "a", "B"})
        t.appendRow({QString::fromLatin1(s), 0});
    QCOMPARE(t.find(u"letra", QStringLiteral("B")), 1);
    // The third argument is the starting row, so starting at 2 skips the B at 1 and finds the one
    // at 3.
    QCOMPARE(t.find(0, QStringLiteral("B"), 2), 3);
    // Matching is case-sensitive by default, so "a" is found at row 2, not at row 0.
    QCOMPARE(t.find(0, QStringLiteral("a")), 2);
    QCOMPARE(t.find(0, QStringLiteral("a"), 0, Qt::CaseInsensitive), 0);
    QCOMPARE(t.find(0, QStringLiteral("C")), -1);
    // An integer column matches text "0", so values are compared after conversion.
    QCOMPARE(t.find(1, QStringLiteral("0")), 0);
}

void TestMemTable::orderedIsStableWithSeveralKeys()
{
    MemTable t({{QStringLiteral("nivel"), FieldType::Integer}, {QStringLiteral("nome"), FieldType::Text}});
    t.appendRow({2, QStringLiteral("b")});
    t.appendRow({1, QStringLiteral("z")});
    t.appendRow({2, QStringLiteral("a")});
    t.appendRow({1, QStringLiteral("z")});
    t.appendRow({10, QStringLiteral("c")});
    // Rows are (2,b), (1,z), (2,a), (1,z), (10,c); equal keys keep insertion order, so 1 comes
    // before 3, and 10 sorts last as a number, not as text.
    QCOMPARE(t.ordered({{0}}), (QList<int>{1, 3, 0, 2, 4}));
    // Descending by level gives 10 first, then the 2s sorted by name, a (row 2) before b (row 0),
    // then the two equal 1-z rows in insertion order.
    QCOMPARE(t.ordered({{0, Qt::DescendingOrder}, {1}}), (QList<int>{4, 2, 0, 1, 3}));
}

void TestMemTable::nullsOrderFirst()
{
    MemTable t({{QStringLiteral("v"), FieldType::Float}});
    t.appendRow({3.0});
    t.appendRow({QVariant()});
    t.appendRow({-1.0});
    // The null row comes before -1.0, so null sorts below any number.
    QCOMPARE(t.ordered({{0}}), (QList<int>{1, 2, 0}));
}

void TestMemTable::sortRowsAndFilter()
{
    MemTable t = sampleTable();
    // Unlike ordered, sortRows reorders the rows themselves: 0000001, 0000003, then "Ávila ç".
    t.sortRows({{0}});
    QCOMPARE(t.text(0, u"na"), QStringLiteral("0000001"));
    QCOMPARE(t.text(2, u"na"), QStringLiteral("Ávila ç"));
    const QList<int> withPoints = t.filtered([](const MemTable& m, int row) { return !m.isNull(row, 3); });
    // After the sort only the last row, "Ávila ç", has a null score, so rows 0 and 1 are kept.
    QCOMPARE(withPoints, (QList<int>{0, 1}));
    t.removeRow(0);
    QCOMPARE(t.rowCount(), 2);
    // Removing row 0 shifts the others up, so 0000003 is now first.
    QCOMPARE(t.text(0, u"na"), QStringLiteral("0000003"));
}

void TestMemTable::imageRoundTrip()
{
    const MemTable t = sampleTable();
    auto back = memtable_image::read(memtable_image::write(t));
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(back.value().fields(), t.fields());
    QCOMPARE(back.value().rowCount(), 3);
    // Every cell is compared, so nulls, the blob and the UTC time must all come back exactly as
    // they were.
    for (int row = 0; row < t.rowCount(); ++row)
        for (int col = 0; col < t.fieldCount(); ++col)
            QCOMPARE(back.value().value(row, col), t.value(row, col));
}

void TestMemTable::emptyTableKeepsItsColumns()
{
    MemTable t = sampleTable();
    t.clearRows();
    auto back = memtable_image::read(memtable_image::write(t));
    QVERIFY(back);
    QCOMPARE(back.value().rowCount(), 0);
    // An image with no rows still carries its full column list.
    QCOMPARE(back.value().fields(), t.fields());
}

void TestMemTable::imageLayoutOfAOneColumnTable()
{
    MemTable t({{QStringLiteral("descr"), FieldType::Text, 30}});
    t.appendRow({QStringLiteral("Unidades")});
    t.appendRow({QVariant()});
    const QByteArray expected = QByteArray::fromHex("0400" // version
                                                    "0100"
                                                    "0500") +
                                "descr" + // one column
                                QByteArray::fromHex("0100"
                                                    "1e00"
                                                    "00000000" // text, 30, attributes
                                                    "0100"
                                                    "0500") +
                                "descr" + // one description
                                QByteArray::fromHex("0000"
                                                    "0100"
                                                    "1e00"     // kind, type, size
                                                    "02000000" // rows
                                                    "08000000") +
                                "Unidades" + QByteArray::fromHex("00000000"); // no value
    // Compared as hex so a mismatch prints readably; then reading the expected bytes and writing
    // them again must give the same bytes, the null second row included.
    QCOMPARE(memtable_image::write(t).toHex(), expected.toHex());
    auto back = memtable_image::read(expected);
    QVERIFY(back);
    QCOMPARE(memtable_image::write(back.value()), expected);
}

void TestMemTable::corruptImagesFail_data()
{
    QTest::addColumn<QByteArray>("image");
    MemTable one({{QStringLiteral("n"), FieldType::Integer}});
    one.appendRow({5});
    const QByteArray good = memtable_image::write(one);
    // good: 0400 0100 0100 'n' 0200 0000 00000000 0100 0100 'n' 0000 0200 0000 01000000 04000000 05000000
    QTest::newRow("empty") << QByteArray();
    // Only the first two bytes are changed, so the rest of the image is still valid.
    QTest::newRow("other version") << QByteArray(good).replace(0, 2, QByteArray::fromHex("0300"));
    // Offset 7 is the two bytes right after the name 'n' in the layout above.
    QTest::newRow("unknown type") << QByteArray(good).replace(7, 2, QByteArray::fromHex("0900"));
    // The last eight bytes, a four-byte length and the value, are replaced by a length of three
    // followed by three bytes.
    QTest::newRow("integer of three bytes")
        << good.left(good.size() - 8) + QByteArray::fromHex("03000000") + QByteArray::fromHex("050000");
    // Twelve bytes from the end, in the layout above, is the four-byte row count; it is set as
    // large as possible.
    QTest::newRow("row count beyond data")
        << QByteArray(good).replace(good.size() - 12, 4, QByteArray::fromHex("ffffffff"));
    // The four-byte value length just before the last value is made larger than the data that
    // follows.
    QTest::newRow("value length beyond data")
        << QByteArray(good).replace(good.size() - 8, 4, QByteArray::fromHex("ffffff7f"));
    QTest::newRow("trailing bytes") << good + "x";
    // A header with zero columns that still claims rows.
    QTest::newRow("rows without columns") << QByteArray::fromHex("0400"
                                                                 "0000"
                                                                 "0000"
                                                                 "ffffffff");
    // The two names differ only in case, and field lookup ignores case, so reading must refuse the
    // image.
    MemTable twins({{QStringLiteral("n"), FieldType::Integer}, {QStringLiteral("N"), FieldType::Text}});
    QTest::newRow("two columns of one name") << memtable_image::write(twins);
}

void TestMemTable::corruptImagesFail()
{
    QFETCH(QByteArray, image);
    auto result = memtable_image::read(image);
    QVERIFY(!result);
    QCOMPARE(result.error(), QStringLiteral("File is corrupt."));
}

void TestMemTable::everyTruncationFails()
{
    const QByteArray image = memtable_image::write(sampleTable());
    // Every prefix up to 200 bytes is tried, then every 997th; n stays below the size, so the
    // whole image is never read here.
    for (qsizetype n = 0; n < image.size(); n += (n < 200 ? 1 : 997))
        QVERIFY2(!memtable_image::read(image.left(n)), qPrintable(QString::number(n)));
}

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
