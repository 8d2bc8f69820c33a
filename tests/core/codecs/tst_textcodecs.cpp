/*
 * Checks four text codecs against fixed answers and damaged input. rc4 turns a QString into
 * lower-case hex and back, base64 encodes and decodes bytes in the standard alphabet, and zlib
 * compresses and decompresses streams. foldToAscii maps accented and typographic characters to
 * plain ones. Each decoding call returns a result that is false on bad input, and the data rows
 * drive both the known answers and the rejections.
 */
#include "core/codecs/AsciiFold.h"
#include "core/codecs/Base64.h"
#include "core/codecs/Rc4.h"
#include "core/codecs/Zlib.h"
#include "support/TestFiles.h"

#include <QTest>

using namespace corvela;

class TestTextCodecs : public QObject
{
    Q_OBJECT

private slots:
    void rc4KnownAnswers_data();
    void rc4KnownAnswers();
    void rc4RoundTrip_data();
    void rc4RoundTrip();
    void rc4RejectsBadInput_data();
    void rc4RejectsBadInput();

    void base64KnownAnswers_data();
    void base64KnownAnswers();
    void base64Rejects_data();
    void base64Rejects();

    void zlibKnownHeaderAndRoundTrip_data();
    void zlibKnownHeaderAndRoundTrip();
    void zlibRejectsDamagedStreams_data();
    void zlibRejectsDamagedStreams();

    void fold_data();
    void fold();
};

void TestTextCodecs::rc4KnownAnswers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hex");
    // Known-answer rows: key and text are ASCII, so each pair of hex digits stands for one
    // character of the text.
    QTest::newRow("Key") << "Key"
                         << "Plaintext"
                         << "bbf316e8d940af0ad3";
    QTest::newRow("Wiki") << "Wiki"
                          << "pedia"
                          << "1021bf0420";
    QTest::newRow("Secret") << "Secret"
                            << "Attack at dawn"
                            << "45a01f645fc35b383552544b9bf5";
}

void TestTextCodecs::rc4KnownAnswers()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, hex);
    auto encrypted = rc4::encrypt(text, key);
    QVERIFY(encrypted);
    QCOMPARE(encrypted.value(), hex);
    // decrypt is fed upper-case hex, so it must accept either case, while encrypt writes lower
    // case.
    auto decrypted = rc4::decrypt(hex.toUpper(), key);
    QVERIFY(decrypted);
    QCOMPARE(decrypted.value(), text);
}

void TestTextCodecs::rc4RoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // Accented letters and the dash take more than one UTF-8 byte each, which the size check below
    // counts.
    QTest::newRow("accents") << QStringLiteral("João D'Ávila — ç");
    QTest::newRow("lines") << QStringLiteral("servidor\r\nbanco\r\nusuario\r\nsenha\r\n");
    QTest::newRow("long") << QString(5000, u'z');
}

void TestTextCodecs::rc4RoundTrip()
{
    QFETCH(QString, text);
    auto hex = rc4::encrypt(text, QStringLiteral("c7Rk2x"));
    QVERIFY(hex);
    QCOMPARE(hex.value(), hex.value().toLower());
    // Encryption works on the UTF-8 bytes and writes two hex digits for each byte, so 'ç', two
    // UTF-8 bytes, adds four digits.
    QCOMPARE(hex.value().size(), text.toUtf8().size() * 2);
    auto back = rc4::decrypt(hex.value(), QStringLiteral("c7Rk2x"));
    QVERIFY(back);
    QCOMPARE(back.value(), text);
}

void TestTextCodecs::rc4RejectsBadInput_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("key");
    // Three hex digits cannot make whole bytes.
    QTest::newRow("odd length") << "abc"
                                << "k";
    QTest::newRow("not hexadecimal") << "zz"
                                     << "k";
    // A space between the digits is not skipped.
    QTest::newRow("blank inside") << "ab cd"
                                  << "k";
    // An empty key is refused by decrypt.
    QTest::newRow("empty key") << "abcd"
                               << "";
}

void TestTextCodecs::rc4RejectsBadInput()
{
    QFETCH(QString, hex);
    QFETCH(QString, key);
    QVERIFY(!rc4::decrypt(hex, key));
    // encrypt with an empty key must fail too; this is checked again in every row.
    QVERIFY(!rc4::encrypt(QStringLiteral("x"), QString()));
}

void TestTextCodecs::base64KnownAnswers_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // One, two and three input bytes each make one group of four, with two, one and no '=' fill.
    QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
    QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    // These three bytes give the last two alphabet characters, '+' and '/', twice each.
    QTest::newRow("high bytes") << QByteArray("\xfb\xff\xbf", 3) << QByteArray("+/+/");
}

