/*
 * Checks the report output path end to end: JSON layouts are parsed and prepared into pages, then
 * written as a PDF, as one JPEG per page, or drawn on a QPainter. The helpers build a
 * PreparedReport from page and band fragments, render page 0 into a white image at a chosen
 * resolution and turn millimetre positions into pixels, so a test can ask whether a given spot is
 * inked. The PDF tests read the written bytes back and count page objects and MediaBox sizes. The
 * full-disk test lowers the process file size limit and ignores SIGXFSZ, and puts the old limit
 * back before it asserts.
 */
#include "core/report/LayoutJson.h"
#include "core/report/PageRenderer.h"
#include "core/report/ReportExport.h"
#include "core/report/ReportPreparer.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace corvela;
using namespace corvela::report;

namespace {

// Splices the fragments into one layout document of the form {"page": P, "bands": [B]}, so bands
// is passed without its brackets and may hold several bands joined by commas. A parse or
// preparation error ends the whole run with qFatal instead of failing one test, so every fragment
// a test passes must be valid.
PreparedReport prepared(const QByteArray& page, const QByteArray& bands,
                        const ReportCallbacks& callbacks = {})
{
    const auto layout = parseLayout(R"({"page": )" + page + R"(, "bands": [)" + bands + "]}");
    if (!layout)
        qFatal("%s", qPrintable(layout.error()));
    auto report = prepareReport(layout.value(), {}, callbacks);
    if (!report)
        qFatal("%s", qPrintable(report.error()));
    return std::move(report).value();
}

// A filled black rectangle at 30, 40 mm of an A6 sheet, 10 mm wide and 5 mm high.
PreparedReport blackBox()
{
    // The rect [20, 30, 10, 5] sits inside the band; the 10 mm left and top margins put it at 30,
    // 40 on the sheet, which jpegPlacesTheRectangle checks pixel by pixel.
    return prepared(
        R"({"size": "A6", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}})",
        R"({"type": "summary", "height": 40, "objects": [{"type": "rectangle", "rect": [20, 30, 10, 5],
                        "pen": {"width": 0}, "fill": "#000000"}]})");
}

QImage pageImage(const PreparedReport& report, int dpi)
{
    // Page sizes are in millimetres, and dpi / 25.4 gives pixels per millimetre, so an A6 page of
    // 105 x 148 mm becomes 413 x 583 pixels at 100 dpi after rounding.
    const QSizeF size = report.page(0).size * (dpi / 25.4);
    QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_RGB32);
    // dpi / 0.0254 is dots per metre, 3937 at 100 dpi, so the image reports the same resolution
    // its size was computed for.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // Whatever the page leaves unpainted stays white, which the picture and text tests compare
    // against.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Only page 0 is drawn; a failure aborts the run, as in prepared.
    const Status drawn = renderPage(painter, report, 0);
    if (!drawn)
        qFatal("%s", qPrintable(drawn.error()));
    return image;
}

QPoint pixel(QPointF mm, int dpi)
{
    // Rounds to the nearest pixel: 35 mm at 300 dpi is 413.39 and lands on 413.
    return (mm * (dpi / 25.4)).toPoint();
}

QList<QSizeF> mediaBoxes(const QByteArray& pdf)
{
    QList<QSizeF> out;
    // Matches only boxes that start at 0 0; the widths and heights are rounded so that A4's
    // fractional point size compares equal to 595 x 842.
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
    // Latin-1 maps each byte to one character, so binary stream data in the PDF cannot break the
    // scan; boxes come back in file order.
    for (auto it = box.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        out.append(QSizeF(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble())));
    }
    return out;
}

} // namespace

class TestReportOutput : public QObject
{
    Q_OBJECT

private slots:
    void pdfHasEveryPage();
    void pdfFailures();
    void fullDiskFailsAndKeepsTheOldFile();
    void jpegPlacesTheRectangle_data();
    void jpegPlacesTheRectangle();
    void jpegNamesOnePerPage_data();
    void jpegNamesOnePerPage();
    void picturesKeepProportionsAndDrawingsFillTheirRect_data();
    void picturesKeepProportionsAndDrawingsFillTheirRect();
    void textIsDrawnInItsRect();
    void renderingAPageThatIsNotThere();
};

