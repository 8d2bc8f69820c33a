#pragma once

#include "core/common/Result.h"
#include "core/forms/FormGeometry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

namespace corvela::forms {

// A row or column of marks that is read as one answer: a question, a digit position, the booklet
// row, a points row. All values in millimetres from the paper's top-left corner.
struct MarkGroup
{
    int ordinal = 0;        // question number, digit position or points row, from 1
    QRectF area;            // the marks with half a pitch around them: the region the reader samples
    QRectF caption;         // where the group's number or heading is printed
    QList<QPointF> centres; // mark centres in reading order (A..E, 0..9, booklets 1..n, 0..9 and A)
};

// Where everything of an answer sheet goes on the paper, in millimetres. The printed form and the
// reading template are both drawn from this, so the reader samples exactly what was printed.
struct SheetLayout
{
    FormGeometry geometry;
    QSizeF paper;
    // Solid squares near the paper's corners: top-left, top-right, bottom-left, bottom-right. Their
    // outer corners span `frame`, the part of the sheet the reader normalises to.
    std::array<QRectF, 4> cornerMarks;
    QRectF frame;
    QSizeF markSize; // every mark of the sheet: a circle's or a rectangle's bounding box
    double rowPitch = 0;
    int blockSize = 0; // questions per block; blocks are set apart by a gap
    QRectF header;     // the head: the exam, the school and its logo, the student, the signature
    QRectF qr;
    // Short instructions with an example of a right and a wrong mark: beside the number grid or the
    // booklet row when the sheet has them, else a strip under the head.
    QRectF instructions;
    std::optional<MarkGroup> booklet;
    QList<MarkGroup> digitColumns; // digit positions 1..n, marks 0..9 top to bottom
    // Questions 1..n in blocks, block after block across the rows; the blocks are spread evenly
    // over the room below.
    QList<MarkGroup> questions;
    QList<MarkGroup> pointsRows; // essay sheets only
    QRectF writing;              // essay sheets only: the lined area the essay is written in
    int writingLines = 0;
};

// The questions a sheet of this geometry has room for (its `questions` is not looked at).
Result<int> questionCapacity(const FormGeometry& geometry);
Result<SheetLayout> layoutSheet(const FormGeometry& geometry);

} // namespace corvela::forms
