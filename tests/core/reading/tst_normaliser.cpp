/*
 * Tests the sheet-normalising steps of the reading code on synthetic images: settings read from an
 * ini file, margin cutting, quarter turns, the yellow frame, per-channel white stretch, two-level
 * thresholding, QR-based orientation, and abreCartao's failure and open-mode paths. Helpers paint
 * white RGB32 pages, draw the payload's QR code and build a full-size 300 dpi sheet, so each
 * expected pixel can be worked out by hand. Most tests are data-driven: each _data slot declares
 * columns and rows, and the matching slot fetches them in the same order. openModes ties the
 * pieces together, checking that a turn found on the full-size image is applied to the downscaled
 * working image.
 */
#include "core/config/Settings.h"
#include "core/forms/QrSymbol.h"
#include "core/forms/ShippedForms.h"
#include "core/reading/image/ImageDecoder.h"
#include "core/reading/normalise/ImageAdjust.h"
#include "core/reading/normalise/Normaliser.h"
#include "core/reading/normalise/QrRotation.h"
#include "support/SheetSynth.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;
using namespace corvela::reading;

// Registers OpenMode with Qt's meta-type system so openModes_data can use it as a column type.
Q_DECLARE_METATYPE(corvela::reading::OpenMode)

namespace {

// Opaque ARGB values; pixel() on an RGB32 image reports alpha 0xff, so these compare equal to
// painted white and yellow pixels.
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kYellow = 0xffffff00;

// A white RGB32 page, so any pixel a step leaves alone compares equal to kWhite.
QImage page(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The four CRLF-separated lines encoded in every test QR code; qrRotation expects the first line
// back.
QString payload()
{
    return QStringLiteral("0765432\r\nPROVA1_A\r\nA4\r\nF01");
}

// The sheet's QR code at `at`, `module` pixels a module.
void drawQr(QImage& image, QPoint at, int module)
{
    // The size is divided by 6, so qrImage's output counts as 6 pixels a module: module 6 draws it
    // at its own size, module 4 at two thirds. If encoding fails nothing is drawn, and the QR
    // checks later fail.
    const Result<QImage> qr = forms::qrImage(payload());
    if (qr)
        QPainter(&image).drawImage(QRect(at, qr.value().size() * module / 6), qr.value());
}

// An A4 sheet scanned at 300 dpi: corner squares of 120 pixels 100 pixels in from the edges, and
// the QR code at the top left. Downscaled to 700 wide, 4-pixel QR modules become 1.1 pixels.
QImage scannedSheet(int qrModule)
{
    QImage sheet = page(2480, 3508);
    {
        // The painter is scoped so it ends before drawQr opens its own painter on the same image.
        QPainter painter(&sheet);
        for (const QPoint& at : {QPoint(100, 100), QPoint(2260, 100), QPoint(100, 3288), QPoint(2260, 3288)})
            painter.fillRect(QRect(at, QSize(120, 120)), Qt::black);
        painter.fillRect(600, 1200, 1200, 40, Qt::black);
    }
    drawQr(sheet, QPoint(300, 300), qrModule);
    return sheet;
}

QSize templateSize()
{
    // Size of the first shipped form's template; a warped sheet from abreCartao is expected to
    // come out at this size.
    return corvela::test::shippedTemplate(forms::shippedForms().first().ref).imageSize();
}

} // namespace

class TestNormaliser : public QObject
{
    Q_OBJECT

private slots:
    void settingsFromFile_data();
    void settingsFromFile();
    void cutMargins_data();
    void cutMargins();
    void rotateIsCounterClockwise_data();
    void rotateIsCounterClockwise();
    void frame_data();
    void frame();
    void autoWhiteStretchesEachChannel();
    void twoLevel_data();
    void twoLevel();
    void qrRotation_data();
    void qrRotation();
    void unreadableQrLeavesImage();
    void badImageFails_data();
    void badImageFails();
    void openModes_data();
    void openModes();
};

void TestNormaliser::settingsFromFile_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("bw");
    QTest::addColumn<bool>("celular");
    QTest::addColumn<int>("pageIntensity");

    // Rows to trace: an empty ini gives the defaults. A bw above 200 is pinned to 200, and a
    // negative bw becomes -1, the automatic threshold that twoLevel accepts. A maxW of 90000 is
    // pinned to 2000, and an intpag of 0 is raised to 10.
    QTest::newRow("defaults") << QString() << 700 << 120 << true << 50;
    QTest::newRow("stored") << "[config]\nmaxW=1200\nbw=90\nintpag=65\n[geral]\nmododes=false\n"
                            << 1200 << 90 << false << 65;
    QTest::newRow("threshold over 200") << "[config]\nbw=250\n" << 700 << 200 << true << 50;
    QTest::newRow("threshold below 0") << "[config]\nbw=-30\n" << 700 << -1 << true << 50;
    QTest::newRow("out of range") << "[config]\nmaxW=90000\nintpag=0\n" << 2000 << 120 << true << 10;
}

