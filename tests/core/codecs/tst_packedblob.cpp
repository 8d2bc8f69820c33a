/*
 * Checks the packed blob format: two flag bytes, the first for compression and the second for the
 * cipher, followed by a body holding the container image. The body is lh5-compressed when the
 * first flag says so, and padded and Blowfish-enciphered in ECB when the second does.
 * containerImage and readContainer cover the bare image, and pack and unpack cover the whole blob;
 * blob_padding::pad and Blowfish are used directly to build blobs by hand. unpack returns a result
 * that is true on success and otherwise carries a non-empty error text. The BlobKind given to
 * unpack bounds the decompressed size a blob may claim before anything is expanded.
 */
#include "core/codecs/Blowfish.h"
#include "core/codecs/PackedBlob.h"
#include "support/TestFiles.h"

#include <QTest>
#include <QtEndian>

using namespace corvela;

namespace {

// Key for every enciphered blob here unless a row says otherwise; claimBoundByKind chooses it only
// when byte 1 of a blob is the cipher flag.
const QByteArray projectKey = QByteArrayLiteral("Kv7mpR2mQx9wLt4e");
// A key whose Blowfish schedule repeats an S-box value.
const QByteArray weakKey = QByteArrayLiteral("chave0026788");

} // namespace

class TestPackedBlob : public QObject
{
    Q_OBJECT

private slots:
    void containerLayout();
    void roundTrip_data();
    void roundTrip();
    void flags();
    void readsPlainHandBuiltBlob();
    void readsEncipheredUncompressedBlob();
    void weakKeyLeavesBodyInTheClear();
    void wrongKeyFails();
    void namedEntries();
    void corruptBlobsFail_data();
    void corruptBlobsFail();
    void everyTruncationFails();
    void claimBoundByKind_data();
    void claimBoundByKind();
};

// Entries are given as zz then m, yet m comes first both in the image and in what readContainer
// returns, so their order does not follow the input.
void TestPackedBlob::containerLayout()
{
    const QByteArray image = packed::containerImage({{"zz", "12"}, {"m", "abc"}});
    const QByteArray expected = QByteArray::fromHex("0102030405060708"
                                                    "02000000"
                                                    "0100"
                                                    "6d"
                                                    "03000000"
                                                    "616263"
                                                    "0200"
                                                    "7a7a"
                                                    "02000000"
                                                    "3132");
    QCOMPARE(image, expected);
    // readContainer must accept the image it was just compared against, and give back each name
    // with its own data.
    auto entries = packed::readContainer(image);
    QVERIFY(entries);
    QCOMPARE(entries.value().size(), 2);
    QCOMPARE(entries.value().at(0).name, QByteArray("m"));
    QCOMPARE(entries.value().at(1).data, QByteArray("12"));
}

void TestPackedBlob::roundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("key");
    // An empty payload must still come back empty after compression and enciphering.
    QTest::newRow("empty, keyed") << QByteArray() << projectKey;
    QTest::newRow("text, keyed") << QByteArray("linha 1\r\nlinha 2\r\n") << projectKey;
    // An empty key gives a blob whose cipher flag says not enciphered, and unpack must take it
    // back with the same empty key.
    QTest::newRow("text, no key") << QByteArray("linha 1\r\nlinha 2\r\n") << QByteArray();
    // 200 × 1024 = 204,800 pseudo-random bytes.
    QTest::newRow("random 200 KB") << test::pseudoRandomBytes(200 * 1024, 11) << projectKey;
    // A key of only five characters, far shorter than the main key, over 5,000 repeated bytes.
    QTest::newRow("five-digit key") << QByteArray(5000, 'a') << QByteArray("48163");
}

void TestPackedBlob::roundTrip()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, key);
    const QByteArray blob = packed::pack(data, key);
    auto back = packed::unpack(blob, key);
    // On failure the result's error text is printed with the row name.
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(back.value(), data);
}

void TestPackedBlob::flags()
{
    // Byte 0 is the compression flag and byte 1 the cipher flag; a keyed pack sets both.
    const QByteArray keyed = packed::pack("x", projectKey);
    QCOMPARE(keyed.at(0), '\x26');
    QCOMPARE(keyed.at(1), '\x2A');
    // After the two flag bytes the enciphered body is a whole number of 8-byte Blowfish blocks.
    QCOMPARE((keyed.size() - 2) % 8, 0);
    // With an empty key byte 1 drops to 0x20, the no-cipher value, while byte 0 still marks
    // compression.
    const QByteArray unkeyed = packed::pack("x", {});
    QCOMPARE(unkeyed.at(0), '\x26');
    QCOMPARE(unkeyed.at(1), '\x20');
}

