/*
 * Tests how image bytes are decoded, measured, loaded from a file and downscaled. JPEG, PNG and
 * BMP must decode to opaque RGB32 at their declared size, and a JPEG may be reduced by an
 * eighth-step scale when a minimum width is given. Empty, unreadable, header-truncated and
 * oversized input is refused with a message naming the reason. Alpha is laid onto white, and
 * downscaling picks the nearest pixel. Test images are built in memory with a black left half and
 * a white right half, so colour checks survive lossy JPEG encoding.
 */
#include "core/reading/image/ImageDecoder.h"
#include "support/SheetSynth.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;
using namespace corvela::reading;

namespace {

// Black on the left half, white on the right.
QImage halfBlack(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The temporary QPainter is destroyed at the end of this statement, so painting has finished
    // before the image is returned.
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::black);
    return image;
}

QByteArray jpeg(int width, int height)
{
    // Quality 95 keeps both halves far enough from mid grey for the thresholds in decodes.
    return corvela::test::encodeImage(halfBlack(width, height), "JPG", 95);
}

// A JPEG whose frame header claims another size; the scan data is left as it was.
QByteArray jpegClaiming(int width, int height)
{
    // Starts from a real 64×48 file. After the SOF0 marker come a two-byte length and a one-byte
    // precision, then the height and the width as big-endian 16-bit values, hence the offsets 5 to
    // 8. An empty array is returned if the marker is missing.
    QByteArray bytes = jpeg(64, 48);
    const qsizetype sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (sof < 0)
        return {};
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height & 0xff);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width & 0xff);
    return bytes;
}

// Transparent throughout but for one opaque red pixel and one half-transparent black one.
QByteArray pngWithAlpha()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Pixels (2,3) and (5,5) are the ones pngAlphaLiesOnWhite checks.
    image.setPixel(2, 3, qRgba(255, 0, 0, 255));
    image.setPixel(5, 5, qRgba(0, 0, 0, 128));
    return corvela::test::encodeImage(image, "PNG");
}

} // namespace

class TestImageDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void refuses_data();
    void refuses();
    void pngAlphaLiesOnWhite();
    void loadsFile();
    void downscale_data();
    void downscale();
    void downscaleTakesNearestPixel();
};

void TestImageDecoder::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A minWidth of 0 asks for the full size.
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<QSize>("size");

    QTest::newRow("jpeg") << jpeg(64, 48) << 0 << QSize(64, 48);
    QTest::newRow("jpeg, odd size") << jpeg(33, 17) << 0 << QSize(33, 17);
    QTest::newRow("png") << corvela::test::encodeImage(halfBlack(40, 30), "PNG") << 0 << QSize(40, 30);
    QTest::newRow("bmp") << corvela::test::encodeImage(halfBlack(40, 30), "BMP") << 0 << QSize(40, 30);
    // The scan data ends halfway: turbojpeg warns and fills the rest.
    const QByteArray whole = jpeg(640, 480);
    QTest::newRow("jpeg cut in half") << whole.left(whole.size() / 2) << 0 << QSize(640, 480);
    // A sheet to be read at 700 wide: 3/8 of 2480 is the least eighth that keeps 700.
    QTest::newRow("jpeg at a reduced scale") << jpeg(2480, 100) << 700 << QSize(930, 38);
    // Already narrower than 700, so no reduction is applied.
    QTest::newRow("jpeg narrower than asked") << jpeg(600, 40) << 700 << QSize(600, 40);
    QTest::newRow("png always whole")
        << corvela::test::encodeImage(halfBlack(2480, 30), "PNG") << 700 << QSize(2480, 30);
}

void TestImageDecoder::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, minWidth);
    QFETCH(QSize, size);

    const Result<QImage> image = decodeImage(bytes, minWidth);
    QVERIFY2(image.ok(), qPrintable(image.error()));
    QCOMPARE(image.value().size(), size);
    // Only full-size decodes are compared with the header size, since a reduced decode is smaller
    // than the size the header declares.
    if (minWidth == 0)
        QCOMPARE(declaredSize(bytes), size);
    QCOMPARE(image.value().format(), QImage::Format_RGB32);
    // The black half stays dark and the white half light, wherever the file came from.
    const QRgb left = image.value().pixel(2, 2);
    const QRgb right = image.value().pixel(size.width() - 3, 2);
    QVERIFY(qGray(left) < 40);
    QVERIFY(qGray(right) > 215);
    QCOMPARE(qAlpha(left), 255);
}

