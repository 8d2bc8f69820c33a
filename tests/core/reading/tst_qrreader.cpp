/*
 * Tests `lerQr` and `lerQrArquivo` by drawing QR symbols from `forms::qrImage` onto synthetic
 * white pages and checking the decoded lines and the reported top-left corner. `QrPurpose` selects
 * where the reader looks: `Meio` finds codes near the top left but misses them in the right half,
 * `Whole` searches the page, and `Corta` searches a given rectangle, reporting corners relative to
 * it. Wide pages are reduced before decoding, and corners are then in reduced pixels. Corners are
 * compared with a tolerance through `near`, and `cornerText` formats them for failure messages.
 */
#include "core/forms/QrSymbol.h"
#include "core/forms/SheetLayout.h"
#include "core/forms/SheetPayload.h"
#include "core/forms/ShippedForms.h"
#include "core/reading/QrReader.h"
#include "support/QrDecode.h"
#include "support/TestFiles.h"

#include <QPainter>
#include <QTest>

#include <cstring>

using namespace corvela;
using namespace corvela::reading;

Q_DECLARE_METATYPE(corvela::reading::QrPurpose)

namespace {

// A4 at 150 dpi: the size of a scanned sheet the reader is tuned for.
constexpr int kSheetWidth = 1240;
// A4 at 150 dpi: 297 mm × 5.906 dots/mm ≈ 1754 rows, and 210 mm gives 1240 columns.
constexpr int kSheetHeight = 1754;
// Converts the layout's millimetre positions into scan pixels.
constexpr double kDotsPerMm = 150 / 25.4;

QString payload()
{
    // The text printed on a personalised A4 sheet; `payloadLines` lists the lines the reader is
    // expected to split it into.
    return forms::sheetPayload(forms::PrintKind::Personalised, QStringLiteral("0765432"),
                               QStringLiteral("PROVA1_A"), forms::Paper::A4, QStringLiteral("F01"));
}

QStringList payloadLines()
{
    return {QStringLiteral("0765432"), QStringLiteral("PROVA1_A"), QStringLiteral("A4"),
            QStringLiteral("F01")};
}

QImage symbol(const QString& text)
{
    const Result<QImage> qr = forms::qrImage(text);
    // A failed encode yields a null image, which draws nothing, so the test then fails on `found`.
    return qr ? qr.value() : QImage();
}

QImage whitePage(int width, int height)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

// Draws the symbol `scale` times its own size, nearest-neighbour, so modules stay sharp.
void drawSymbol(QImage& page, const QString& text, QPoint at, int scale = 1)
{
    const QImage qr = symbol(text);
    QPainter painter(&page);
    // `QPainter` does not smooth scaled images unless asked to, so each module becomes a sharp
    // `scale` × `scale` block.
    painter.drawImage(QRect(at, qr.size() * scale), qr);
}

// Where a shipped A4 form prints its QR, in pixels of a 150 dpi scan.
QPoint formQrPosition()
{
    // Takes the first shipped A4 form whose layout succeeds. A QR corner at (20 mm, 15 mm) would
    // map to about (118, 89) pixels.
    for (const forms::ShippedForm& form : forms::shippedForms()) {
        if (form.geometry.paper != forms::Paper::A4)
            continue;
        const Result<forms::SheetLayout> layout = forms::layoutSheet(form.geometry);
        if (layout)
            return (layout.value().qr.topLeft() * kDotsPerMm).toPoint();
    }
    // A null point when no A4 form lays out.
    return {};
}

bool near(QPoint actual, QPoint expected)
{
    // Allows 4 pixels of total x and y drift between the reported and expected corner.
    return (actual - expected).manhattanLength() <= 4;
}

} // namespace

class TestQrReader : public QObject
{
    Q_OBJECT

private slots:
    void sheet_data();
    void sheet();
    void wideImageIsReduced_data();
    void wideImageIsReduced();
    void foundOnlyAfterThresholding();
    void firstOfTwoSymbols();
    void nothingFound_data();
    void nothingFound();
    void lines_data();
    void lines();
    void cornerText_data();
    void cornerText();
    void testWindowDecode();
};