void TestPackedBlob::readsPlainHandBuiltBlob()
{
    // Neither compressed nor enciphered: the flags and the container image, nothing else.
    const QByteArray blob = QByteArray("\x20\x20", 2) + packed::containerImage({{"m", "texto"}});
    // A key is passed although the body is not enciphered; the cipher flag, not the key, decides,
    // and with no name the entry "m" is read.
    auto back = packed::unpack(blob, projectKey);
    QVERIFY(back);
    QCOMPARE(back.value(), QByteArray("texto"));
}

void TestPackedBlob::readsEncipheredUncompressedBlob()
{
    // Built as pack would be but with no compression: the image is padded to whole 8-byte blocks
    // and enciphered in ECB, then prefixed with 0x20 for not compressed and 0x2A for enciphered.
    QByteArray body = packed::containerImage({{"m", "abc"}});
    blob_padding::pad(body);
    Blowfish(projectKey).encryptEcb(body);
    auto back = packed::unpack(QByteArray("\x20\x2A", 2) + body, projectKey);
    QVERIFY(back);
    QCOMPARE(back.value(), QByteArray("abc"));
}

void TestPackedBlob::weakKeyLeavesBodyInTheClear()
{
    // With this key pack still sets the cipher flag in byte 1, yet the body after it is left as it
    // is.
    const QByteArray blob = packed::pack("segredo", weakKey);
    QCOMPARE(blob.at(1), '\x2A');
    // The body is the padded compressed image as it is: its first four bytes are the image length.
    const QByteArray image = packed::containerImage({{"m", "segredo"}});
    QCOMPARE(qFromLittleEndian<qint32>(blob.constData() + 2), qint32(image.size()));
    // unpack with the same key must still recover the text from that body.
    auto back = packed::unpack(blob, weakKey);
    QVERIFY(back);
    QCOMPARE(back.value(), QByteArray("segredo"));
}

void TestPackedBlob::wrongKeyFails()
{
    // 3,003 bytes of payload: 3,000 'k' followed by "fim".
    const QByteArray blob = packed::pack(QByteArray(3000, 'k') + "fim", projectKey);
    // A key that differs only in its last character must fail rather than give back garbage.
    QVERIFY(!packed::unpack(blob, QByteArrayLiteral("Kv7mpR2mQx9wLt4f")));
    // An empty key on an enciphered blob is refused as well.
    QVERIFY(!packed::unpack(blob, {}));
}

void TestPackedBlob::namedEntries()
{
    // The third argument names the entry; without it pack stores under "m", as the image in
    // weakKeyLeavesBodyInTheClear shows.
    const QByteArray blob = packed::pack("modelo", projectKey, "unica");
    auto found = packed::unpack(blob, projectKey, "unica");
    QVERIFY(found);
    QCOMPARE(found.value(), QByteArray("modelo"));
    // Asking for any other name fails instead of falling back to the only entry.
    QVERIFY(!packed::unpack(blob, projectKey, "m"));
}

void TestPackedBlob::corruptBlobsFail_data()
{
    QTest::addColumn<QByteArray>("blob");
    // Uncompressed image of one entry "m" holding "abc", which the rows below reuse and alter.
    const QByteArray plainImage = packed::containerImage({{"m", "abc"}});
    QTest::newRow("empty") << QByteArray();
    // Two flag bytes and no body at all.
    QTest::newRow("flags only") << QByteArray("\x26\x2A", 2);
    // Byte 0 raised by one from the compressed value is a compression flag unpack does not know;
    // the next row does the same to the cipher flag.
    QTest::newRow("unknown compression flag") << QByteArray("\x27\x20", 2) + plainImage;
    QTest::newRow("unknown cipher flag") << QByteArray("\x20\x2B", 2) + plainImage;
    // Only the first byte of the signature is changed; the rest of the image is valid.
    QTest::newRow("bad signature") << QByteArray("\x20\x20", 2) +
                                          QByteArray(plainImage).replace(0, 1, "\x09");
    // The flags say enciphered, but the 13-byte body is not a multiple of 8.
    QTest::newRow("enciphered body not whole blocks") << QByteArray("\x20\x2A", 2) + plainImage.left(13);
    QByteArray hugeCount = plainImage;
    // Offset 8 holds the entry count; ffffff7f read little-endian is 2,147,483,647 entries, far
    // more than the short body can hold.
    hugeCount.replace(8, 4, QByteArray::fromHex("ffffff7f"));
    QTest::newRow("entry count beyond data") << QByteArray("\x20\x20", 2) + hugeCount;
    QByteArray hugeLength = plainImage;
    // Offset 15 is where the single entry's data length starts; the same largest positive value
    // overruns the three bytes that follow.
    hugeLength.replace(15, 4, QByteArray::fromHex("ffffff7f"));
    QTest::newRow("entry length beyond data") << QByteArray("\x20\x20", 2) + hugeLength;
    QByteArray negativeLength = plainImage;
    // ffffffff read as a signed 32-bit value is -1.
    negativeLength.replace(15, 4, QByteArray::fromHex("ffffffff"));
    QTest::newRow("negative entry length") << QByteArray("\x20\x20", 2) + negativeLength;
    // Compressed and not enciphered: the body's first four bytes claim 2,147,483,647 decompressed
    // bytes, then come 40 zero bytes.
    QTest::newRow("compressed length beyond limit")
        << QByteArray("\x26\x20", 2) + QByteArray::fromHex("ffffff7f") + QByteArray(40, '\0');
    // A claimed size of -1 must be refused too.
    QTest::newRow("negative compressed length")
        << QByteArray("\x26\x20", 2) + QByteArray::fromHex("ffffffff") + QByteArray(40, '\0');
}

