/*
 * Tests the darkness measures used to read marks. pixelDarkness rates a pixel from 0 to 100
 * against a paper level given as a sum of three channels. grainDarkness averages that rating over
 * a block inside a grain rectangle, and checkMarca compares a darkness with a mark intensity.
 * checkRef derives a vertical offset from a dark bar to the right of a region, and PaperMap gives
 * the local paper level. Most data rows carry their expected numbers worked out.
 */
#include "core/reading/marks/GrainTest.h"
#include "core/reading/marks/PaperMap.h"

#include <QPainter>
#include <QTest>

using namespace corvela::reading;

namespace {

QImage filled(QSize size, int grey)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(grey, grey, grey));
    return image;
}

} // namespace

class TestGrainTest : public QObject
{
    Q_OBJECT

private slots:
    void pixelDarkness_data();
    void pixelDarkness();
    void sampleBlock_data();
    void sampleBlock();
    void thresholdIsStrict_data();
    void thresholdIsStrict();
    void meanRoundsHalvesToEven_data();
    void meanRoundsHalvesToEven();
    void imageEdges_data();
    void imageEdges();
    void otherPixelFormats();
    void checkRef_data();
    void checkRef();
    void paperMap_data();
    void paperMap();
};

void TestGrainTest::pixelDarkness_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("darkness");

    // Darkness is 100 minus 100 times (r + g + b) over the paper level, rounded and not below 0:
    // grey 178 gives 100 - 69.8, so 30, and pure red gives 100 - 33.3, so 67.
    QTest::newRow("white") << 255 << 255 << 255 << kWhitePaper << 0;
    QTest::newRow("black") << 0 << 0 << 0 << kWhitePaper << 100;
    QTest::newRow("grey 178") << 178 << 178 << 178 << kWhitePaper << 30;
    QTest::newRow("grey 176") << 176 << 176 << 176 << kWhitePaper << 31;
    QTest::newRow("pure red") << 255 << 0 << 0 << kWhitePaper << 67;
    // 300 / 600 = 0.5 rounds to 0, 900 / 600 = 1.5 and 1500 / 600 = 2.5 both to 2.
    QTest::newRow("half down to even") << 1 << 1 << 1 << 600 << 100;
    QTest::newRow("half up to even") << 3 << 3 << 3 << 600 << 98;
    QTest::newRow("half down again") << 5 << 5 << 5 << 600 << 98;
    // Against paper 420, grey 140 sums to exactly the paper and white to more, so both give 0;
    // grey 70 gives 100 - 50.
    QTest::newRow("shadowed paper is paper") << 140 << 140 << 140 << 420 << 0;
    QTest::newRow("brighter than the paper") << 255 << 255 << 255 << 420 << 0;
    QTest::newRow("black on shadowed paper") << 0 << 0 << 0 << 420 << 100;
    QTest::newRow("grey on shadowed paper") << 70 << 70 << 70 << 420 << 50;
}

void TestGrainTest::pixelDarkness()
{
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(int, paper);
    QFETCH(int, darkness);
    QCOMPARE(corvela::reading::pixelDarkness(r, g, b, paper), darkness);
}

