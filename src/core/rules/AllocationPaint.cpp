/*
 * Applies a sector's paint to one question row of an allocation table and maps questions to and
 * from cells of a 10 by 12 grid on the canvas. Cell sizes come from integer division of the canvas
 * size, so the rightmost and lowest pixels can fall outside every cell.
 */
#include "core/rules/AllocationPaint.h"

#include "core/memtable/MemTable.h"
#include "core/rules/RuleFields.h"

namespace corvela::rules {

SectorPaint emptyPaint()
{
    return {};
}

bool applyPaint(MemTable& allocation, int question, const SectorPaint& paint)
{
    // The row is found by the question number as text, not by position.
    const int row = allocation.find(allocation_field::question, QString::number(question));
    if (row < 0)
        return false;
    allocation.setValue(row, allocation_field::colour, paint.colour);
    allocation.setValue(row, allocation_field::code, paint.code);
    allocation.setValue(row, allocation_field::orderCode, paint.orderCode);
    return true;
}

namespace allocation_grid {

QRect cell(int question, QSize canvas)
{
    const int width = canvas.width() / Columns;
    const int height = canvas.height() / Rows;
    const int index = question - 1;
    // On a 1000 by 600 canvas cells are 100 by 50; question 23 has index 22, column 2, row 2, so
    // it is drawn at (200, 100).
    return {index % Columns * width, index / Columns * height, width, height};
}

int questionAt(QPoint point, QSize canvas, int questionCount)
{
    const int width = canvas.width() / Columns;
    const int height = canvas.height() / Rows;
    // A canvas narrower than 10 or lower than 12 pixels has zero-sized cells, and no point maps to
    // a question.
    if (width <= 0 || height <= 0 || point.x() < 0 || point.y() < 0)
        return 0;
    const int column = point.x() / width;
    const int row = point.y() / height;
    // Catches the leftover pixels past the last whole cell: on a 1005-pixel-wide canvas x = 1003
    // gives column 10.
    if (column >= Columns || row >= Rows)
        return 0;
    const int question = row * Columns + column + 1;
    return question <= questionCount ? question : 0;
}

} // namespace allocation_grid

} // namespace corvela::rules