void TestPackedBlob::corruptBlobsFail()
{
    QFETCH(QByteArray, blob);
    // Each row is unpacked with the main key; blobs flagged as not enciphered are read without
    // deciphering.
    auto result = packed::unpack(blob, projectKey);
    QVERIFY(!result);
    // A failure must always come with a message.
    QVERIFY(!result.error().isEmpty());
}

void TestPackedBlob::everyTruncationFails()
{
    // A 1,400-byte payload: 700 pseudo-random bytes followed by 700 'r'.
    const QByteArray blob = packed::pack(test::pseudoRandomBytes(700, 5) + QByteArray(700, 'r'), projectKey);
    // Every prefix from 0 bytes up to size - 1 must fail, and the length of a failing prefix is
    // printed.
    for (qsizetype n = 0; n < blob.size(); ++n)
        QVERIFY2(!packed::unpack(blob.left(n), projectKey), qPrintable(QString::number(n)));
}

// A few kilobytes of lh5 may claim a gigabyte and expand to it; what each kind of blob may claim is
// checked before anything is expanded.
void TestPackedBlob::claimBoundByKind_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("refused");

    // Builds a 46-byte blob: the flags for compressed and not enciphered, the claimed size as
    // little-endian 32 bits, then 40 zero bytes that expand to nothing valid.
    const auto claiming = [](qint64 size) {
        char length[4];
        qToLittleEndian(qint32(size), length);
        return QByteArray("\x26\x20", 2) + QByteArray(length, 4) + QByteArray(40, '\0');
    };
    const auto settings = int(packed::BlobKind::Settings);
    const auto tpl = int(packed::BlobKind::Template);
    const auto table = int(packed::BlobKind::Table);
    // 1 << 30 = 1,073,741,824 bytes.
    QTest::newRow("settings claiming a gigabyte") << claiming(qint64(1) << 30) << settings << true;
    // 33 << 20 = 34,603,008 bytes, beyond what a template may claim.
    QTest::newRow("template claiming 33 MB") << claiming(qint64(33) << 20) << tpl << true;
    // 65 << 20 = 68,157,440 bytes is refused for a table, while 63 << 20 = 66,060,288 is not, so
    // the table bound lies between the two.
    QTest::newRow("table claiming 65 MB") << claiming(qint64(65) << 20) << table << true;
    QTest::newRow("table claiming 63 MB (damaged, not refused for size)")
        << claiming(qint64(63) << 20) << table << false;
    // 2 << 20 = 2,097,152 bytes of 'z', packed and enciphered; the image it claims is a little
    // over that, which settings refuse and a table accepts.
    const QByteArray twoMegabytes = packed::pack(QByteArray(2 << 20, 'z'), projectKey);
    QTest::newRow("real 2 MB blob as settings") << twoMegabytes << settings << true;
    QTest::newRow("real 2 MB blob as a table") << twoMegabytes << table << false;
}

void TestPackedBlob::claimBoundByKind()
{
    QFETCH(QByteArray, blob);
    QFETCH(int, kind);
    QFETCH(bool, refused);
    // Only the real blob carries the cipher flag in byte 1; the hand-built blobs get an empty key.
    const QByteArray key = blob.at(1) == packed::FlagEnciphered ? projectKey : QByteArray();
    auto result = packed::unpack(blob, key, QByteArrayLiteral("m"), packed::BlobKind(kind));
    // A row counts as refused only when unpack fails with the size message, so the damaged 63 MB
    // row, which fails for another reason, still compares false.
    QCOMPARE(!result.ok() && result.error().startsWith(QStringLiteral("bloco grande demais")), refused);
    // Only the real 2,097,152-byte blob is over 100 bytes; the 46-byte hand-built blobs have no
    // value to compare.
    if (!refused && blob.size() > 100)
        QCOMPARE(result.value(), QByteArray(2 << 20, 'z'));
}

QTEST_GUILESS_MAIN(TestPackedBlob)
#include "tst_packedblob.moc"