void TestImageDecoder::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");

    // Each says value is a fragment that must appear in the returned message.
    QTest::newRow("zero bytes") << QByteArray() << QStringLiteral("vazia");
    QTest::newRow("garbage") << test::pseudoRandomBytes(4096, 7) << QStringLiteral("ilegível");
    QTest::newRow("jpeg signature only") << QByteArray("\xff\xd8\xff", 3) << QStringLiteral("ilegível");
    QTest::newRow("jpeg cut in its header") << jpeg(64, 48).left(40) << QStringLiteral("ilegível");
    QTest::newRow("png cut in its header")
        << corvela::test::encodeImage(halfBlack(40, 30), "PNG").left(20) << QStringLiteral("ilegível");
    // Refused from the header alone: the pixels would take 1.6 GB.
    QTest::newRow("jpeg claiming 20000 x 20000")
        << jpegClaiming(20000, 20000) << QStringLiteral("grande demais");
    QTest::newRow("ppm claiming 20000 x 20000")
        << QByteArray("P6\n20000 20000\n255\n") + QByteArray(64, '\0') << QStringLiteral("grande demais");
}

void TestImageDecoder::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);

    // Called without a minimum width.
    const Result<QImage> image = decodeImage(bytes);
    QVERIFY(!image.ok());
    QVERIFY2(image.error().contains(says), qPrintable(image.error()));
}

void TestImageDecoder::pngAlphaLiesOnWhite()
{
    const Result<QImage> image = decodeImage(pngWithAlpha());
    QVERIFY2(image.ok(), qPrintable(image.error()));
    QCOMPARE(image.value().format(), QImage::Format_RGB32);
    // A fully transparent pixel comes out pure white, and the opaque red pixel comes out
    // unchanged.
    QCOMPARE(image.value().pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(image.value().pixel(2, 3), qRgb(255, 0, 0));
    // Half-transparent black over white is mid grey.
    QVERIFY(qAbs(qGray(image.value().pixel(5, 5)) - 127) <= 2);
}

void TestImageDecoder::loadsFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("folha.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpeg(64, 48));
    file.close();
    const Result<QImage> image = loadImageFile(path);
    QVERIFY2(image.ok(), qPrintable(image.error()));
    QCOMPARE(image.value().size(), QSize(64, 48));
    // A path that does not exist must give a not-ok result.
    QVERIFY(!loadImageFile(dir.filePath(QStringLiteral("nenhuma.jpg"))).ok());
}

void TestImageDecoder::downscale_data()
{
    // The expected height is height × maxWidth / width, rounded half to even.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QSize>("expected");

    // 3508 x 700 / 2480 = 990.16.
    QTest::newRow("A4 at 300 dpi") << QSize(2480, 3508) << 700 << QSize(700, 990);
    QTest::newRow("narrower than the maximum") << QSize(600, 800) << 700 << QSize(600, 800);
    QTest::newRow("exactly the maximum") << QSize(700, 990) << 700 << QSize(700, 990);
    // 1001 / 2 = 500.5 goes to the even neighbour.
    QTest::newRow("half a pixel, even below") << QSize(1400, 1001) << 700 << QSize(700, 500);
    // 1003 / 2 = 501.5, which rounds to 502.
    QTest::newRow("half a pixel, even above") << QSize(1400, 1003) << 700 << QSize(700, 502);
}

void TestImageDecoder::downscale()
{
    QFETCH(QSize, size);
    QFETCH(int, maxWidth);
    QFETCH(QSize, expected);

    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage scaled = downscaleNearest(image, maxWidth);
    QCOMPARE(scaled.size(), expected);
    QCOMPARE(scaled.format(), QImage::Format_RGB32);
    if (expected == size)
        QCOMPARE(scaled.cacheKey(), image.cacheKey());
}

void TestImageDecoder::downscaleTakesNearestPixel()
{
    // One-pixel stripes of two colours: any filter would mix them.
    QImage image(2480, 40, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = x % 2 ? qRgb(200, 10, 10) : qRgb(10, 10, 200);
    }
    // 2480 down to 700 is not a whole ratio, so output pixels fall on both stripe colours. Each
    // one must match a source colour exactly.
    const QImage scaled = downscaleNearest(image, 700);
    for (int y = 0; y < scaled.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < scaled.width(); ++x)
            QVERIFY(line[x] == qRgb(200, 10, 10) || line[x] == qRgb(10, 10, 200));
    }
}

QTEST_GUILESS_MAIN(TestImageDecoder)
#include "tst_imagedecoder.moc"
