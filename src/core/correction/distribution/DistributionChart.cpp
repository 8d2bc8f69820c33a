/*
 * Paints one code line's frequency chart and its frame, in chart units 360 wide that paintChart
 * scales to the target rect. Values map to x through valueX for the bars and axis, and through
 * meanMarkerX for the dashed mean marker, which it rounds to a whole unit. Bar heights are scaled
 * by the largest count of all codes, carried in ChartLine. Each painting function saves and
 * restores the painter, so callers keep their own pen, brush and transform.
 */
#include "core/correction/distribution/DistributionChart.h"

#include "core/correction/ExactRound.h"
#include "core/correction/distribution/Distribution.h"

#include <QPainter>

namespace corvela::correction {

namespace {

// The marker's placement, in hundredths: v × 3.18 + 27 = (v × 318 + 2700) / 100.
constexpr qint64 kStepHundredths = 318;
constexpr qint64 kOriginHundredths = 2700;
// Floating versions of the placement, used for the bars and the axis; the mean marker uses the
// integer hundredths.
constexpr double kStep = kStepHundredths / 100.0;
constexpr double kOrigin = kOriginHundredths / 100.0;
constexpr int kLastValue = 100;
constexpr double kBarWidth = 2.8;
constexpr double kTopRoom = 16;    // the marker's label
constexpr double kBottomRoom = 14; // the axis numbers
constexpr int kFontUnits = 9;

// Value 0 lands at 27 and value 100 at 345.
double valueX(double value)
{
    return kOrigin + value * kStep;
}

QFont chartFont(bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kFontUnits);
    font.setBold(bold);
    return font;
}

void paintAxis(QPainter& p, double baseline)
{
    p.setPen(QPen(Qt::darkGray, 0.6));
    p.drawLine(QPointF(valueX(0), baseline), QPointF(valueX(kLastValue), baseline));
    p.setFont(chartFont());
    // A tick and a number every 10 values, with each number centred in a box 20 units wide below
    // the baseline.
    for (int v = 0; v <= kLastValue; v += 10) {
        const double x = valueX(v);
        p.drawLine(QPointF(x, baseline), QPointF(x, baseline + 3));
        p.drawText(QRectF(x - 10, baseline + 3, 20, kBottomRoom - 3), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(v));
    }
}

void paintBars(QPainter& p, const ChartLine& line, double top, double baseline)
{
    // Without a positive largest count there is no scale, and this check also keeps the height
    // division away from zero.
    if (line.largest <= 0)
        return;
    const int valueField = line.frequencies.fieldIndex(frequency_field::value);
    const int countField = line.frequencies.fieldIndex(frequency_field::count);
    if (valueField < 0 || countField < 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 110, 170));
    for (int row = 0; row < line.frequencies.rowCount(); ++row) {
        const int value = line.frequencies.value(row, valueField).toInt();
        const int count = line.frequencies.value(row, countField).toInt();
        if (value < 0 || value > kLastValue)
            continue;
        // Heights are relative to the shared largest count: with a drawing area of 100 units,
        // count 3 and largest 6 give a bar 50 units high.
        const double height = (baseline - top) * count / line.largest;
        p.drawRect(QRectF(valueX(value) - kBarWidth / 2, baseline - height, kBarWidth, height));
    }
}

void paintMean(QPainter& p, const ChartLine& line, double top, double baseline)
{
    const QColor colour = meanLabelColour(line.mean);
    // The marker x is a whole unit, so the dashed line falls on the same column as the rounded
    // position.
    const int x = meanMarkerX(line.mean);
    p.setPen(QPen(colour, 1.5, Qt::DashLine));
    p.drawLine(QPointF(x, top - 4), QPointF(x, baseline));
    p.setFont(chartFont(true));
    p.setPen(colour);
    // The label box starts kMeanLabelOffset left of the marker and is twice that wide, with the
    // text aligned to its left.
    const int labelX = x - kMeanLabelOffset;
    p.drawText(QRectF(labelX, top - kTopRoom + 2, 2 * kMeanLabelOffset, kTopRoom - 4),
               Qt::AlignLeft | Qt::AlignVCenter, QString::number(line.mean));
}

} // namespace

int meanMarkerX(int mean)
{
    // Integer hundredths give the rounding the exact value: mean 1 gives 318 + 2700 = 3018, which
    // rounds to x = 30.
    return int(nearestFraction(mean * kStepHundredths + kOriginHundredths, 100));
}

QColor meanLabelColour(int mean)
{
    return mean < 50 ? QColor(Qt::red) : QColor(0, 0, 128);
}

QString deviationText(double deviation)
{
    return QStringLiteral("dv=") + QString::number(deviation, 'f', 1).replace(u'.', u',');
}

void paintChart(QPainter& painter, const QRectF& rect, const ChartLine& line)
{
    // One scale fits the chart's 360 units to the rect width; the height in chart units follows
    // from it, and the baseline sits kBottomRoom above the bottom.
    const double scale = rect.width() / kChartWidth;
    const double height = rect.height() / scale;
    const double top = kTopRoom;
    const double baseline = height - kBottomRoom;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    painter.scale(scale, scale);
    // The bars go over the marker, so that a bar at the mean still shows its height.
    paintMean(painter, line, top, baseline);
    paintBars(painter, line, top, baseline);
    paintAxis(painter, baseline);
    painter.setFont(chartFont());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(kChartWidth - 80, 2, 76, kTopRoom - 4), Qt::AlignRight | Qt::AlignVCenter,
                     deviationText(line.deviation));
    painter.restore();
}

void paintFrame(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    // The pen grows with the rect height but is never thinner than 1: a height of 120 gives 2.
    const double width = std::max(1.0, rect.height() / 60);
    painter.save();
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half the pen keeps the whole stroke inside the rect.
    painter.drawRoundedRect(rect.adjusted(width / 2, width / 2, -width / 2, -width / 2), 2 * width,
                            2 * width);
    painter.restore();
}

} // namespace corvela::correction
