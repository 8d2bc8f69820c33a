#pragma once

#include "core/memtable/MemTable.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace corvela::correction {

// The chart of one code line. Its horizontal unit is that of the mean marker's placement: value v
// stands at v × 3.18 + 27, so the values 0 to 100 span 27 to 345 of a chart 360 units wide.
struct ChartLine
{
    MemTable frequencies; // NOTA, QTA
    int mean = 0;
    double deviation = 0;
    int largest = 0; // the largest frequency of all codes, so that every chart has one scale
};

inline constexpr double kChartWidth = 360;

// Where the mean marker stands, rounded to a whole unit (halves to even).
int meanMarkerX(int mean);
// The marker's label stands this far to its left.
inline constexpr int kMeanLabelOffset = 25;
// Red for a mean below 50, navy otherwise.
QColor meanLabelColour(int mean);
// "dv=" and the deviation with one decimal and the decimal comma ("dv=19,1").
QString deviationText(double deviation);

// Bars of the frequencies over the value axis, the mean marker with its label and the deviation,
// fitted to the rect's width; values outside 0 to 100 fall outside the axis and are cut off.
void paintChart(QPainter& painter, const QRectF& rect, const ChartLine& line);
// The frame of a code line, in the code's colour.
void paintFrame(QPainter& painter, const QRectF& rect, const QColor& colour);

} // namespace corvela::correction
