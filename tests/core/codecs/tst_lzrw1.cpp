/*
 * Exercises the lzrw1 piece codec, the PMCS10 container that frames its pieces, and
 * EmbeddedFileHolder, which unpacks a container into a temporary file. Hand-built pieces and
 * containers pin the byte format: prefixHash picks the slot for a three-byte prefix, compressPiece
 * and decompressPiece turn one piece into bytes and back, and writeEmbedded and readEmbedded split
 * data into pieces of kPiece bytes and join them again. initTestCase must run first: it points
 * TMPDIR at a private folder, so the ~fs files that the holder tests create, block, and expect to
 * vanish live only there.
 */
#include "core/codecs/EmbeddedFile.h"
#include "core/codecs/EmbeddedFileHolder.h"
#include "core/codecs/Lzrw1.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace corvela;

namespace {

// Most source bytes one piece holds; the container splits its input at this size, so 100000 bytes
// make four pieces (3 × 32783 = 98349).
const qsizetype kPiece = 32783;

// Four little-endian bytes, the byte order the container uses for its total and for every chunk
// length.
QByteArray int32le(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A container built by hand, with the total worked out from the chunks unless one is forced.
QByteArray container(const QList<QByteArray>& chunks, std::optional<qint32> total = {})
{
    QByteArray body;
    for (const QByteArray& chunk : chunks)
        body += int32le(qint32(chunk.size())) + chunk;
    // Layout is the signature, a little-endian total of the body's bytes, then each chunk behind
    // its own 4-byte length; one 3-byte chunk gives a default total of 4 + 3 = 7.
    return "PMCS10" + int32le(total.value_or(qint32(body.size()))) + body;
}

// The chunks of a well-formed container, checking its total on the way.
QList<QByteArray> chunksOf(const QByteArray& data)
{
    QList<QByteArray> chunks;
    // Chunks begin at offset 10, after the 6-byte signature and the 4-byte total that is read back
    // at offset 6.
    qsizetype at = 10;
    qint64 sum = 0;
    while (at < data.size()) {
        const qint32 length = qFromLittleEndian<qint32>(data.constData() + at);
        chunks.append(data.mid(at + 4, length));
        sum += 4 + length;
        at += 4 + length;
    }
    // A total that disagrees with the chunks empties the list, so the caller's chunk-count
    // comparison fails.
    if (sum != qFromLittleEndian<qint32>(data.constData() + 6))
        chunks.clear();
    return chunks;
}

} // namespace

class TstLzrw1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void hashOfPrefixes_data();
    void hashOfPrefixes();
    void decodesHandBuiltPieces_data();
    void decodesHandBuiltPieces();
    void encodesHandComputedPieces_data();
    void encodesHandComputedPieces();
    void choosesStoredOnlyWhenCodingDoesNotPay_data();
    void choosesStoredOnlyWhenCodingDoesNotPay();
    void roundTripsThroughContainer_data();
    void roundTripsThroughContainer();
    void rejectsCorruptContainers_data();
    void rejectsCorruptContainers();

    void holderWritesTempFileAndRemovesIt();
    void holderTakesFirstFreeCounter();
    void holderReportsCorruptContainer();
    void storesExistingFile();
    void storeOfMissingFileNamesHolderAndFile();

private:
    // Owns the private temporary folder for the whole run; it must outlive every test because
    // TMPDIR points into it.
    std::unique_ptr<QTemporaryDir> m_temp;
};

void TstLzrw1::initTestCase()
{
    // Keep the ~fs files of these tests apart from everything else in the temporary folder.
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // Set before any holder exists, so QDir::tempPath(), which reads TMPDIR on Unix, sends every
    // ~fs file here; comparing canonical paths confirms the override took effect even through
    // symlinks.
    qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
    QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(m_temp->path()).canonicalPath());
}

