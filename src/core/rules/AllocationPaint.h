#pragma once

#include "core/common/WinColour.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace corvela {
class MemTable;
}

namespace corvela::rules {

// What the left button lays on the allocation canvas: a sector of the subjects table.
struct SectorPaint
{
    QString name;
    QString code;
    QString orderCode;
    int colour = win_colour::White;

    friend bool operator==(const SectorPaint&, const SectorPaint&) = default;
};

// The paint that takes a question out of its sector: no code, white.
SectorPaint emptyPaint();

// Gives question `question` of a sheet's allocation table the paint's colour, code and ordering
// code. False, and nothing changes, when the table has no row for that question.
bool applyPaint(MemTable& allocation, int question, const SectorPaint& paint);

// The canvas lays a sheet's questions out row by row, ten to a row, twelve rows: every cell is a
// tenth of the canvas wide and a twelfth high.
namespace allocation_grid {
inline constexpr int Columns = 10;
inline constexpr int Rows = 12;

// Where question `question` (1..120) is drawn on a canvas of `canvas`.
QRect cell(int question, QSize canvas);
// The question drawn under `point`; 0 outside the grid or past the sheet's `questionCount`.
int questionAt(QPoint point, QSize canvas, int questionCount);
} // namespace allocation_grid

} // namespace corvela::rules
