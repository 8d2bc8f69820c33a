/*
 * Checks a Blowfish block cipher and the byte padding used with its buffers: published
 * known-answer vectors through encryptBlock and decryptBlock, ECB over buffers whose block halves
 * are little-endian words, the pad and unpad pair and its refusal of impossible fill bytes, the 1
 * to 56 byte key range, and weak-key detection. Each data-driven slot has a _data partner whose
 * rows QTest feeds to it through QFETCH.
 */
#include "core/codecs/Blowfish.h"

#include <QTest>
#include <QtEndian>

using namespace corvela;

class TestBlowfish : public QObject
{
    Q_OBJECT

private slots:
    void standardVectors_data();
    void standardVectors();
    void ecbReadsLittleEndianWords();
    void padding_data();
    void padding();
    void unpadRejectsImpossibleLengths_data();
    void unpadRejectsImpossibleLengths();
    void keyLengthLimits();
    void weakKeyIsDetected();
};

void TestBlowfish::standardVectors_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    // Eric Young's published vectors, bytes in big-endian order as published.
    auto row = [](const char* name, const char* k, const char* p, const char* c) {
        QTest::newRow(name) << QByteArray::fromHex(k) << QByteArray::fromHex(p) << QByteArray::fromHex(c);
    };
    row("zeros", "0000000000000000", "0000000000000000", "4EF997456198DD78");
    row("ones", "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A");
    row("3000", "3000000000000000", "1000000000000001", "7D856F9A613063F2");
    row("1111", "1111111111111111", "1111111111111111", "2466DD878B963C9D");
    row("0123key", "0123456789ABCDEF", "1111111111111111", "61F9C3802281B096");
    row("0123plain", "1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7");
    row("fedc", "FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D");
    row("7ca1", "7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B");
    row("0131", "0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0");
    row("alphabet", "6162636465666768696a6b6c6d6e6f707172737475767778797a", "424C4F5746495348",
        "324ED0FEF413A203");
}

void TestBlowfish::standardVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    const Blowfish bf(key);
    QVERIFY(bf.isValid());
    // The vectors are big-endian bytes, so each 8-byte block is split into two big-endian 32-bit
    // halves; encryptBlock then replaces l and r in place.
    quint32 l = qFromBigEndian<quint32>(plain.constData());
    quint32 r = qFromBigEndian<quint32>(plain.constData() + 4);
    bf.encryptBlock(l, r);
    QCOMPARE(l, qFromBigEndian<quint32>(cipher.constData()));
    QCOMPARE(r, qFromBigEndian<quint32>(cipher.constData() + 4));
    // Decrypting the same pair with the same schedule must give back the plaintext halves, so each
    // row checks both directions.
    bf.decryptBlock(l, r);
    QCOMPARE(l, qFromBigEndian<quint32>(plain.constData()));
    QCOMPARE(r, qFromBigEndian<quint32>(plain.constData() + 4));
}

void TestBlowfish::ecbReadsLittleEndianWords()
{
    // Stored blobs hold each half of a block as a little-endian word: the published block
    // 0123456789ABCDEF is the byte sequence 67 45 23 01 EF CD AB 89 there.
    const Blowfish bf(QByteArray::fromHex("FEDCBA9876543210"));
    QByteArray data = QByteArray::fromHex("67452301EFCDAB89") + QByteArray::fromHex("67452301EFCDAB89");
    bf.encryptEcb(data);
    // Both input blocks are equal, so both outputs are too: each is the fedc vector's cipher
    // 0ACEAB0F C6A0A28D with every 32-bit half byte-reversed, which shows ECB codes each block
    // alone.
    QCOMPARE(data.toHex().toUpper(), QByteArray("0FABCE0A8DA2A0C60FABCE0A8DA2A0C6"));
    bf.decryptEcb(data);
    QCOMPARE(data, QByteArray::fromHex("67452301EFCDAB8967452301EFCDAB89"));
}

void TestBlowfish::padding_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("fill");
    // Fill is the number of 0x01 bytes added before one final byte holding that number, chosen so
    // length + fill + 1 is a multiple of 8: for 0 bytes, 0 + 7 + 1 = 8.
    QTest::newRow("empty") << 0 << 7;
    QTest::newRow("one") << 1 << 6;
    QTest::newRow("six") << 6 << 1;
    // Fill is never zero, so 7 bytes get a whole extra block: 7 + 8 + 1 = 16.
    QTest::newRow("seven: length+1 already a multiple of 8") << 7 << 8;
    QTest::newRow("eight") << 8 << 7;
    QTest::newRow("fifteen") << 15 << 8;
    // 100 + 3 + 1 = 104, the next multiple of 8.
    QTest::newRow("hundred") << 100 << 3;
}

void TestBlowfish::padding()
{
    QFETCH(int, length);
    QFETCH(int, fill);
    const QByteArray body(length, 'x');
    QByteArray padded = body;
    blob_padding::pad(padded);
    QCOMPARE(padded.size() % 8, 0);
    QCOMPARE(padded.size(), length + fill + 1);
    QCOMPARE(padded.mid(length, fill), QByteArray(fill, '\x01'));
    QCOMPARE(int(padded.back()), fill);
    // unpad strips the padding in place and reports success, leaving exactly the original body.
    QVERIFY(blob_padding::unpad(padded));
    QCOMPARE(padded, body);
}

void TestBlowfish::unpadRejectsImpossibleLengths_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    // Fills of 0 and 9 are both refused, so only a last byte of 1 to 8 is accepted.
    QTest::newRow("zero fill") << QByteArray("abcdefg\x00", 8);
    QTest::newRow("fill of nine") << QByteArray("abcdefg\x09", 8);
    // The last byte asks for 5 fill bytes plus itself, more than the two bytes present.
    QTest::newRow("fill longer than data") << QByteArray("\x01\x05", 2);
}

void TestBlowfish::unpadRejectsImpossibleLengths()
{
    QFETCH(QByteArray, data);
    QVERIFY(!blob_padding::unpad(data));
}

void TestBlowfish::keyLengthLimits()
{
    // Keys of 1 to 56 bytes are valid; an empty key and a 57-byte key are not.
    QVERIFY(!Blowfish(QByteArray()).isValid());
    QVERIFY(Blowfish(QByteArray(1, 'k')).isValid());
    QVERIFY(Blowfish(QByteArray(56, 'k')).isValid());
    QVERIFY(!Blowfish(QByteArray(57, 'k')).isValid());
}

void TestBlowfish::weakKeyIsDetected()
{
    // Found by searching key texts for one whose schedule repeats a value inside an S-box.
    QVERIFY(Blowfish(QByteArrayLiteral("chave0026788")).isWeak());
    // A second key shows that isWeak does not report every key as weak.
    QVERIFY(!Blowfish(QByteArrayLiteral("Kv7mpR2mQx9wLt4e")).isWeak());
}

// Runs the slots without a GUI application; the moc include supplies the Q_OBJECT code for a class
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBlowfish)
#include "tst_blowfish.moc"