void TestReportOutput::pdfHasEveryPage()
{
    PreparedReport report = prepared(R"({"size": "A4"})", R"({"type": "summary", "height": 100},
                                                              {"type": "summary", "height": 100},
                                                              {"type": "summary", "height": 100})");
    // The three 100 mm bands take two A4 pages, which is asserted before anything is appended.
    QCOMPARE(report.pageCount(), 2);
    // Appending a report with a different page size adds its page after the others, and the PDF
    // must keep each page's own size.
    report.append(
        prepared(R"({"size": "A5", "orientation": "landscape"})", R"({"type": "summary", "height": 5})"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
    const Status written = writePdf(report, path, QStringLiteral("Relatório"), 150);
    QVERIFY2(written.ok(), qPrintable(written.error()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    // The [^s] keeps the /Type /Pages tree node out of the count, leaving one match per page.
    QCOMPARE(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);
    // Points: A4 is 595 x 842, a turned A5 842/2 = 420 high.
    QCOMPARE(mediaBoxes(pdf), (QList<QSizeF>{{595, 842}, {595, 842}, {595, 420}}));
}

void TestReportOutput::pdfFailures()
{
    QTemporaryDir dir;
    // An empty report cannot be written, even to a valid path.
    QVERIFY(!writePdf(PreparedReport(), dir.filePath(QStringLiteral("vazio.pdf")), {}).ok());
    // The parent folders do not exist, so the file cannot be created; the error starts the same
    // way as the full-disk failure.
    const Status written = writePdf(blackBox(), dir.filePath(QStringLiteral("nao/existe/r.pdf")), {});
    QVERIFY(!written.ok());
    QVERIFY(written.error().startsWith(QStringLiteral("não foi possível gravar")));
}

// A disk that fills up while the file is written: the write fails, saying so, and the file that was
// there stays whole. A file size limit stands in for the full disk.
void TestReportOutput::fullDiskFailsAndKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    const QString jpeg = dir.filePath(QStringLiteral("r-1.jpg"));
    // Seeds both target names with an old version. The string is 16 bytes because ã takes two
    // bytes in UTF-8.
    for (const QString& path : {pdf, jpeg}) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write("versão anterior"), qint64(16));
    }
    const PreparedReport report = blackBox();
    struct rlimit saved = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The guard puts the saved limit back even when a QCOMPARE below returns early, so later tests
    // are not capped.
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_FSIZE, &saved); });
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    // Only the soft limit drops, to 300 bytes; the hard limit stays, so the saved soft limit can
    // be raised again.
    tight.rlim_cur = 300;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const Status written = writePdf(report, pdf, {}, 300);
    // With %1 replaced by the page number, this writes r-1.jpg, the seeded JPEG.
    const auto pages = writeJpeg(report, dir.filePath(QStringLiteral("r-%1.jpg")), 300, 95);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(!written.ok());
    QVERIFY2(written.error().startsWith(QStringLiteral("não foi possível gravar")),
             qPrintable(written.error()));
    QVERIFY(!pages.ok());
    for (const QString& path : {pdf, jpeg}) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("versão anterior"));
    }
    // Only the two seeded files remain, so neither writer leaves a partial or extra file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestReportOutput::jpegPlacesTheRectangle_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("100 dpi") << 100;
    QTest::newRow("300 dpi") << 300;
}

void TestReportOutput::jpegPlacesTheRectangle()
{
    QFETCH(int, dpi);
    QTemporaryDir dir;
    const auto files = writeJpeg(blackBox(), dir.filePath(QStringLiteral("folha-%1.jpg")), dpi, 95);
    QVERIFY2(files.ok(), qPrintable(files.error()));
    QCOMPARE(files.value().size(), 1);
    QImage image(files.value().first());
    QVERIFY(!image.isNull());
    // The image is the whole A6 sheet, 105 x 148 mm, at the requested resolution.
    QCOMPARE(image.size(), QSize(qRound(105 * dpi / 25.4), qRound(148 * dpi / 25.4)));
    // Inside: the box spans 30..40 mm across and 40..45 mm down; outside points lie 1.5 mm away.
    const QList<QPointF> inside{{31, 41}, {35, 42.5}, {39, 44}};
    // At 100 dpi, 1.5 mm is about 6 pixels, which leaves room for JPEG blur at the edges; 5, 5
    // lies in the margin.
    const QList<QPointF> outside{{28.5, 42.5}, {41.5, 42.5}, {35, 38.5}, {35, 46.5}, {5, 5}};
    for (const QPointF& mm : inside)
        QVERIFY2(qGray(image.pixel(pixel(mm, dpi))) < 60,
                 qPrintable(QStringLiteral("%1,%2").arg(mm.x()).arg(mm.y())));
    for (const QPointF& mm : outside)
        QVERIFY2(qGray(image.pixel(pixel(mm, dpi))) > 200,
                 qPrintable(QStringLiteral("%1,%2").arg(mm.x()).arg(mm.y())));
}

void TestReportOutput::jpegNamesOnePerPage_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");
    // A %1 in the pattern takes the page number. Without one, -N goes before the extension, or at
    // the end when there is no extension.
    QTest::newRow("numbered") << QStringLiteral("p%1.jpeg") << QStringList{"p1.jpeg", "p2.jpeg"};
    QTest::newRow("number before the extension")
        << QStringLiteral("rel.jpg") << QStringList{"rel-1.jpg", "rel-2.jpg"};
    QTest::newRow("no extension") << QStringLiteral("rel") << QStringList{"rel-1", "rel-2"};
}

void TestReportOutput::jpegNamesOnePerPage()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    PreparedReport report = blackBox();
    report.append(blackBox());
    QTemporaryDir dir;
    // A low resolution and quality keep the two files small; only the names and readability are
    // checked.
    const auto files = writeJpeg(report, dir.filePath(pattern), 50, 80);
    QVERIFY2(files.ok(), qPrintable(files.error()));
    QStringList expected;
    for (const QString& name : names)
        expected.append(dir.filePath(name));
    QCOMPARE(files.value(), expected);
    for (const QString& file : expected)
        QVERIFY(!QImage(file).isNull());
}