void TestNormaliser::settingsFromFile()
{
    QFETCH(QString, ini);
    QFETCH(int, maxWidth);
    QFETCH(int, bw);
    QFETCH(bool, celular);
    QFETCH(int, pageIntensity);

    // Each row writes its ini into a fresh temporary folder, so no row sees another row's file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("corvela.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini.toUtf8());
    file.close();

    const NormaliseSettings s = NormaliseSettings::fromSettings(Settings(path));
    QCOMPARE(s.maxWidth, maxWidth);
    QCOMPARE(s.bwThreshold, bw);
    QCOMPARE(s.celular, celular);
    QCOMPARE(s.pageIntensity, pageIntensity);
    // No ini row sets these, so checking them in every row pins their defaults.
    QVERIFY(s.maxWidthOn);
    QVERIFY(s.autoRotate);
    QCOMPARE(s.border, 1);
    QCOMPARE(s.cornerMargin, 3);
    QCOMPARE(s.markIntensity, 30);
}

void TestNormaliser::cutMargins_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("percent"); // left, right, top, bottom
    QTest::addColumn<QRect>("kept");

    // Margins are percentages of each side's own length: 10 % and 5 % of 200 cut 20 and 10
    // columns, and 20 % of 100 cuts 20 rows, leaving 170 x 80 from (20, 20). Left and right
    // margins of 60 % each would leave nothing, so the image is kept whole.
    QTest::newRow("plain") << QSize(200, 100) << QList<int>{10, 5, 20, 0} << QRect(20, 20, 170, 80);
    // 2.5 goes to the even 2 on both sides.
    QTest::newRow("halves") << QSize(250, 100) << QList<int>{1, 1, 0, 0} << QRect(2, 0, 246, 100);
    QTest::newRow("nothing left") << QSize(200, 100) << QList<int>{60, 60, 0, 0} << QRect(0, 0, 200, 100);
}

void TestNormaliser::cutMargins()
{
    QFETCH(QSize, size);
    QFETCH(QList<int>, percent);
    QFETCH(QRect, kept);

    QImage image(size, QImage::Format_RGB32);
    // Each pixel holds its own x and y in red and green, so a corner pixel of the cut shows where
    // it came from. Sizes stay under 256 to keep those values distinct.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    const QImage cut = reading::cutMargins(image, percent[0], percent[1], percent[2], percent[3]);
    QCOMPARE(cut.size(), kept.size());
    QCOMPARE(cut.pixel(0, 0), image.pixel(kept.topLeft()));
    QCOMPARE(cut.pixel(cut.width() - 1, cut.height() - 1), image.pixel(kept.bottomRight()));
}

void TestNormaliser::rotateIsCounterClockwise_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QPoint>("to");

    // The red pixel sits at the top-right corner of a 30 x 20 image.
    QTest::newRow("90") << 90 << QPoint(0, 0);
    QTest::newRow("180") << 180 << QPoint(0, 19);
    QTest::newRow("270") << 270 << QPoint(19, 29);
}

void TestNormaliser::rotateIsCounterClockwise()
{
    QFETCH(int, degrees);
    QFETCH(QPoint, to);

    QImage image = page(30, 20);
    image.setPixel(29, 0, qRgb(255, 0, 0));
    const QImage turned = rotateQuarter(image, degrees);
    // Quarter turns swap width and height; a half turn keeps them.
    QCOMPARE(turned.size(), degrees == 180 ? QSize(30, 20) : QSize(20, 30));
    QCOMPARE(turned.pixel(to), qRgb(255, 0, 0));
}

void TestNormaliser::frame_data()
{
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("yellowTo"); // last column from the edge that must be yellow; -1 none
    QTest::addColumn<int>("whiteFrom");

    // The pen is centred on the edge, so half of it lies on the image.
    QTest::newRow("off") << 0 << -1 << 0;
    // 1 % of the 700-pixel width is a 7-pixel pen, 3.5 pixels of it on the image: columns 0 to 2
    // are fully yellow and column 5 is clear. At 10 %, 35 of the 70 pixels fall on the image, so
    // columns 0 to 33 are yellow and column 37 is white; the edge columns between are left
    // unchecked.
    QTest::newRow("1 %: 7-pixel pen") << 1 << 2 << 5;
    QTest::newRow("10 %: 70-pixel pen") << 10 << 33 << 37;
}

