/*
 * Tests findCornerSquares, which returns the outer corners of four black squares printed near a
 * sheet's corners, or nothing when one is absent. sheet() draws the squares and two smaller blocks
 * beside the top-left one. The data rows then add a dark border strip around the edges, a light
 * falloff multiplied over the image, or both. Each found corner must lie within Manhattan distance
 * 2 of the printed one.
 */
#include "core/reading/normalise/CornerSquares.h"

#include <QPainter>
#include <QTest>

using namespace corvela::reading;

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 990;
constexpr int kSide = 20;
// Distance of each square's outer corner from the two nearest image edges.
constexpr int kInset = 27;

// The outer corners of the four printed squares: t1, t2, b1, b2.
Corners printedCorners()
{
    // Right and bottom corners lie one pixel past their square: t2 is at x 673 and its square
    // covers 653 to 672, while t1 at 27 is its square's first pixel.
    return {QPoint(kInset, kInset), QPoint(kWidth - kInset, kInset), QPoint(kInset, kHeight - kInset),
            QPoint(kWidth - kInset, kHeight - kInset)};
}

QImage sheet(QColor paper)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    const Corners c = printedCorners();
    painter.fillRect(QRect(c.t1, QSize(kSide, kSide)), Qt::black);
    painter.fillRect(QRect(c.t2 - QPoint(kSide, 0), QSize(kSide, kSide)), Qt::black);
    painter.fillRect(QRect(c.b1 - QPoint(0, kSide), QSize(kSide, kSide)), Qt::black);
    painter.fillRect(QRect(c.b2 - QPoint(kSide, kSide), QSize(kSide, kSide)), Qt::black);
    // A code printed just inside the top-left square, with its own solid blocks.
    painter.fillRect(QRect(kInset + 30, kInset + 30, 14, 14), Qt::black);
    painter.fillRect(QRect(kInset + 80, kInset + 30, 14, 14), Qt::black);
    return image;
}

} // namespace

class TestCornerSquares : public QObject
{
    Q_OBJECT

private slots:
    void squaresGiveTheirOuterCorners_data();
    void squaresGiveTheirOuterCorners();
    void aMissingSquareGivesNothing();
};

void TestCornerSquares::squaresGiveTheirOuterCorners_data()
{
    QTest::addColumn<QColor>("paper");
    QTest::addColumn<int>("desk"); // grey of a border around the sheet, 0 for none
    QTest::addColumn<bool>("fallOff");
    QTest::newRow("white paper") << QColor(Qt::white) << 0 << false;
    QTest::newRow("grey paper") << QColor(170, 170, 170) << 0 << false;
    // What defeats a fixed threshold: a dark desk at the edges and light fading towards a corner.
    QTest::newRow("dark desk around") << QColor(Qt::white) << 70 << false;
    QTest::newRow("light falling off") << QColor(Qt::white) << 0 << true;
    QTest::newRow("both") << QColor(235, 235, 235) << 90 << true;
}

void TestCornerSquares::squaresGiveTheirOuterCorners()
{
    QFETCH(QColor, paper);
    QFETCH(int, desk);
    QFETCH(bool, fallOff);
    QImage image = sheet(paper);
    QPainter painter(&image);
    if (desk > 0) {
        const QColor colour(desk, desk, desk);
        // Strips 12, 10, 9 and 14 pixels wide, all short of the squares at inset 27, so no square
        // is covered.
        painter.fillRect(QRect(0, 0, kWidth, 12), colour);
        painter.fillRect(QRect(0, 0, 10, kHeight), colour);
        painter.fillRect(QRect(0, kHeight - 9, kWidth, 9), colour);
        painter.fillRect(QRect(kWidth - 14, 0, 14, kHeight), colour);
    }
    if (fallOff) {
        // Multiply scales the paper towards grey 115 with distance from (150, 200), darkest
        // towards the bottom-right corner, while the black squares stay black.
        QRadialGradient light(QPointF(150, 200), 1100);
        light.setColorAt(0, Qt::white);
        light.setColorAt(1, QColor(115, 115, 115));
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(image.rect(), light);
    }
    painter.end();

    const auto found = findCornerSquares(image);
    QVERIFY(found);
    const Corners expected = printedCorners();
    const auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; };
    QVERIFY2(near(found->t1, expected.t1),
             qPrintable(QStringLiteral("%1,%2").arg(found->t1.x()).arg(found->t1.y())));
    QVERIFY2(near(found->t2, expected.t2),
             qPrintable(QStringLiteral("%1,%2").arg(found->t2.x()).arg(found->t2.y())));
    QVERIFY2(near(found->b1, expected.b1),
             qPrintable(QStringLiteral("%1,%2").arg(found->b1.x()).arg(found->b1.y())));
    QVERIFY2(near(found->b2, expected.b2),
             qPrintable(QStringLiteral("%1,%2").arg(found->b2.x()).arg(found->b2.y())));
}

void TestCornerSquares::aMissingSquareGivesNothing()
{
    QImage image = sheet(Qt::white);
    // White is painted 2 pixels beyond the b2 square on each side, from 651 to 674, covering its
    // 653 to 672, so that square is gone.
    QPainter(&image).fillRect(
        QRect(kWidth - kInset - kSide - 2, kHeight - kInset - kSide - 2, kSide + 4, kSide + 4), Qt::white);
    QVERIFY(!findCornerSquares(image));
}

QTEST_GUILESS_MAIN(TestCornerSquares)
#include "tst_cornersquares.moc"