// At every resolution: a PDF draws at 300 dpi, the screen near 100.
void TestReportOutput::picturesKeepProportionsAndDrawingsFillTheirRect_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("100 dpi") << 100;
    QTest::newRow("300 dpi") << 300;
}

void TestReportOutput::picturesKeepProportionsAndDrawingsFillTheirRect()
{
    QFETCH(int, dpi);
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    QStringList asked;
    ReportCallbacks callbacks;
    // Answers only logo, with a 10 x 10 green square; foto gets an empty image.
    callbacks.picture = [&](const QString& name) {
        asked.append(name);
        return name == QLatin1String("logo") ? green : QImage();
    };
    callbacks.draw = [&](const QString& name, QPainter& painter, const QRectF& rect) {
        asked.append(name);
        // Left half red, right half blue: the halves must land in the object's halves.
        painter.fillRect(QRectF(rect.topLeft(), QSizeF(rect.width() / 2, rect.height())), Qt::red);
        painter.fillRect(QRectF(QPointF(rect.center().x(), rect.top()), rect.bottomRight()), Qt::blue);
    };
    const PreparedReport report =
        prepared(R"({"size": "A6", "margins": {"left": 0, "top": 0, "right": 0, "bottom": 0}})",
                 R"({"type": "summary", "height": 60, "objects": [
                     {"type": "picture", "name": "logo", "rect": [10, 10, 20, 10]},
                     {"type": "picture", "name": "foto", "rect": [40, 10, 20, 10]},
                     {"type": "drawing", "name": "grafico", "rect": [10, 30, 40, 20]}]})",
                 callbacks);
    // Both callbacks are asked during preparation, before any page is drawn, and in the order the
    // objects appear.
    QCOMPARE(asked, (QStringList{"logo", "foto", "grafico"}));
    const QImage image = pageImage(report, dpi);
    // The square picture fills the middle 10 mm of its 20 mm rect.
    QCOMPARE(image.pixelColor(pixel({12, 15}, dpi)), QColor(Qt::white));
    // The rect spans 10..30 mm across and 10..20 down. Scaled to its 10 mm height, the square
    // covers 15..25, so 20 is green while 12 and 28 stay white.
    QCOMPARE(image.pixelColor(pixel({20, 15}, dpi)), QColor(Qt::green));
    QCOMPARE(image.pixelColor(pixel({28, 15}, dpi)), QColor(Qt::white));
    // An object whose picture the caller leaves empty draws nothing.
    QCOMPARE(image.pixelColor(pixel({50, 15}, dpi)), QColor(Qt::white));
    // The drawing rect spans 10..50 across and 30..50 down, so red covers 10..30 and blue covers
    // 30..50, each at full height.
    QCOMPARE(image.pixelColor(pixel({12, 32}, dpi)), QColor(Qt::red));
    QCOMPARE(image.pixelColor(pixel({28, 48}, dpi)), QColor(Qt::red));
    QCOMPARE(image.pixelColor(pixel({32, 32}, dpi)), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(pixel({48, 48}, dpi)), QColor(Qt::blue));
    // Points 2 mm past the right and bottom edges stay white, so the rect handed to the callback
    // matches the object's own size.
    QCOMPARE(image.pixelColor(pixel({52, 40}, dpi)), QColor(Qt::white));
    QCOMPARE(image.pixelColor(pixel({30, 52}, dpi)), QColor(Qt::white));
}

void TestReportOutput::textIsDrawnInItsRect()
{
    const PreparedReport report =
        prepared(R"({"size": "A6", "margins": {"left": 0, "top": 0, "right": 0, "bottom": 0}})",
                 R"({"type": "summary", "height": 60, "objects": [{"type": "text", "rect": [20, 20, 60, 20],
                     "text": "[AQUI]", "font": {"size": 40, "bold": true}, "halign": "center",
                     "valign": "middle"}]})",
                 {[](const QString&) { return QStringLiteral("MMM"); }, {}, {}, {}});
    const int dpi = 100;
    const QImage image = pageImage(report, dpi);
    int inside = 0;
    int outside = 0;
    // Counts dark pixels, those with grey at most 128, by whether their millimetre position falls
    // in the text rect; at 100 dpi one pixel is 0.254 mm.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 128)
                continue;
            const QPointF mm = QPointF(x, y) * (25.4 / dpi);
            (QRectF(20, 20, 60, 20).contains(mm) ? inside : outside)++;
        }
    }
    // More than 100 dark pixels inside shows that text was drawn at all, and none outside shows it
    // kept to its 60 x 20 mm rect.
    QVERIFY(inside > 100);
    QCOMPARE(outside, 0);
}

void TestReportOutput::renderingAPageThatIsNotThere()
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    // blackBox has one page, so 1 is past the end and -1 is before the start; both must fail
    // rather than draw.
    QVERIFY(!renderPage(painter, blackBox(), 1).ok());
    QVERIFY(!renderPage(painter, blackBox(), -1).ok());
}

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
