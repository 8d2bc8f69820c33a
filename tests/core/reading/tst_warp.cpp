#include "core/forms/ShippedForms.h"
#include "core/reading/normalise/CornerSearch.h"
#include "core/reading/normalise/Warp.h"
#include "support/SheetSynth.h"

#include <QPainter>
#include <QTest>

#include <array>

using namespace corvela;
using namespace corvela::reading;

using Marks = std::array<bool, 4>;
Q_DECLARE_METATYPE(Marks)

namespace {

constexpr int kPage = 50;
constexpr int kMark = 36; // printed corner squares, in template pixels
constexpr int kDotRadius = 8;

// The size a real template normalises to.
QSize templateSize()
{
    return corvela::test::shippedTemplate(forms::shippedForms().first().ref).imageSize();
}

QList<QPoint> dots(QSize tpl)
{
    return {QPoint(250, 300), QPoint(tpl.width() - 250, 420), QPoint(tpl.width() / 2, tpl.height() / 2),
            QPoint(300, tpl.height() - 250), QPoint(tpl.width() - 200, tpl.height() - 150)};
}

// A photographed sheet: the template's page, with its corner squares (those asked for) and a few dots,
// taken from below its middle, so that it narrows towards the top of an 800 x 1150 photo. The
// search goes row by row and so finds a mark turned in the image at its highest point; the
// sheet's top and bottom edges are kept level here so that each mark's outer corner is its highest.
QImage photo(QSize tpl, const Marks& marks)
{
    QImage image(800, 1150, QImage::Format_RGB32);
    image.fill(QColor(235, 235, 230));
    const QPolygonF page = QPolygonF(QRectF(QPointF(0, 0), QSizeF(tpl)));
    const QPolygonF quad{QPointF(70, 50), QPointF(730, 50), QPointF(765, 1100), QPointF(35, 1100)};
    QTransform transform;
    if (!QTransform::quadToQuad(QPolygonF{page[0], page[1], page[2], page[3]}, quad, transform))
        return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(transform);
    painter.fillRect(QRect(QPoint(0, 0), tpl), Qt::white);
    const int w = tpl.width();
    const int h = tpl.height();
    const std::array<QRect, 4> squares{QRect(0, 0, kMark, kMark), QRect(w - kMark, 0, kMark, kMark),
                                       QRect(0, h - kMark, kMark, kMark),
                                       QRect(w - kMark, h - kMark, kMark, kMark)};
    for (size_t i = 0; i < 4; ++i)
        if (marks[i])
            painter.fillRect(squares[i], Qt::black);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QPoint& dot : dots(tpl))
        painter.drawEllipse(QPointF(dot), kDotRadius, kDotRadius);
    return image;
}

// The darkness-weighted centre of what lies within 20 pixels of `around`.
QPointF darkCentre(const QImage& image, QPoint around)
{
    double sum = 0, sx = 0, sy = 0;
    for (int y = around.y() - 20; y <= around.y() + 20; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = around.x() - 20; x <= around.x() + 20; ++x) {
            const double weight = 255 - qGray(line[x]);
            sum += weight;
            sx += weight * x;
            sy += weight * y;
        }
    }
    return sum > 0 ? QPointF(sx / sum, sy / sum) : QPointF(-1000, -1000);
}

QRgb blockColour(int i, int j)
{
    return qRgb(40 * i % 256, 255 - 30 * j % 256, (i * 7 + j * 13) % 256);
}

} // namespace

class TestWarp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void alignedReproducesScaledImage_data();
    void alignedReproducesScaledImage();
    void celularPlacesDotsOnTemplate();
    void escanerOutsideImageIsBlack();
    void check_data();
    void check();

private:
    QSize m_tpl;
};

void TestWarp::initTestCase()
{
    m_tpl = templateSize();
    QVERIFY(m_tpl.width() > 100 && m_tpl.height() > 100);
}

void TestWarp::alignedReproducesScaledImage_data()
{
    QTest::addColumn<bool>("celular");

    QTest::newRow("escaner") << false;
    QTest::newRow("celular") << true;
}