void TestNormaliser::frame()
{
    QFETCH(int, border);
    QFETCH(int, yellowTo);
    QFETCH(int, whiteFrom);

    QImage image = page(700, 990);
    drawFrame(image, border);
    const int midY = 495, midX = 350;
    // With yellowTo at -1 the loop is skipped, and a whiteFrom of 0 checks that border 0 paints
    // nothing at the edge.
    for (int i = 0; i <= yellowTo; ++i) {
        QCOMPARE(image.pixel(i, midY), kYellow);
        QCOMPARE(image.pixel(699 - i, midY), kYellow);
        QCOMPARE(image.pixel(midX, i), kYellow);
        QCOMPARE(image.pixel(midX, 989 - i), kYellow);
    }
    QCOMPARE(image.pixel(whiteFrom, midY), kWhite);
    QCOMPARE(image.pixel(699 - whiteFrom, midY), kWhite);
    QCOMPARE(image.pixel(midX, whiteFrom), kWhite);
}

void TestNormaliser::autoWhiteStretchesEachChannel()
{
    QImage image = page(4, 1);
    image.setPixel(0, 0, qRgb(200, 100, 0));
    image.setPixel(1, 0, qRgb(100, 50, 0));
    image.setPixel(2, 0, qRgb(0, 0, 0));
    image.setPixel(3, 0, qRgb(0, 0, 0));
    // Each channel is scaled by 255 over its own maximum, here red 200 and green 100, so the
    // brightest pixel becomes (255, 255, 0).
    autoWhite(image, 2);
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 0));
    // 100 * 255 / 200 = 127.5, to the even 128; the black blue channel stays black.
    QCOMPARE(image.pixel(1, 0), qRgb(128, 128, 0));
}

void TestNormaliser::twoLevel_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QList<int>>("greys");
    QTest::addColumn<QList<int>>("levels");

    // Greys at or below the threshold go to 0 and greys above it go to 255, so 120 turns black and
    // 121 white. With -1 the threshold is found from the image, and it must fall between the
    // clusters 20 to 60 and 180 to 220.
    QTest::newRow("120") << 120 << QList<int>{0, 120, 121, 255} << QList<int>{0, 0, 255, 255};
    QTest::newRow("automatic") << -1 << QList<int>{20, 40, 60, 180, 200, 220}
                               << QList<int>{0, 0, 0, 255, 255, 255};
}

void TestNormaliser::twoLevel()
{
    QFETCH(int, threshold);
    QFETCH(QList<int>, greys);
    QFETCH(QList<int>, levels);

    QImage image(int(greys.size()), 1, QImage::Format_RGB32);
    for (int i = 0; i < greys.size(); ++i)
        image.setPixel(i, 0, qRgb(greys[i], greys[i], greys[i]));
    reading::twoLevel(image, threshold);
    for (int i = 0; i < greys.size(); ++i)
        QCOMPARE(image.pixel(i, 0), qRgb(levels[i], levels[i], levels[i]));
}

void TestNormaliser::qrRotation_data()
{
    QTest::addColumn<int>("turned"); // how the sheet lay, counter-clockwise
    QTest::addColumn<int>("angle");
    QTest::addColumn<QString>("caption");

    // The row names give the order of tries: 0, 90, 180, then 270 degrees. angle is the
    // counter-clockwise turn that restores the sheet, so turned plus angle is 0 or 360, and the
    // caption is the angle followed by %.
    QTest::newRow("upright, try 1") << 0 << 0 << QStringLiteral("0%");
    QTest::newRow("turned clockwise, try 2") << 270 << 90 << QStringLiteral("90%");
    QTest::newRow("upside down, try 3") << 180 << 180 << QStringLiteral("180%");
    QTest::newRow("turned counter-clockwise, try 4") << 90 << 270 << QStringLiteral("270%");
}

void TestNormaliser::qrRotation()
{
    QFETCH(int, turned);
    QFETCH(int, angle);
    QFETCH(QString, caption);

    QImage sheet = page(700, 990);
    drawQr(sheet, QPoint(40, 40), 6);
    QImage image = rotateQuarter(sheet, turned);
    // The image is compared with the upright sheet afterwards, so giradorQr must turn it back in
    // place.
    const QrRotation rotation = giradorQr(image);
    QCOMPARE(rotation.angle, angle);
    QCOMPARE(rotation.caption, caption);
    QVERIFY(rotation.qr.found);
    QCOMPARE(rotation.qr.lines.first(), QStringLiteral("0765432"));
    QCOMPARE(image, sheet);
}

