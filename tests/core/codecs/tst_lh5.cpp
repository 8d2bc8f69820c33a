#include "core/codecs/Lh5.h"
#include "core/codecs/Lh5BitWriter.h"
#include "core/codecs/Lh5Huffman.h"
#include "support/TestFiles.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <lha_decoder.h>
#include <limits>

using namespace corvela;

namespace {

const QString kError = QStringLiteral("erro de compressão");

// LHA's own lh5 decoder (lhasa), the independent judge of what our encoder writes.
QByteArray lhasaDecode(QByteArrayView coded, qsizetype size)
{
    struct Source
    {
        QByteArrayView data;
        qsizetype pos = 0;
    } source{coded};
    auto read = [](void* buffer, size_t length, void* user) -> size_t {
        auto* from = static_cast<Source*>(user);
        // Small pieces so the decoder has to come back for more in the middle of codes.
        const size_t count = std::min({length, size_t(from->data.size() - from->pos), size_t(997)});
        std::memcpy(buffer, from->data.data() + from->pos, count);
        from->pos += qsizetype(count);
        return count;
    };
    LHADecoder* decoder =
        lha_decoder_new(lha_decoder_for_name(const_cast<char*>("-lh5-")), read, &source, size_t(size));
    QByteArray out(size, '\0');
    qsizetype done = 0;
    while (done < size) {
        const size_t got =
            lha_decoder_read(decoder, reinterpret_cast<uint8_t*>(out.data()) + done, size_t(size - done));
        if (got == 0)
            break;
        done += qsizetype(got);
    }
    lha_decoder_free(decoder);
    out.truncate(done);
    return out;
}

// A stream written bit by bit, most significant first, e.g. "0000000000000001 10100"; spaces are
// only for reading.
QByteArray bits(const char* pattern)
{
    QByteArray out;
    int count = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p == ' ')
            continue;
        if (count % 8 == 0)
            out.append('\0');
        if (*p == '1')
            out[out.size() - 1] = char(out.back() | (0x80 >> (count % 8)));
        ++count;
    }
    return out;
}

// Incompressible stretches, text, runs and repeats, some from beyond the 8 KiB window: several
// blocks of 65535 items and every kind of item.
QByteArray mixedBytes()
{
    const QByteArray noise = test::pseudoRandomBytes(64 * 1024, 99);
    const QByteArray text = test::sampleText(40);
    QByteArray out;
    for (int round = 0; out.size() < 200 * 1024; ++round) {
        out += noise.mid(round * 6007 % (noise.size() - 6000), 6000);
        out += text.mid(round * 13 % text.size());
        out += QByteArray(300 + round, char(round));
        out += out.mid(out.size() - 10000, 500);
        out += out.mid(out.size() - 8000, 600);
    }
    out.truncate(200 * 1024);
    return out;
}

// Random bytes from an alphabet whose values leave gaps of 1, 2, 3, 18, 19 and 20 unused codes:
// every way the C length list can code a run of zeros.
QByteArray gappedBytes()
{
    QByteArray alphabet;
    int value = 0;
    for (int gap : {1, 2, 3, 18, 19, 20, 0}) {
        alphabet += char(value);
        alphabet += char(value + 1);
        value += 2 + gap;
    }
    QByteArray out;
    for (char c : test::pseudoRandomBytes(20000, 3))
        out += alphabet[uchar(c) % alphabet.size()];
    return out;
}

// Two symbols in the C tree: 'a' (code 0) and "match of 256" (code 1); the P tree is the single
// symbol 0, so a match repeats the previous byte. The items are: 'a', then a match of 256.
const char* const kLiteralThenLongMatch =
    "0000000000000010"     // two items
    "00100 000 000 001 00" // T: four lengths 0,0,1,1 (zero skip of 0 after the third)
    "001"                  // ... symbol 2 (long run of zeros) is "0", symbol 3 (length 1) is "1"
    "111111110"            // C: 510 lengths
    "0 001001101"          // 97 zeros (20 + 77)
    "1"                    // 'a' has length 1
    "0 110000111"          // 411 zeros (20 + 391)
    "1"                    // symbol 509 (match of 256) has length 1
    "0000 0000"            // P: the single symbol 0 (offset 0, distance 1)
    "0 1";                 // 'a', match