// Corners on the image's own corners: the warp is a plain scaling to the template size. Coloured
// 40-pixel blocks are compared at their centres, where any resampling keeps the colour.
void TestWarp::alignedReproducesScaledImage()
{
    QFETCH(bool, celular);

    const int w = 400, h = 600;
    QImage image(w, h, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        for (int i = 0; i < w / 40; ++i)
            for (int j = 0; j < h / 40; ++j)
                painter.fillRect(40 * i, 40 * j, 40, 40, QColor(blockColour(i, j)));
    }
    const Corners corners{QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)};
    const QSize tpl(500, 750);
    const QImage out = celular ? warpCelular(image, corners, tpl) : warpEscaner(image, corners, tpl);
    QCOMPARE(out.size(), tpl);
    QCOMPARE(out.format(), QImage::Format_RGB32);
    for (int i = 0; i < w / 40; ++i)
        for (int j = 0; j < h / 40; ++j)
            QCOMPARE(out.pixel(25 + 50 * i, 25 + 50 * j), blockColour(i, j));
    for (int x = 0; x < tpl.width(); x += 7)
        QCOMPARE(out.pixel(x, 0), qRgb(255, 255, 255));
    for (int y = 0; y < tpl.height(); y += 7)
        QCOMPARE(out.pixel(0, y), qRgb(255, 255, 255));
}

// A page intensity of 85 lets only probes wholly on a black mark count, so the search runs on to
// the mark's edge instead of stopping on probes that overlap it by three rows.
void TestWarp::celularPlacesDotsOnTemplate()
{
    const QImage sheet = photo(m_tpl, {true, true, true, true});
    const CornerSearch search = findCorners(sheet, 3, 85, Corners{});
    for (bool found : search.found)
        QVERIFY(found);
    const QImage out = warpCelular(sheet, search.corners, m_tpl);
    QCOMPARE(out.size(), m_tpl);
    for (const QPoint& dot : dots(m_tpl)) {
        const QPointF centre = darkCentre(out, dot);
        QVERIFY2(QLineF(centre, QPointF(dot)).length() <= 2.0,
                 qPrintable(QStringLiteral("dot (%1, %2) at (%3, %4)")
                                .arg(dot.x())
                                .arg(dot.y())
                                .arg(centre.x())
                                .arg(centre.y())));
    }
}

// The scanner warp reads black where the quadrilateral reaches past the image.
void TestWarp::escanerOutsideImageIsBlack()
{
    QImage image(200, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    const Corners corners{QPoint(-100, 0), QPoint(200, 0), QPoint(-100, 300), QPoint(200, 300)};
    const QImage out = warpEscaner(image, corners, QSize(300, 300));
    QCOMPARE(out.pixel(50, 150), qRgb(0, 0, 0));
    QCOMPARE(out.pixel(250, 150), qRgb(255, 255, 255));
}

void TestWarp::check_data()
{
    QTest::addColumn<Marks>("marks");
    // 0 as found, 1 t2 and b2 swapped, 2 bottom corners raised, 3 caught on a dark border
    QTest::addColumn<int>("twist");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reason");

    const Marks all{true, true, true, true};
    QTest::newRow("complete sheet") << all << 0 << true << QString();
    QTest::newRow("no t1 mark") << Marks{false, true, true, true} << 0 << false << QStringLiteral("t1");
    QTest::newRow("no b2 mark") << Marks{true, true, true, false} << 0 << false << QStringLiteral("b2");
    QTest::newRow("crossed corners") << all << 1 << false << QStringLiteral("quadril");
    QTest::newRow("squashed") << all << 2 << false << QStringLiteral("propor");
    QTest::newRow("on the desk around the sheet") << all << 3 << false << QStringLiteral("borda escura");
}

// A missing mark leaves the previous sheet's corner, here right where the mark would be, so the
// geometry passes and only the empty corner of the normalised image gives it away.
void TestWarp::check()
{
    QFETCH(Marks, marks);
    QFETCH(int, twist);
    QFETCH(bool, ok);
    QFETCH(QString, reason);

    const Corners previous = findCorners(photo(m_tpl, {true, true, true, true}), 3, kPage, Corners{}).corners;
    QImage sheet = photo(m_tpl, marks);
    Corners corners = findCorners(sheet, 3, kPage, previous).corners;
    if (twist == 1)
        std::swap(corners.t2, corners.b2);
    if (twist == 2) {
        corners.b1.ry() = corners.t1.y() + (corners.b1.y() - corners.t1.y()) / 3;
        corners.b2.ry() = corners.t2.y() + (corners.b2.y() - corners.t2.y()) / 3;
    }
    if (twist == 3) {
        QPainter painter(&sheet);
        painter.setPen(QPen(QColor(90, 90, 90), 24));
        painter.drawRect(sheet.rect());
        painter.end();
        const int w = sheet.width();
        const int h = sheet.height();
        corners = {QPoint(2, 2), QPoint(w - 2, 2), QPoint(2, h - 2), QPoint(w - 2, h - 2)};
    }
    const WarpCheck check = checkWarp(warpCelular(sheet, corners, m_tpl), corners, m_tpl, kPage);
    QCOMPARE(check.ok, ok);
    QVERIFY2(check.reason.contains(reason), qPrintable(check.reason));
}

QTEST_GUILESS_MAIN(TestWarp)
#include "tst_warp.moc"