void TestQrReader::sheet_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QrPurpose>("purpose");
    QTest::addColumn<QRect>("crop");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QPoint>("corner"); // in the pixels of the crop

    const QPoint topLeft(120, 90);
    // The shipped forms print the code in the top-left part, where "meio" looks.
    const QPoint form = formQrPosition();
    QVERIFY(form.x() < kSheetWidth / 2 && form.y() < kSheetHeight / 3);
    // x = 840, in the right half of the 1240-wide page, where `Meio` is expected to find nothing.
    const QPoint rightHalf(kSheetWidth - 400, 90);

    // `Meio` is expected to report the corner one pixel up and left of where the symbol was drawn;
    // `Whole` reports it exactly.
    QTest::newRow("meio, code top left")
        << topLeft << QrPurpose::Meio << QRect() << true << topLeft - QPoint(1, 1);
    QTest::newRow("whole, code top left") << topLeft << QrPurpose::Whole << QRect() << true << topLeft;
    QTest::newRow("whole, form position") << form << QrPurpose::Whole << QRect() << true << form;
    QTest::newRow("meio, form position") << form << QrPurpose::Meio << QRect() << true << form - QPoint(1, 1);
    QTest::newRow("meio misses the right half")
        << rightHalf << QrPurpose::Meio << QRect() << false << QPoint();
    // The crop starts 40 and 30 pixels before the code, so the corner in crop pixels is (40, 30).
    QTest::newRow("corta around the code")
        << form << QrPurpose::Corta << QRect(form - QPoint(40, 30), QSize(300, 300)) << true
        << QPoint(40, 30);
    // The crop starts at the page centre (620, 877), well away from the form's top-left code.
    QTest::newRow("corta beside the code")
        << form << QrPurpose::Corta << QRect(kSheetWidth / 2, kSheetHeight / 2, 400, 400) << false
        << QPoint();
    // A crop running past the page still finds the code, with the corner relative to the crop
    // origin.
    QTest::newRow("corta reaching past the image")
        << form << QrPurpose::Corta << QRect(form - QPoint(20, 20), QSize(4000, 4000)) << true
        << QPoint(20, 20);
}

void TestQrReader::sheet()
{
    QFETCH(QPoint, at);
    QFETCH(QrPurpose, purpose);
    QFETCH(QRect, crop);
    QFETCH(bool, found);
    QFETCH(QPoint, corner);

    QImage page = whitePage(kSheetWidth, kSheetHeight);
    drawSymbol(page, payload(), at);
    const QrResult result = lerQr(page, purpose, crop);
    QCOMPARE(result.found, found);
    // When nothing is found the lines must be empty, not partial.
    QCOMPARE(result.lines, found ? payloadLines() : QStringList());
    if (found)
        QVERIFY2(near(result.corner, corner), qPrintable(reading::cornerText(result.corner)));
}

void TestQrReader::wideImageIsReduced_data()
{
    QTest::addColumn<QrPurpose>("purpose");
    QTest::addColumn<QRect>("crop");
    QTest::addColumn<QPoint>("corner");

    // Drawn at (2400, 300) twice its size on a 4000-wide page: (1200, 150) once reduced to 2000.
    QTest::newRow("whole") << QrPurpose::Whole << QRect() << QPoint(1200, 150);
    // The crop is in reduced pixels: (1200, 150) − (1100, 100) gives the corner (100, 50).
    QTest::newRow("corta in reduced pixels")
        << QrPurpose::Corta << QRect(1100, 100, 300, 300) << QPoint(100, 50);
    // Reduced to 2000 wide, the code at x = 1200 lies in the right half, where `Meio` does not
    // look.
    QTest::newRow("meio of the reduced page misses") << QrPurpose::Meio << QRect() << QPoint();
}