void TstLzrw1::hashOfPrefixes_data()
{
    QTest::addColumn<int>("b0");
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("b2");
    QTest::addColumn<int>("hash");

    // ((((b0*16)^b1)*16)^b2) * 40543 / 16 mod 4096, worked out by hand.
    QTest::newRow("zeros") << 0 << 0 << 0 << 0;
    // 1 × 40543 = 40543, divided by 16 gives 2533, already below 4096.
    QTest::newRow("0 0 1") << 0 << 0 << 1 << 2533;
    // The prefix is ((16 xor 2) × 16) xor 3 = 291; 291 × 40543 / 16 = 737375, and 737375 mod 4096
    // = 95.
    QTest::newRow("1 2 3") << 1 << 2 << 3 << 95;
    QTest::newRow("abc") << int('a') << int('b') << int('c') << 2749;
    // The prefix is 61455 and 61455 × 40543 = 2491570065, past 2^31; 1401 follows from that exact
    // product, so the hash must not let it overflow a signed 32-bit value.
    QTest::newRow("product above 2^31") << 255 << 255 << 255 << 1401;
}

void TstLzrw1::hashOfPrefixes()
{
    QFETCH(int, b0);
    QFETCH(int, b1);
    QFETCH(int, b2);
    QFETCH(int, hash);
    QCOMPARE(int(lzrw1::prefixHash(uchar(b0), uchar(b1), uchar(b2))), hash);
}

void TstLzrw1::decodesHandBuiltPieces_data()
{
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<QByteArray>("text");

    // A piece opens with a flag byte, 0x80 for text stored as is and 0x40 for items under 16-bit
    // control words whose bits, most significant first, mark each item literal (0) or copy/run
    // (1). A copy word holds the offset in its upper 12 bits and the length minus 3 in its lower
    // 4, so 0x001f is offset 1, length 18; a run is a zero word, then count minus 16, then the
    // byte.
    QTest::newRow("stored") << QByteArray::fromHex("806869") << QByteArray("hi");
    // Items: 'a' 'b' 'c', copy offset 3 length 6 (0x0033), run of 20 'z' (00 00 04 7a), '!'.
    // Control bits 000110 -> 0x1800.
    QTest::newRow("literals, copy and run") << QByteArray::fromHex("40180061626300330000047a21")
                                            << QByteArray("abcabcabc" + QByteArray(20, 'z') + "!");
    // 'x', then copy offset 1 length 18 (0x001f) reading what it writes.
    QTest::newRow("overlapping copy") << QByteArray::fromHex("40400078001f") << QByteArray(19, 'x');
    // Sixteen literals fill the first group; the second group (0x4000) holds 'q' and a copy
    // 17 back of length 3 (0x0110).
    QTest::newRow("second group") << QByteArray(QByteArray::fromHex("400000") + "abcdefghijklmnop" +
                                                QByteArray::fromHex("4000710110"))
                                  << QByteArray("abcdefghijklmnopqabc");
    // Count field 0x0fff: the longest run the format can say, 4095 + 16.
    QTest::newRow("longest run") << QByteArray::fromHex("408000000fff2e") << QByteArray(4111, '.');
}

void TstLzrw1::decodesHandBuiltPieces()
{
    QFETCH(QByteArray, piece);
    QFETCH(QByteArray, text);
    // decompressPiece takes one piece with no container framing, so these rows test the item
    // formats alone.
    const Result<QByteArray> decoded = lzrw1::decompressPiece(piece);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
    QCOMPARE(decoded.value(), text);
}

void TstLzrw1::encodesHandComputedPieces_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("piece");

    // Coded it would take flag + control word: more than the source, so stored.
    QTest::newRow("empty") << QByteArray() << QByteArray::fromHex("80");
    // Coded, "ab" would need flag, control word and two literals, five bytes against three stored.
    QTest::newRow("two bytes") << QByteArray("ab") << QByteArray::fromHex("806162");
    // One run item: 0x00, count-16 = 0x0004, the byte.
    QTest::newRow("20 identical bytes") << QByteArray(20, 'a') << QByteArray::fromHex("40800000000461");
    // Three literals, then "abc" hashes to the slot of position 0: copy offset 3 length 6.
    QTest::newRow("repeated prefix") << QByteArray("abcabcabc") << QByteArray::fromHex("4010006162630033");
    // The copy is the seventeenth item and opens a second control word (0x8000).
    QTest::newRow("copy in second group")
        << QByteArray("abcdefghijklmnopabcdefghijklmnop")
        << QByteArray(QByteArray::fromHex("400000") + "abcdefghijklmnop" + QByteArray::fromHex("8000010d"));
}

void TstLzrw1::encodesHandComputedPieces()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, piece);
    // Hex with spaced bytes makes a failing comparison show which byte differs.
    QCOMPARE(lzrw1::compressPiece(source).toHex(' '), piece.toHex(' '));
}