// test::sampleText(60) as another LHA implementation codes it: jlha (Debian's jlha-utils), `jlha co5`,
// the data part of the -lh5- entry.
const char* const kJlhaText60 =
    "00b15b75a1c6d4e1bef0063acb4924db6ccf00381e72470812c6a16dc78ea311dd6b5e8cfbfda0000201993d3bd72ce9"
    "826ee69f34c7efbd52894eb9d71ed4cfe3f289d13b513db0ebef44f5aa635cbeb0fd9f96dd9fd6174b1e3ad86d2c79eb"
    "61f4b1e1ad88d2c796b626d8737db0e70b61ce36c39cad8716e1d01da81e281ea81f281fa8202820a8212821b021b5f8"
    "7f0436043604360436043604360436043704370437bf588086e086e086e086e086e086e08700870087008717f2120870"
    "0870087008700870087208720872087208737f69c0872087208720873fe218";

} // namespace

class TstLh5 : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("input");
        const QByteArray window = test::pseudoRandomBytes(8192, 5);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("x");
        QTest::newRow("three bytes") << QByteArray("abc");
        QTest::newRow("300 equal bytes") << QByteArray(300, 'z');
        QTest::newRow("repeated text") << test::sampleText(500);
        QTest::newRow("random 100 KB") << test::pseudoRandomBytes(100 * 1024, 7);
        QTest::newRow("200 KB mix") << mixedBytes();
        QTest::newRow("gapped alphabet") << gappedBytes();
        QTest::newRow("distance 8192, length 256") << window + window.left(256) + window.mid(256, 300);
        // The second block is nothing but matches of 256 at distance 1: one-symbol C and P trees,
        // so its items take no bits at all.
        QTest::newRow("16 MB of zeros") << QByteArray(1 + 256 * 65600, '\0');
        QTest::newRow("all byte values") << [] {
            QByteArray all;
            for (int i = 0; i < 256 * 4; ++i)
                all += char(i * 37 % 256);
            return all;
        }();
    }

    void roundTrip()
    {
        QFETCH(QByteArray, input);
        const QByteArray coded = lh5::encode(input);

        const Result<QByteArray> decoded = lh5::decode(coded, input.size());
        QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
        QCOMPARE(decoded.value(), input);
        QCOMPARE(lhasaDecode(coded, input.size()), input);

        // The stream ends where the data does: asking for one more byte is an error, not a guess.
        const Result<QByteArray> longer = lh5::decode(coded, input.size() + 1);
        QVERIFY(!longer.ok());
        QCOMPARE(longer.error(), kError);
    }

    void usesWholeWindow()
    {
        // A repeat exactly 8192 bytes back saves its 256 bytes; a fresh random tail cannot.
        const QByteArray window = test::pseudoRandomBytes(8192, 11);
        const QByteArray repeated = window + window.left(256);
        const QByteArray fresh = window + test::pseudoRandomBytes(256, 12);
        QVERIFY2(lh5::encode(repeated).size() + 200 < lh5::encode(fresh).size(),
                 qPrintable(QString::number(lh5::encode(repeated).size())));
    }

    void compressesRedundantData()
    {
        const QByteArray text = test::sampleText(2000);
        QVERIFY(lh5::encode(text).size() < text.size() / 4);
        QVERIFY(lh5::encode(QByteArray(1 << 20, '\0')).size() < 4096);
    }

    void limitsCodeLengths()
    {
        // Fibonacci frequencies make the deepest possible tree (29 levels); lh5 allows 16 bits.
        std::array<quint32, 30> frequencies{1, 1};
        for (size_t i = 2; i < frequencies.size(); ++i)
            frequencies[i] = frequencies[i - 1] + frequencies[i - 2];
        std::array<quint8, 30> lengths{};
        lh5::buildLengths(frequencies, lengths);
        quint32 kraft = 0;
        for (size_t i = 0; i < lengths.size(); ++i) {
            QVERIFY(lengths[i] >= 1 && lengths[i] <= 16);
            if (i > 0)
                QVERIFY(lengths[i] <= lengths[i - 1]);
            kraft += 1u << (16 - lengths[i]);
        }
        QCOMPARE(kraft, 1u << 16);

        // Every code, the 16-bit ones past the lookup table included, reads back as its symbol.
        std::array<quint16, 30> codes{};
        lh5::assignCodes(lengths, codes);
        QByteArray stream;
        lh5::BitWriter out(stream);
        for (size_t symbol = 0; symbol < codes.size(); ++symbol)
            out.put(lengths[symbol], codes[symbol]);
        out.finish();
        lh5::DecodeTable table(lh5::DecodeTable::kMaxTableBits);
        QVERIFY(table.build(lengths));
        lh5::BitReader in(stream);
        for (int symbol = 0; symbol < int(codes.size()); ++symbol)
            QCOMPARE(table.decode(in), symbol);
        QVERIFY(!in.overrun());
    }

    void handBuiltStream()
    {
        // Our reading of the tree headers, checked against lhasa on the same hand-made stream.
        const QByteArray coded = bits(kLiteralThenLongMatch);
        const QByteArray expected(257, 'a');
        QCOMPARE(lhasaDecode(coded, expected.size()), expected);
        const Result<QByteArray> decoded = lh5::decode(coded, expected.size());
        QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
        QCOMPARE(decoded.value(), expected);
    }

    void decodesAnotherEncoder()
    {
        const QByteArray expected = test::sampleText(60);
        const Result<QByteArray> decoded = lh5::decode(QByteArray::fromHex(kJlhaText60), expected.size());
        QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
        QCOMPARE(decoded.value(), expected);
    }

    void decodeNothing()
    {
        const Result<QByteArray> decoded = lh5::decode("\xff\x13garbage", 0);
        QVERIFY(decoded.ok());
        QVERIFY(decoded.value().isEmpty());
    }

    void corruptStreams_data()
    {
        QTest::addColumn<QByteArray>("coded");
        QTest::addColumn<qint64>("originalSize");
        const QByteArray text = test::sampleText(300);
        const QByteArray codedText = lh5::encode(text);
        const qint64 textSize = text.size();

        QTest::newRow("no data") << QByteArray() << qint64(10);
        QTest::newRow("truncated to half") << codedText.left(codedText.size() / 2) << textSize;
        QTest::newRow("truncated by one byte") << codedText.chopped(1) << textSize;
        QTest::newRow("truncated inside the header") << codedText.left(3) << textSize;
        QTest::newRow("negative size") << codedText << qint64(-1);
        QTest::newRow("size over 1 GiB") << codedText << (qint64(1) << 30) + 1;
        QTest::newRow("size far too large") << codedText << std::numeric_limits<qint64>::max();
        QTest::newRow("match past the size") << bits(kLiteralThenLongMatch) << qint64(100);

        QTest::newRow("zero block size") << bits("0000000000000000 00000 00000") << qint64(10);
        QTest::newRow("T count over 19") << bits("0000000000000001 10100") << qint64(10);
        QTest::newRow("T single symbol over 18") << bits("0000000000000001 00000 10011") << qint64(10);
        QTest::newRow("T over-subscribed") << bits("0000000000000001 00011 001 001 001 00") << qint64(10);
        QTest::newRow("T incomplete") << bits("0000000000000001 00010 001 010") << qint64(10);
        QTest::newRow("T length 17") << bits("0000000000000001 00010 001 111 1111111111 0") << qint64(10);
        QTest::newRow("C single symbol over 509")
            << bits("0000000000000001 00000 00000 000000000 111111110") << qint64(10);
        // T is the single symbol 3, so each listed C length is 1 and costs no bits.
        QTest::newRow("C count over 510") << bits("0000000000000001 00000 00011 111111111") << qint64(10);
        QTest::newRow("C over-subscribed") << bits("0000000000000001 00000 00011 000000011") << qint64(10);
        QTest::newRow("C incomplete") << bits("0000000000000001 00000 00011 000000001") << qint64(10);
        // T is the single symbol 2: a run of 20 + 511 zeros, past the 510 C lengths.
        QTest::newRow("C zero run past the end")
            << bits("0000000000000001 00000 00010 000000001 111111111") << qint64(10);
        QTest::newRow("P single symbol over 13")
            << bits("0000000000000001 00000 00000 000000000 100000000 0000 1110") << qint64(10);
        QTest::newRow("P count over 14")
            << bits("0000000000000001 00000 00000 000000000 100000000 1111") << qint64(10);
        // C is the single symbol "match of 3" and P the offset 0, with nothing yet to copy.
        QTest::newRow("match before the start")
            << bits("0000000000000001 00000 00000 000000000 100000000 0000 0000") << qint64(3);
    }

    void corruptStreams()
    {
        QFETCH(QByteArray, coded);
        QFETCH(qint64, originalSize);
        const Result<QByteArray> decoded = lh5::decode(coded, originalSize);
        QVERIFY(!decoded.ok());
        QCOMPARE(decoded.error(), kError);
    }

    void flippedBits()
    {
        // Damage in the trees may still decode to something; it must never decode to another size.
        const QByteArray text = test::sampleText(200);
        const QByteArray coded = lh5::encode(text);
        int failures = 0;
        for (int bit = 0; bit < 16 * 8; ++bit) {
            QByteArray damaged = coded;
            damaged[bit / 8] = char(damaged[bit / 8] ^ (0x80 >> (bit % 8)));
            const Result<QByteArray> decoded = lh5::decode(damaged, text.size());
            if (decoded.ok()) {
                QCOMPARE(decoded.value().size(), text.size());
            } else {
                QCOMPARE(decoded.error(), kError);
                ++failures;
            }
        }
        QVERIFY(failures > 0);
    }
};

QTEST_GUILESS_MAIN(TstLh5)
#include "tst_lh5.moc"