void TestNormaliser::unreadableQrLeavesImage()
{
    QImage sheet = page(700, 990);
    drawQr(sheet, QPoint(40, 40), 6);
    // A stain over the finder pattern.
    QPainter(&sheet).fillRect(40, 40, 60, 60, Qt::black);
    QImage image = rotateQuarter(sheet, 180);
    const QImage before = image;
    const QrRotation rotation = giradorQr(image);
    // When no turn reads the QR code, the angle is -1, the caption is "e", and the image must come
    // back unturned.
    QCOMPARE(rotation.angle, -1);
    QCOMPARE(rotation.caption, QStringLiteral("e"));
    QVERIFY(!rotation.qr.found);
    QCOMPARE(image, before);
}

void TestNormaliser::badImageFails_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    // Garbage bytes and an empty file give fixed reasons; the truncated PNG adds the image
    // reader's own message after a colon.
    QTest::newRow("not an image") << QByteArray("not an image at all") << QStringLiteral("imagem ilegível");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("imagem vazia");
    QTest::newRow("PNG cut after its header")
        << QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000ea600000ea60080600000080d27542")
        << QStringLiteral("imagem ilegível: Unable to read image data");
}

void TestNormaliser::badImageFails()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const Result<NormalisedSheet> sheet =
        abreCartao(file, OpenMode::Processa, NormaliseSettings{}, QSize(1000, 1414), Corners{});
    QVERIFY(!sheet.ok());
    // The operator's notice stays, and the decoder's reason tells the faults apart.
    QVERIFY2(sheet.error().startsWith(QStringLiteral("imagem nuvem erro: ") + reason),
             qPrintable(sheet.error()));
}

void TestNormaliser::openModes_data()
{
    QTest::addColumn<OpenMode>("mode");
    QTest::addColumn<QSize>("loaded");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("warped");

    // Display and Processa load the turned scan downscaled to 700 wide: 3508 x 700 / 2480 is
    // 990.2, kept as 990. Display skips the warp, so its image stays at the loaded size. Nuvem
    // stays at 2480 x 3508 with an empty caption.
    QTest::newRow("display") << OpenMode::Display << QSize(700, 990) << QStringLiteral("180%") << false;
    QTest::newRow("processa") << OpenMode::Processa << QSize(700, 990) << QStringLiteral("180%") << true;
    // Phone uploads keep their size and are not turned.
    QTest::newRow("nuvem") << OpenMode::Nuvem << QSize(2480, 3508) << QString() << true;
}

// A 300 dpi scan turned upside down, its QR code too fine to survive the downscale to 700 pixels:
// it is read on the full-size image, and the turn found there is applied to the working image.
void TestNormaliser::openModes()
{
    QFETCH(OpenMode, mode);
    QFETCH(QSize, loaded);
    QFETCH(QString, caption);
    QFETCH(bool, warped);

    const QImage upright = scannedSheet(4);
    QImage small = downscaleNearest(rotateQuarter(upright, 180), 700);
    // Precondition: at working size the QR code cannot be read, so a pass proves it was read on
    // the full-size image.
    QVERIFY(!giradorQr(small).qr.found);

    const QSize tpl = templateSize();
    const QByteArray bytes =
        corvela::test::encodeImage(mode == OpenMode::Nuvem ? upright : rotateQuarter(upright, 180));
    const Result<NormalisedSheet> result = abreCartao(bytes, mode, NormaliseSettings{}, tpl, Corners{});
    QVERIFY2(result.ok(), qPrintable(result.error()));
    const NormalisedSheet& sheet = result.value();
    QCOMPARE(sheet.original, QSize(2480, 3508));
    QCOMPARE(sheet.loaded, loaded);
    QCOMPARE(sheet.rotationCaption, caption);
    QVERIFY(sheet.qr.found);
    QCOMPARE(sheet.warped, warped);
    if (!warped) {
        QCOMPARE(sheet.image.size(), loaded);
        // Turned back: the top-left corner square is at the top left again (inside the yellow frame).
        QVERIFY(qGray(sheet.image.pixel(40, 40)) < 60);
        return;
    }
    // A warped sheet takes the template's size and must have all four corner squares found.
    QCOMPARE(sheet.image.size(), tpl);
    for (bool found : sheet.cornerFound)
        QVERIFY(found);
    QVERIFY2(sheet.warp.ok, qPrintable(sheet.warp.reason));
}

QTEST_GUILESS_MAIN(TestNormaliser)
#include "tst_normaliser.moc"