void TstLzrw1::choosesStoredOnlyWhenCodingDoesNotPay_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("stored");

    QTest::newRow("text") << test::sampleText(300) << false;
    // A whole piece of zeros codes as a few long runs, far below a quarter of the source.
    QTest::newRow("long run") << QByteArray(kPiece, '\0') << false;
    // Random bytes find few matches, so the stored form is expected to be the smaller one.
    QTest::newRow("random") << test::pseudoRandomBytes(5000, 7) << true;
    QTest::newRow("random, full piece") << test::pseudoRandomBytes(int(kPiece), 8) << true;
}

void TstLzrw1::choosesStoredOnlyWhenCodingDoesNotPay()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, stored);
    const QByteArray piece = lzrw1::compressPiece(source);
    if (stored) {
        // A stored piece is the 0x80 flag followed by the source unchanged.
        QCOMPARE(piece, '\x80' + source);
    } else {
        QCOMPARE(piece.at(0), '\x40');
        // A coded piece starts with 0x40 and, for these redundant inputs, must come to under a
        // quarter of the source size.
        QVERIFY2(piece.size() < source.size() / 4, qPrintable(QString::number(piece.size())));
    }
}

void TstLzrw1::roundTripsThroughContainer_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("pieces");

    QByteArray mixed = test::sampleText(1000) + QByteArray(5000, 'r') + test::pseudoRandomBytes(40000, 3);
    mixed += QByteArray(17, 's') + test::sampleText(200) + QByteArray(4096, 't');
    // Built longer than needed, then cut so the row spans exactly four pieces.
    mixed = mixed.left(100000);
    QCOMPARE(mixed.size(), 100000);
    const QByteArray fullPiece = test::sampleText(1000).left(kPiece);
    QCOMPARE(fullPiece.size(), kPiece);

    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("one byte") << QByteArray("x") << 1;
    QTest::newRow("20 identical bytes") << QByteArray(20, '\x07') << 1;
    // Runs of 15, 16, 4095, 4096 and 8191 bytes straddle the 16-byte minimum and the 4111-byte
    // maximum that one run item can say.
    QTest::newRow("runs around the limits")
        << QByteArray(QByteArray(15, 'a') + QByteArray(16, 'b') + QByteArray(4095, 'c') +
                      QByteArray(4096, 'd') + QByteArray(8191, 'e'))
        << 1;
    QTest::newRow("text") << test::sampleText(300) << 1;
    QTest::newRow("random") << test::pseudoRandomBytes(1000, 1) << 1;
    QTest::newRow("exactly one piece") << fullPiece << 1;
    // One byte over kPiece needs a second piece that holds that single byte.
    QTest::newRow("one byte over a piece") << test::pseudoRandomBytes(int(kPiece) + 1, 2) << 2;
    QTest::newRow("mixed, 100000 bytes") << mixed << 4;
}

void TstLzrw1::roundTripsThroughContainer()
{
    QFETCH(QByteArray, data);
    QFETCH(int, pieces);

    const QByteArray packed = writeEmbedded(data);
    QVERIFY(packed.startsWith("PMCS10"));
    const QList<QByteArray> chunks = chunksOf(packed);
    QCOMPARE(chunks.size(), pieces);
    // Each chunk must decode on its own to its kPiece-byte slice of the input.
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const Result<QByteArray> piece = lzrw1::decompressPiece(chunks[i]);
        QVERIFY2(piece.ok(), qPrintable(piece.error()));
        QCOMPARE(piece.value(), data.mid(i * kPiece, kPiece));
    }

    // readEmbedded checks the framing and joins the decoded pieces back into the original data.
    const Result<QByteArray> unpacked = readEmbedded(packed);
    QVERIFY2(unpacked.ok(), qPrintable(unpacked.error()));
    QCOMPARE(unpacked.value(), data);
}