void TestTextCodecs::base64KnownAnswers()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, encoded);
    QCOMPARE(base64::encode(plain), encoded);
    auto decoded = base64::decode(encoded);
    QVERIFY(decoded);
    QCOMPARE(decoded.value(), plain);
    // Mail encoders break lines; the decoder reads through the breaks.
    auto wrapped = base64::decode(QByteArray("Zm9v\r\nYmFy\n"));
    QVERIFY(wrapped);
    QCOMPARE(wrapped.value(), QByteArray("foobar"));
}

void TestTextCodecs::base64Rejects_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("foreign character") << QByteArray("Zm9v!mFy");
    // Three characters do not make a whole group of four.
    QTest::newRow("short group") << QByteArray("Zg=");
    // '=' fill may only end the text.
    QTest::newRow("fill in the middle") << QByteArray("Zg==Zm9v");
    // '-' and '_' belong to the URL-safe alphabet, not to the standard one.
    QTest::newRow("url alphabet") << QByteArray("-_-_");
}

void TestTextCodecs::base64Rejects()
{
    QFETCH(QByteArray, text);
    QVERIFY(!base64::decode(text));
}

void TestTextCodecs::zlibKnownHeaderAndRoundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    // Even empty input yields the two-byte header checked below.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbb");
    // 307,200 pseudo-random bytes.
    QTest::newRow("random 300 KB") << test::pseudoRandomBytes(300 * 1024, 7);
}

void TestTextCodecs::zlibKnownHeaderAndRoundTrip()
{
    QFETCH(QByteArray, data);
    const QByteArray coded = zlib::compress(data);
    // 78 DA: deflate with a 32 KiB window at the maximum level.
    QCOMPARE(coded.left(2), QByteArray("\x78\xDA"));
    auto back = zlib::decompress(coded);
    QVERIFY(back);
    QCOMPARE(back.value(), data);
}

void TestTextCodecs::zlibRejectsDamagedStreams_data()
{
    QTest::addColumn<QByteArray>("data");
    // 2,000 bytes: 1,000 'q' followed by 1,000 pseudo-random bytes.
    const QByteArray good = zlib::compress(QByteArray(1000, 'q') + test::pseudoRandomBytes(1000, 3));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << good.left(good.size() / 2);
    // Drops the last four bytes, the Adler-32 trailer of a zlib stream.
    QTest::newRow("no checksum") << good.left(good.size() - 4);
    QByteArray flipped = good;
    // Flips bit 0x40 of the second-to-last byte, inside that trailer, so only the checksum
    // disagrees.
    flipped[good.size() - 2] = char(flipped[good.size() - 2] ^ 0x40);
    QTest::newRow("bad checksum") << flipped;
    // Plain text, with no zlib header.
    QTest::newRow("not zlib") << QByteArray("plain text, not a stream");
}

void TestTextCodecs::zlibRejectsDamagedStreams()
{
    QFETCH(QByteArray, data);
    QVERIFY(!zlib::decompress(data));
}

void TestTextCodecs::fold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    // Both the straight apostrophe here and the curly one below become U+00B4, not an ASCII quote.
    QTest::newRow("name with apostrophe")
        << QStringLiteral("João D'Ávila") << QStringLiteral("Joao D\u00B4Avila");
    // Leading and trailing spaces are trimmed.
    QTest::newRow("trimmed, cedilla") << QStringLiteral("  Conceição ") << QStringLiteral("Conceicao");
    QTest::newRow("capitals") << QStringLiteral("ÂNGELA ÜRSULA ÇÃO") << QStringLiteral("ANGELA URSULA CAO");
    // The ordinal signs ª and º fold to a and o.
    QTest::newRow("ordinal") << QStringLiteral("1ª série 2º") << QStringLiteral("1a serie 2o");
    // Curly double quotes become '"' and the en dash becomes '-'.
    QTest::newRow("typographic") << QStringLiteral("“Ana” – O’Neil")
                                 << QStringLiteral("\"Ana\" - O\u00B4Neil");
    // Characters with no plain twin, such as ß and €, become '?'.
    QTest::newRow("no twin") << QStringLiteral("Straße €") << QStringLiteral("Stra?e ?");
    // The emoji takes two UTF-16 units but becomes a single '?', so four units in give three
    // characters out.
    QTest::newRow("beyond the basic plane") << QStringLiteral("a😀b") << QStringLiteral("a?b");
    // Text already in ASCII comes back unchanged.
    QTest::newRow("plain ascii untouched")
        << QStringLiteral("Rua 7, n. 10 - B") << QStringLiteral("Rua 7, n. 10 - B");
}

void TestTextCodecs::fold()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(foldToAscii(text), folded);
}

QTEST_GUILESS_MAIN(TestTextCodecs)
#include "tst_textcodecs.moc"