void TestQrReader::wideImageIsReduced()
{
    QFETCH(QrPurpose, purpose);
    QFETCH(QRect, crop);
    QFETCH(QPoint, corner);

    // 4000 × 5657 keeps the A4 ratio (4000 × 1.414 ≈ 5657).
    QImage page = whitePage(4000, 5657);
    drawSymbol(page, payload(), QPoint(2400, 300), 2);
    const QrResult result = lerQr(page, purpose, crop);
    QCOMPARE(result.found, !corner.isNull());
    if (result.found) {
        QCOMPARE(result.lines, payloadLines());
        QVERIFY2(near(result.corner, corner), qPrintable(reading::cornerText(result.corner)));
    }
}

void TestQrReader::foundOnlyAfterThresholding()
{
    // Dark modules just under the threshold and a light ground just over it, each pixel shaken by
    // noise: the grey image has no clean edges, the two-level one is the symbol itself.
    const QImage qr = symbol(payload()).convertToFormat(QImage::Format_Grayscale8);
    const int margin = 60;
    QImage page(qr.width() + 2 * margin, qr.height() + 2 * margin, QImage::Format_Grayscale8);
    const QByteArray noise = test::pseudoRandomBytes(int(page.width() * page.height()), 9);
    for (int y = 0; y < page.height(); ++y) {
        uchar* line = page.scanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            const QPoint inQr(x - margin, y - margin);
            // A pixel is dark only inside the symbol and where the symbol's pixel is below
            // mid-grey.
            const bool dark = qr.rect().contains(inQr) && qr.pixelColor(inQr).value() < 128;
            const int jitter = uchar(noise[qsizetype(y) * page.width() + x]) % 70;
            // With jitter 0–69, dark pixels fall in 60–129 and light ones in 130–199, so the two
            // ranges never overlap though both are noisy.
            line[x] = uchar(dark ? 129 - jitter : 130 + jitter);
        }
    }
    // A direct decode of the grey page must fail, proving that the reader's own two-level
    // conversion is what makes the symbol readable.
    QVERIFY(test::decodeQr(page, 0).isEmpty());

    const QrResult result = lerQr(page, QrPurpose::Whole);
    QVERIFY(result.found);
    QCOMPARE(result.lines, payloadLines());
    // The symbol starts at the margin, so its corner is (60, 60).
    QVERIFY2(near(result.corner, QPoint(margin, margin)), qPrintable(reading::cornerText(result.corner)));
}

void TestQrReader::firstOfTwoSymbols()
{
    // A blank-number sheet: its first line is expected to read "branco", as `otherLines` shows.
    const QString other =
        forms::sheetPayload(forms::PrintKind::BlankNumber, QString(), QStringLiteral("PROVA2_B"),
                            forms::Paper::A5, QStringLiteral("F07"));
    const QPoint first(100, 100);
    const QPoint second(700, 900);
    QImage page = whitePage(kSheetWidth, kSheetHeight);
    drawSymbol(page, payload(), first);
    drawSymbol(page, other, second);

    // ZBar's own order decides which symbol is first; the reader must report that one alone.
    const QStringList texts = test::decodeQr(page, 0);
    // Both symbols must decode on their own, or the order check below would be meaningless.
    QCOMPARE(texts.size(), 2);
    const bool payloadFirst = texts.first() == payload();

    const QrResult result = lerQr(page, QrPurpose::Whole);
    QVERIFY(result.found);
    const QStringList otherLines{QStringLiteral("branco"), QStringLiteral("PROVA2_B"), QStringLiteral("A5"),
                                 QStringLiteral("F07")};
    // Whichever symbol ZBar lists first, the reader must return that symbol's lines and corner
    // alone.
    QCOMPARE(result.lines, payloadFirst ? payloadLines() : otherLines);
    QVERIFY2(near(result.corner, payloadFirst ? first : second),
             qPrintable(reading::cornerText(result.corner)));
}