void TstLzrw1::rejectsCorruptContainers_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    // Only signature faults give the wrong-type message; every later fault gives the corrupt one.
    const QString wrongType = QStringLiteral("Wrong file type");
    const QString corrupt = QStringLiteral("File is corrupt.");
    const QByteArray good = QByteArray::fromHex("806869");
    const QByteArray sixteenLiterals = QByteArray::fromHex("400000") + "abcdefghijklmnop";
    // Control word 0xff00 marks eight runs of 4111 bytes each, 32888 bytes in all, past the 32783
    // a piece may hold.
    QByteArray eightLongestRuns = QByteArray::fromHex("40ff00");
    for (int i = 0; i < 8; ++i)
        eightLongestRuns += QByteArray::fromHex("000fff41");

    QTest::newRow("empty") << QByteArray() << wrongType;
    QTest::newRow("short signature") << QByteArray("PMC") << wrongType;
    // A signature that differs only in its last character is still the wrong type.
    QTest::newRow("other signature") << QByteArray("PMCS11" + int32le(0)) << wrongType;
    // Only two of the four total bytes are present.
    QTest::newRow("no total") << QByteArray("PMCS10\x00\x00", 8) << corrupt;
    // The single chunk takes 4 + 3 = 7 body bytes, so totals of 8 and 6 both disagree with it.
    QTest::newRow("total too large") << container({good}, 8) << corrupt;
    QTest::newRow("total too small") << container({good}, 6) << corrupt;
    QTest::newRow("negative total") << container({good}, -7) << corrupt;
    // The total promises four bytes but no body follows.
    QTest::newRow("total without chunks") << container({}, 4) << corrupt;
    // The total promises two bytes, too few to hold a chunk's 4-byte length.
    QTest::newRow("truncated chunk length")
        << QByteArray("PMCS10" + int32le(2) + QByteArray(2, '\0')) << corrupt;
    QTest::newRow("negative chunk length")
        << QByteArray("PMCS10" + int32le(8) + int32le(-4) + "abcd") << corrupt;
    QTest::newRow("chunk past the end")
        << QByteArray("PMCS10" + int32le(8) + int32le(100) + "abcd") << corrupt;
    // An empty chunk has no room even for the flag byte.
    QTest::newRow("empty chunk") << container({QByteArray()}) << corrupt;
    // 0x41 is neither the stored nor the coded flag.
    QTest::newRow("unknown flag") << container({QByteArray::fromHex("416869")}) << corrupt;
    // A good first chunk does not save a container whose second chunk is bad.
    QTest::newRow("bad second chunk") << container({good, QByteArray::fromHex("00")}) << corrupt;
    // Control 0x8000 makes the first item a copy, 0x0013 is offset 1 length 6, and nothing has
    // been output yet.
    QTest::newRow("copy before the start") << container({QByteArray::fromHex("4080000013")}) << corrupt;
    QTest::newRow("copy past the output") << container({QByteArray::fromHex("40400061"
                                                                            "0020")})
                                          << corrupt;
    // The control word promises a copy or run item, but the piece ends there.
    QTest::newRow("truncated copy") << container({QByteArray::fromHex("40800000")}) << corrupt;
    // The run has its count but not the byte to repeat.
    QTest::newRow("truncated run") << container({QByteArray::fromHex("408000000004")}) << corrupt;
    // After sixteen literals a second control word is due, yet only one of its two bytes is
    // present.
    QTest::newRow("truncated control word") << container({sixteenLiterals + '\x80'}) << corrupt;
    // Stored text one byte longer than kPiece is refused.
    QTest::newRow("stored piece too long") << container({'\x80' + QByteArray(kPiece + 1, 'a')}) << corrupt;
    QTest::newRow("runs too long") << container({eightLongestRuns}) << corrupt;
}

void TstLzrw1::rejectsCorruptContainers()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    const Result<QByteArray> result = readEmbedded(data);
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), message);
}

void TstLzrw1::holderWritesTempFileAndRemovesIt()
{
    const QByteArray data = test::sampleText(2000);
    QString first;
    {
        // Two holders with different names and data check that extractions running side by side
        // get separate files.
        EmbeddedFileHolder holder(QStringLiteral("ModeloRegra"), writeEmbedded(data),
                                  QStringLiteral(".regra"));
        EmbeddedFileHolder other(QStringLiteral("OutroModelo"), writeEmbedded("other"),
                                 QStringLiteral(".regra"));
        const Result<QString> path = holder.extract();
        QVERIFY2(path.ok(), qPrintable(path.error()));
        first = path.value();

        const QFileInfo info(first);
        QCOMPARE(info.dir().canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
        // Names are ~fs, two digits from 00 to 59, a counter, then the suffix given to the holder.
        QVERIFY2(QRegularExpression(QStringLiteral("^~fs[0-5][0-9][0-9]+\\.regra$"))
                     .match(info.fileName())
                     .hasMatch(),
                 qPrintable(info.fileName()));
        QFile file(first);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), data);
        // A second extract() returns the same path instead of writing another file.
        QCOMPARE(holder.extract().value(), first);

        const Result<QString> second = other.extract();
        QVERIFY2(second.ok(), qPrintable(second.error()));
        // Both files exist together while both holders are alive.
        QVERIFY(second.value() != first);
        QVERIFY(QFile::exists(first));
        QVERIFY(QFile::exists(second.value()));
    }
    // Leaving the scope destroys both holders, and with them their files: no ~fs file remains.
    QVERIFY(!QFile::exists(first));
    QVERIFY(QDir(QDir::tempPath()).entryList({QStringLiteral("~fs*")}, QDir::Files | QDir::Hidden).isEmpty());
}