void TestGrainTest::sampleBlock_data()
{
    QTest::addColumn<QSize>("grain");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("dxAdjust");
    QTest::addColumn<int>("dyAdjust");
    QTest::addColumn<bool>("column"); // a black column, else a black row
    QTest::addColumn<int>("at");      // its offset from the grain's left or top
    QTest::addColumn<int>("darkness");

    // Width 15: the centre is left + round(7.5) = left + 8, the block left + 1 .. left + 15.
    QTest::newRow("15 wide takes left+15") << QSize(15, 10) << 0 << 0 << 0 << true << 15 << 7;
    // One black column in a block of 15 gives 100 / 15, rounded to 7; in a block of 13 it gives
    // 100 / 13, rounded to 8.
    QTest::newRow("15 wide leaves left") << QSize(15, 10) << 0 << 0 << 0 << true << 0 << 0;
    // Width 13: the centre is left + round(6.5) = left + 6, the block left .. left + 12.
    QTest::newRow("13 wide takes left") << QSize(13, 10) << 0 << 0 << 0 << true << 0 << 8;
    QTest::newRow("13 wide leaves left+13") << QSize(13, 10) << 0 << 0 << 0 << true << 13 << 0;
    QTest::newRow("15 high takes top+15") << QSize(10, 15) << 0 << 0 << 0 << false << 15 << 7;
    QTest::newRow("15 high leaves top") << QSize(10, 15) << 0 << 0 << 0 << false << 0 << 0;
    QTest::newRow("13 high takes top") << QSize(10, 13) << 0 << 0 << 0 << false << 0 << 8;
    QTest::newRow("13 high leaves top+13") << QSize(10, 13) << 0 << 0 << 0 << false << 13 << 0;
    // The ten sampled columns reach left + 10, and the black one gives 100 / 10.
    QTest::newRow("even width 10") << QSize(10, 10) << 0 << 0 << 0 << true << 10 << 10;
    // dxAdjust 3 moves the 13-wide block to left + 3 .. left + 15.
    QTest::newRow("horizontal adjustment") << QSize(13, 10) << 0 << 3 << 0 << true << 15 << 8;
    QTest::newRow("attempt offset") << QSize(10, 13) << -4 << 0 << 0 << false << -4 << 8;
    QTest::newRow("vertical adjustment") << QSize(10, 13) << 0 << 0 << 2 << false << 14 << 8;
    // dy 5 and dyAdjust -2 shift the block by 3, to top + 3 .. top + 15.
    QTest::newRow("offset and adjustment add") << QSize(10, 13) << 5 << 0 << -2 << false << 15 << 8;
}

void TestGrainTest::sampleBlock()
{
    QFETCH(QSize, grain);
    QFETCH(int, dy);
    QFETCH(int, dxAdjust);
    QFETCH(int, dyAdjust);
    QFETCH(bool, column);
    QFETCH(int, at);
    QFETCH(int, darkness);

    const int left = 30;
    const int top = 20;
    QImage image = filled({80, 60}, 255);
    QPainter painter(&image);
    // A one-pixel black line across the whole image, so only its offset matters and not the other
    // axis.
    painter.fillRect(column ? QRect(left + at, 0, 1, 60) : QRect(0, top + at, 80, 1), Qt::black);
    painter.end();
    QCOMPARE(grainDarkness(image, left, top, grain, dy, dxAdjust, dyAdjust), darkness);
}

void TestGrainTest::thresholdIsStrict_data()
{
    QTest::addColumn<int>("grey");
    QTest::addColumn<int>("intmar");
    QTest::addColumn<bool>("marked");

    // Grey 178 has darkness 30, so a mark needs a darkness strictly above the intensity.
    QTest::newRow("equal to the intensity") << 178 << 30 << false;
    QTest::newRow("one above") << 176 << 30 << true;
    QTest::newRow("lower intensity") << 178 << 29 << true;
    QTest::newRow("white") << 255 << 10 << false;
}

void TestGrainTest::thresholdIsStrict()
{
    QFETCH(int, grey);
    QFETCH(int, intmar);
    QFETCH(bool, marked);
    const QImage image = filled({40, 40}, grey);
    QCOMPARE(checkMarca(grainDarkness(image, 10, 10, {15, 10}, 0, 0, 0), intmar), marked);
}

void TestGrainTest::meanRoundsHalvesToEven_data()
{
    QTest::addColumn<int>("evenColumns");
    QTest::addColumn<int>("oddColumns");
    QTest::addColumn<int>("darkness");

    // Pixels of 31 and 30 average 30.5; of 32 and 31, 31.5.
    QTest::newRow("30.5 gives 30") << 176 << 178 << 30;
    QTest::newRow("31.5 gives 32") << 174 << 176 << 32;
}