void TestQrReader::nothingFound_data()
{
    QTest::addColumn<QImage>("image");

    QTest::newRow("blank page") << whitePage(kSheetWidth, kSheetHeight);
    QImage noise(400, 300, QImage::Format_Grayscale8);
    const QByteArray bytes = test::pseudoRandomBytes(int(noise.sizeInBytes()), 4);
    // Fills the whole buffer, line padding included, since the byte count is `sizeInBytes`.
    std::memcpy(noise.bits(), bytes.constData(), size_t(bytes.size()));
    QTest::newRow("noise") << noise;
    QTest::newRow("null image") << QImage();
    QImage text = whitePage(600, 200);
    QPainter(&text).drawText(text.rect(), Qt::AlignCenter, QStringLiteral("0765432 PROVA1_A"));
    QTest::newRow("printed text") << text;
}

void TestQrReader::nothingFound()
{
    QFETCH(QImage, image);
    // Each image is tried with both page-wide purposes and with `lerQrArquivo`. A miss must leave
    // lines empty and the corner at the null point.
    for (const QrPurpose purpose : {QrPurpose::Meio, QrPurpose::Whole}) {
        const QrResult result = lerQr(image, purpose);
        QVERIFY(!result.found);
        QVERIFY(result.lines.isEmpty());
        QCOMPARE(result.corner, QPoint());
    }
    QVERIFY(!lerQrArquivo(image).found);
}

void TestQrReader::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // CR LF, bare LF and bare CR all split lines. A final break adds no empty line, while an inner
    // empty line is kept.
    QTest::newRow("CR LF, final break") << QStringLiteral("a1\r\nb2\r\n") << QStringList{"a1", "b2"};
    QTest::newRow("no final break") << QStringLiteral("a1\r\nb2") << QStringList{"a1", "b2"};
    QTest::newRow("bare LF and CR") << QStringLiteral("a1\nb2\rc3") << QStringList{"a1", "b2", "c3"};
    QTest::newRow("empty line kept") << QStringLiteral("a1\r\n\r\nc3\r\n") << QStringList{"a1", "", "c3"};
    QTest::newRow("accented") << QStringLiteral("João\r\nçé") << QStringList{"João", "çé"};
}

void TestQrReader::lines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    QImage page = whitePage(400, 400);
    drawSymbol(page, text, QPoint(50, 50));
    const QrResult result = lerQr(page, QrPurpose::Whole);
    QVERIFY(result.found);
    QCOMPARE(result.lines, lines);
}

void TestQrReader::cornerText_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QString>("text");

    // The corner is written as x, a dot, then y, with no padding: (1200, 7) gives "1200.7".
    QTest::newRow("origin") << QPoint(0, 0) << QStringLiteral("0.0");
    QTest::newRow("plain") << QPoint(12, 345) << QStringLiteral("12.345");
    QTest::newRow("x has zeros") << QPoint(1200, 7) << QStringLiteral("1200.7");
}

void TestQrReader::cornerText()
{
    QFETCH(QPoint, corner);
    QFETCH(QString, text);
    QCOMPARE(reading::cornerText(corner), text);
}

void TestQrReader::testWindowDecode()
{
    // Three times its size at (1500, 300) on a 3000-wide page: the window reduces to 1000 wide.
    QImage page = whitePage(3000, 4243);
    drawSymbol(page, payload(), QPoint(1500, 300), 3);
    const QrResult result = lerQrArquivo(page);
    QVERIFY(result.found);
    QCOMPARE(result.lines, payloadLines());
    // The window reduction divides by three: (1500, 300) becomes (500, 100).
    QVERIFY2(near(result.corner, QPoint(500, 100)), qPrintable(reading::cornerText(result.corner)));
}

// Unlike the payload test, this starts an application with GUI support, which `QPainter` text
// drawing in `nothingFound_data` needs.
QTEST_MAIN(TestQrReader)
#include "tst_qrreader.moc"