void TstLzrw1::holderTakesFirstFreeCounter()
{
    // Counter 0 taken for every second, so whenever extract() runs it must settle on 1.
    const QDir temp(QDir::tempPath());
    QStringList taken;
    for (int second = 0; second < 60; ++second) {
        // Second as two digits, then counter 0, so second 7 gives ~fs070.regra; QFile closes each
        // at the end of the loop body, leaving empty files behind.
        taken << temp.filePath(QStringLiteral("~fs%1%2.regra").arg(second, 2, 10, QLatin1Char('0')).arg(0));
        QFile file(taken.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    {
        EmbeddedFileHolder holder(QStringLiteral("ModeloRegra"), writeEmbedded("x"),
                                  QStringLiteral(".regra"));
        const Result<QString> path = holder.extract();
        QVERIFY2(path.ok(), qPrintable(path.error()));
        // With counter 0 blocked for every second, the name must carry counter 1.
        QVERIFY2(QRegularExpression(QStringLiteral("^~fs[0-5][0-9]1\\.regra$"))
                     .match(QFileInfo(path.value()).fileName())
                     .hasMatch(),
                 qPrintable(path.value()));
    }
    // The blockers must survive the holder and are then removed, so later tests find no ~fs files
    // but their own.
    for (const QString& path : taken) {
        QVERIFY(QFile::exists(path));
        QFile::remove(path);
    }
}

void TstLzrw1::holderReportsCorruptContainer()
{
    QByteArray data = writeEmbedded(test::sampleText(50));
    // Dropping the last byte leaves the body shorter than its total, so extraction fails and
    // leaves no temporary file.
    data.chop(1);
    EmbeddedFileHolder holder(QStringLiteral("ModeloRegra"), data, QStringLiteral(".regra"));
    const Result<QString> path = holder.extract();
    QVERIFY(!path.ok());
    QCOMPARE(path.error(), QStringLiteral("File is corrupt."));
    QVERIFY(QDir(QDir::tempPath()).entryList({QStringLiteral("~fs*")}, QDir::Files | QDir::Hidden).isEmpty());
}

void TstLzrw1::storesExistingFile()
{
    const QByteArray data = test::sampleText(3000);
    const QString path = QDir(m_temp->path()).filePath(QStringLiteral("modelo.regra"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    // storeEmbeddedFile reads the file at path and packs it; the repeated text comes out smaller,
    // and readEmbedded gives back the same bytes.
    const Result<QByteArray> packed = storeEmbeddedFile(QStringLiteral("ModeloRegra"), path);
    QVERIFY2(packed.ok(), qPrintable(packed.error()));
    QVERIFY(packed.value().size() < data.size());
    const Result<QByteArray> unpacked = readEmbedded(packed.value());
    QVERIFY2(unpacked.ok(), qPrintable(unpacked.error()));
    QCOMPARE(unpacked.value(), data);
    QFile::remove(path);
}

void TstLzrw1::storeOfMissingFileNamesHolderAndFile()
{
    const QString path = QDir(m_temp->path()).filePath(QStringLiteral("gone.regra"));
    const Result<QByteArray> packed = storeEmbeddedFile(QStringLiteral("ModeloRegra"), path);
    QVERIFY(!packed.ok());
    // The error names both the holder and the full path of the missing file.
    QCOMPARE(packed.error(), "ModeloRegra cannot store file: " + path + " (file is missing)");
}

QTEST_GUILESS_MAIN(TstLzrw1)
#include "tst_lzrw1.moc"