void TestGrainTest::meanRoundsHalvesToEven()
{
    QFETCH(int, evenColumns);
    QFETCH(int, oddColumns);
    QFETCH(int, darkness);
    QImage image = filled({20, 20}, evenColumns);
    QPainter painter(&image);
    // Alternate columns, so a grain takes in both greys.
    for (int x = 1; x < image.width(); x += 2)
        painter.fillRect(QRect(x, 0, 1, image.height()), QColor(oddColumns, oddColumns, oddColumns));
    painter.end();
    QCOMPARE(grainDarkness(image, 5, 5, {2, 2}, 0, 0, 0), darkness);
}

void TestGrainTest::imageEdges_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("darkness");

    // A 21 x 5 grain at left -10 is centred on x = 0: of its columns -10 .. 10 only 0 .. 10 are
    // inside, and the black column x = 0 is one of those eleven.
    QTest::newRow("cut by the left edge") << -10 << 5 << 9;
    // Centred on x = 2, columns 0 .. 12 are inside, and of rows -4 .. 0 only row 0 is: the black
    // pixel is one of 13, giving 8.
    QTest::newRow("cut by the top edge") << -8 << -4 << 8;
    // A grain with no pixel inside the image gives 0.
    QTest::newRow("wholly right of the image") << 100 << 5 << 0;
    QTest::newRow("wholly below the image") << 2 << 500 << 0;
    QTest::newRow("wholly above and left") << -100 << -100 << 0;
}

void TestGrainTest::imageEdges()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, darkness);
    QImage image = filled({30, 20}, 255);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 1, 20), Qt::black);
    painter.end();
    QCOMPARE(grainDarkness(image, left, top, {21, 5}, 0, 0, 0), darkness);
}

void TestGrainTest::otherPixelFormats()
{
    QImage grey(20, 20, QImage::Format_Grayscale8);
    grey.fill(0);
    QImage rgb888(20, 20, QImage::Format_RGB888);
    rgb888.fill(QColor(178, 178, 178));
    // Grayscale black reads 100 and RGB888 grey 178 reads 30, as in RGB32.
    QCOMPARE(grainDarkness(grey, 2, 2, {15, 10}, 0, 0, 0), 100);
    QCOMPARE(grainDarkness(rgb888, 2, 2, {15, 10}, 0, 0, 0), 30);
    // The paper level of uniform grey 178 is 3 x 178 = 534.
    QCOMPARE(corvela::reading::PaperMap(rgb888, {4, 4}).at({10, 10}), 534);
}

void TestGrainTest::checkRef_data()
{
    QTest::addColumn<QRect>("region");
    QTest::addColumn<int>("barFrom"); // rows from the region's top
    QTest::addColumn<int>("barTo");   // inclusive
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<int>("offset");

    const QRect region(20, 10, 100, 26);
    // The second dark row is at index barFrom + 1: offset = round(H / 2) - (barFrom + 1) - 2.
    QTest::newRow("bar from the top") << region << 0 << 26 << 5 << 10;
    QTest::newRow("bar from row 5") << region << 5 << 26 << 5 << 5;
    QTest::newRow("bar low in the region") << region << 20 << 26 << 5 << -10;
    // The second dark row is index 26, just below the 26-row region, and it still counts: 13 - 26
    // - 2 = -15. A bar starting at 27 gives 0.
    QTest::newRow("bar on the last two rows") << region << 25 << 40 << 5 << -15;
    // Half the height rounds to even, as the two odd heights show: 12 - 1 - 2 = 9 and 14 - 1 - 2 =
    // 11.
    QTest::newRow("odd height, 12.5 gives 12") << QRect(20, 10, 100, 25) << 0 << 25 << 5 << 9;
    QTest::newRow("odd height, 13.5 gives 14") << QRect(20, 10, 100, 27) << 0 << 27 << 5 << 11;
    // Without a second dark row the offset is 0.
    QTest::newRow("one dark row") << region << 4 << 4 << 5 << 0;
    QTest::newRow("no bar") << region << 0 << -1 << 5 << 0;
    QTest::newRow("bar below the region") << region << 27 << 40 << 5 << 0;
    // Two of five pixels black: mean 40, dark; one: mean 20, not.
    QTest::newRow("narrow bar") << region << 0 << 26 << 2 << 10;
    QTest::newRow("too narrow a bar") << region << 0 << 26 << 1 << 0;
    // The bar starts at 181, past the 180-pixel image, so nothing dark is found.
    QTest::newRow("bar beyond the image's right edge") << QRect(100, 10, 75, 26) << 0 << 26 << 5 << 0;
    QTest::newRow("region cut by the bottom edge") << QRect(20, 70, 100, 26) << 0 << 26 << 5 << 10;
    QTest::newRow("region below the image") << QRect(20, 90, 100, 26) << 0 << 26 << 5 << 0;
    // Only rows 0 .. 6 of the bar are drawn, at indices 20 .. 26, so the second dark row is 21: 13
    // - 21 - 2 = -10.
    QTest::newRow("region above the image") << QRect(20, -20, 100, 26) << 0 << 26 << 5 << -10;
}

