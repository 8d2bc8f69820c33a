#include "core/reading/normalise/CornerSearch.h"

#include <QPainter>
#include <QTest>

using namespace corvela::reading;

Q_DECLARE_METATYPE(corvela::reading::Corner)

namespace {

// A sheet downscaled to the default 700 pixels: corner windows of 91 x 99 at margin 3.
constexpr QSize kSheet(700, 990);
constexpr int kMargin = 3;
constexpr int kPage = 50;

QImage whiteSheet()
{
    QImage image(kSheet, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QPoint cornerOf(const Corners& c, Corner which)
{
    switch (which) {
    case Corner::T1:
        return c.t1;
    case Corner::T2:
        return c.t2;
    case Corner::B1:
        return c.b1;
    case Corner::B2:
        return c.b2;
    }
    return {};
}

} // namespace

class TestCornerSearch : public QObject
{
    Q_OBJECT

private slots:
    void windows();
    void markAtWindowEdge_data();
    void markAtWindowEdge();
    void searchStopsOnceMarkIsCrossed();
    void foundNeedsPageIntensity_data();
    void foundNeedsPageIntensity();
    void emptyWindowKeepsPreviousCorner();
    void tinyImageFindsNothing();
};

void TestCornerSearch::windows()
{
    // 13 % of 700 is 91, 10 % of 990 is 99.
    const std::array<QRect, 4> w = cornerWindows(kSheet, kMargin);
    QCOMPARE(w[0], QRect(3, 3, 91, 99));
    QCOMPARE(w[1], QRect(606, 3, 91, 99));
    QCOMPARE(w[2], QRect(3, 888, 91, 99));
    QCOMPARE(w[3], QRect(606, 888, 91, 99));
}

void TestCornerSearch::markAtWindowEdge_data()
{
    QTest::addColumn<Corner>("corner");

    QTest::newRow("t1") << Corner::T1;
    QTest::newRow("t2") << Corner::T2;
    QTest::newRow("b1") << Corner::B1;
    QTest::newRow("b2") << Corner::B2;
}

// A 20-pixel mark filling the window's outer corner is found at the window's first row and column,
// which after the probe-size shift of the right and bottom corners is the window's own corner pixel.
void TestCornerSearch::markAtWindowEdge()
{
    QFETCH(Corner, corner);

    const QRect window = cornerWindows(kSheet, kMargin)[size_t(corner)];
    const bool right = corner == Corner::T2 || corner == Corner::B2;
    const bool bottom = corner == Corner::B1 || corner == Corner::B2;
    const QPoint outer(right ? window.right() : window.left(), bottom ? window.bottom() : window.top());
    QImage image = whiteSheet();
    const QRect mark(right ? outer.x() - 19 : outer.x(), bottom ? outer.y() - 19 : outer.y(), 20, 20);
    QPainter(&image).fillRect(mark, Qt::black);

    const CornerSearch search = findCorners(image, kMargin, kPage, Corners{});
    QCOMPARE(cornerOf(search.corners, corner), outer);
    QVERIFY(search.found[size_t(corner)]);
}

// A 15-pixel mark inside the t1 window at (20, 30). Probes covering three of its rows have mean 60,
// above the page intensity 50; the eleventh of them on that row ends the search before the probe
// wholly on the mark (mean 100, at (19, 29)) is reached. The first mean-60 probe is at (19, 27).
void TestCornerSearch::searchStopsOnceMarkIsCrossed()
{
    QImage image = whiteSheet();
    QPainter(&image).fillRect(20, 30, 15, 15, Qt::black);
    const CornerProbe probe = fcanto(image, cornerWindows(kSheet, kMargin)[0], Corner::T1, kPage);
    QCOMPARE(probe.corner, QPoint(19, 27));
    QCOMPARE(probe.best, 60);
}

void TestCornerSearch::foundNeedsPageIntensity_data()
{
    QTest::addColumn<int>("grey");
    QTest::addColumn<int>("darkness"); // the best mean
    QTest::addColumn<bool>("found");

    // Darkness 100 - round(3 * grey * 100 / 765). On black the search ends on the probes that
    // cover three rows of the mark (mean 60), before any probe lies wholly on it.
    QTest::newRow("black") << 0 << 60 << true;
    QTest::newRow("dark grey") << 102 << 60 << true;
    QTest::newRow("exactly the page intensity") << 127 << 50 << false;
    QTest::newRow("light grey") << 204 << 20 << false;
}

// A faint mark still moves the corner (it is darker than white) but does not count as found.
void TestCornerSearch::foundNeedsPageIntensity()
{
    QFETCH(int, grey);
    QFETCH(int, darkness);
    QFETCH(bool, found);

    QImage image = whiteSheet();
    QPainter(&image).fillRect(30, 40, 20, 20, QColor(grey, grey, grey));
    const CornerProbe probe = fcanto(image, cornerWindows(kSheet, kMargin)[0], Corner::T1, kPage);
    QCOMPARE(probe.best, darkness);

    const Corners previous{QPoint(1, 2), QPoint(3, 4), QPoint(5, 6), QPoint(7, 8)};
    const CornerSearch search = findCorners(image, kMargin, kPage, previous);
    QCOMPARE(search.found[0], found);
    QVERIFY(search.corners.t1 != previous.t1);
    QCOMPARE(search.corners.t2, previous.t2);
}

void TestCornerSearch::emptyWindowKeepsPreviousCorner()
{
    QImage image = whiteSheet();
    // Dark, but outside every window.
    QPainter(&image).fillRect(300, 400, 60, 60, Qt::black);
    const Corners previous{QPoint(11, 12), QPoint(690, 13), QPoint(14, 980), QPoint(691, 981)};
    const CornerSearch search = findCorners(image, kMargin, kPage, previous);
    QCOMPARE(search.corners.t1, previous.t1);
    QCOMPARE(search.corners.t2, previous.t2);
    QCOMPARE(search.corners.b1, previous.b1);
    QCOMPARE(search.corners.b2, previous.b2);
    for (bool found : search.found)
        QVERIFY(!found);
}

void TestCornerSearch::tinyImageFindsNothing()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    const Corners previous{QPoint(1, 1), QPoint(2, 2), QPoint(3, 3), QPoint(4, 4)};
    const CornerSearch search = findCorners(image, 50, kPage, previous);
    QCOMPARE(search.corners.b2, previous.b2);
}

QTEST_GUILESS_MAIN(TestCornerSearch)
#include "tst_cornersearch.moc"