void TestGrainTest::checkRef()
{
    QFETCH(QRect, region);
    QFETCH(int, barFrom);
    QFETCH(int, barTo);
    QFETCH(int, barWidth);
    QFETCH(int, offset);

    QImage image = filled({180, 80}, 255);
    QPainter painter(&image);
    // The bar starts 7 pixels right of the region's last column, since region.right() is left +
    // width - 1.
    const int barLeft = region.left() + region.width() + 6;
    for (int row = barFrom; row <= barTo; ++row)
        painter.fillRect(QRect(barLeft, region.top() + row, barWidth, 1), Qt::black);
    painter.end();
    QCOMPARE(corvela::reading::checkRef(image, region, 30), offset);
}

void TestGrainTest::paperMap_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<QRect>("black");  // drawn over the paper
    QTest::addColumn<QRect>("shadow"); // half as bright
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("level");

    QTest::newRow("white") << 255 << QRect() << QRect() << QPoint(50, 40) << 765;
    // The level is the channel sum, 3 x 140 = 420.
    QTest::newRow("grey paper") << 140 << QRect() << QRect() << QPoint(50, 40) << 420;
    // A wholly black sheet gives 255, not 0.
    QTest::newRow("black is not paper") << 0 << QRect() << QRect() << QPoint(50, 40) << 255;
    QTest::newRow("a mark is seen through")
        << 255 << QRect(40, 30, 21, 21) << QRect() << QPoint(50, 40) << 765;
    // Multiplying by 127 makes the paper 127 per channel, 381 in sum, and the mark under it is
    // still not taken for paper.
    QTest::newRow("a mark in a shadow")
        << 255 << QRect(40, 30, 21, 21) << QRect(0, 0, 200, 80) << QPoint(50, 40) << 381;
    // The edge of a shadow larger than a mark stays where it is: both sides keep their own paper.
    QTest::newRow("shadow side of an edge")
        << 255 << QRect() << QRect(0, 0, 100, 80) << QPoint(80, 40) << 381;
    QTest::newRow("bright side of an edge")
        << 255 << QRect() << QRect(0, 0, 100, 80) << QPoint(120, 40) << 765;
    // A point outside the image still gets a level, here white's 765.
    QTest::newRow("off the sheet") << 255 << QRect() << QRect() << QPoint(900, -5) << 765;
}

void TestGrainTest::paperMap()
{
    QFETCH(int, paper);
    QFETCH(QRect, black);
    QFETCH(QRect, shadow);
    QFETCH(QPoint, at);
    QFETCH(int, level);

    QImage image = filled({200, 80}, paper);
    QPainter painter(&image);
    painter.fillRect(black, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    // Multiply comes after the black fill, so a mark inside the shadow stays black and only the
    // paper darkens.
    painter.fillRect(shadow, QColor(127, 127, 127));
    painter.end();
    QCOMPARE(corvela::reading::PaperMap(image, {21, 21}).at(at), level);
}

QTEST_GUILESS_MAIN(TestGrainTest)
#include "tst_graintest.moc"
