#include "core/forms/SheetLayout.h"

#include <cmath>

namespace corvela::forms {

namespace {

// Measures of one paper size, in millimetres. Corner marks stay clear of the unprintable border
// of ordinary printers; pitches leave at least 0.6 mm between neighbouring marks.
struct Metrics
{
    QSizeF paper;
    double edge;   // corner marks' distance from the paper's edges
    double corner; // corner mark side
    double qr;     // QR area side; the head band is as tall
    QSizeF roundMark;
    QSizeF rectMark;
    double pitchX; // from one option to the next
    double pitchY; // from one row to the next
    double label;  // room for a question number or a row heading
    double gap;    // between columns, blocks and bands
    int blockSize;
    double linePitch;    // writing lines of the essay area
    double instructions; // least height of the instructions
    double besideWidth;  // least width that takes the instructions beside the number grid
};

const Metrics& metricsFor(Paper paper)
{
    static const Metrics a4{{210, 297}, 8, 6, 30, {4, 4}, {5, 3}, 6, 5, 8, 6, 10, 8, 16, 50};
    static const Metrics a5{{148, 210}, 6, 5, 22, {3.5, 3.5}, {4.5, 2.6}, 5.5, 4.8, 7, 5, 5, 7, 14, 40};
    static const Metrics a6{{105, 148}, 5, 4, 18, {3, 3}, {4, 2.2}, 4.6, 4.2, 6, 4, 10, 6, 11, 25};
    switch (paper) {
    case Paper::A5:
        return a5;
    case Paper::A6:
        return a6;
    case Paper::A4:
        break;
    }
    return a4;
}

// Mark centres of a group: one mark per pitch cell from the area's top-left corner, along the row or
// down the column.
QList<QPointF> centresAlong(const QRectF& area, int count, const Metrics& m, bool down)
{
    const QPointF step = down ? QPointF(0, m.pitchY) : QPointF(m.pitchX, 0);
    const QPointF first = area.topLeft() + QPointF(m.pitchX / 2, m.pitchY / 2);
    QList<QPointF> centres;
    for (int i = 0; i < count; ++i)
        centres.append(first + i * step);
    return centres;
}

// Nothing is printed beside the corner marks, so they stay the only dark squares there.
QRectF contentOf(const QRectF& frame, const Metrics& m)
{
    const double inset = m.corner + 2;
    return frame.adjusted(inset, inset, -inset, -inset);
}

MarkGroup row(int ordinal, const QRectF& caption, const QPointF& first, int count, const Metrics& m)
{
    MarkGroup group{ordinal, QRectF(first, QSizeF(count * m.pitchX, m.pitchY)), caption, {}};
    group.centres = centresAlong(group.area, count, m, false);
    return group;
}

// Everything but the questions and the essay area; `next` is where the space below starts.
Result<SheetLayout> fixedParts(const FormGeometry& g, double* next)
{
    if (Status valid = checkGeometry(g); !valid)
        return Result<SheetLayout>::failure(valid.error());
    const Metrics& m = metricsFor(g.paper);
    SheetLayout s;
    s.geometry = g;
    s.paper = m.paper;
    const double w = m.paper.width();
    const double h = m.paper.height();
    const QSizeF corner(m.corner, m.corner);
    s.cornerMarks = {QRectF(QPointF(m.edge, m.edge), corner),
                     QRectF(QPointF(w - m.edge - m.corner, m.edge), corner),
                     QRectF(QPointF(m.edge, h - m.edge - m.corner), corner),
                     QRectF(QPointF(w - m.edge - m.corner, h - m.edge - m.corner), corner)};
    s.frame = QRectF(m.edge, m.edge, w - 2 * m.edge, h - 2 * m.edge);
    s.markSize = g.marks == MarkShape::Round ? m.roundMark : m.rectMark;
    s.rowPitch = m.pitchY;
    s.blockSize = m.blockSize;

    const QRectF content = contentOf(s.frame, m);
    // The reader looks for the code in the top-left part of the sheet first.
    s.qr = QRectF(content.left(), content.top(), m.qr, m.qr);
    s.header = QRectF(s.qr.right() + m.gap, content.top(), content.width() - m.qr - m.gap, m.qr);
    double y = s.header.bottom() + m.gap;

    double bookletLeft = content.left() + m.label;
    double bandRight = content.left(); // the right edge of the number grid and the booklet row
    if (g.digits > 0) {
        // The write-in boxes head the columns; the digits 0..9 are printed left of the grid.
        const double gridLeft = content.left() + m.label;
        for (int c = 0; c < g.digits; ++c) {
            const double x = gridLeft + c * m.pitchX;
            MarkGroup column{c + 1,
                             QRectF(x, y + m.pitchY, m.pitchX, 10 * m.pitchY),
                             QRectF(x, y, m.pitchX, m.pitchY),
                             {}};
            column.centres = centresAlong(column.area, 10, m, true);
            s.digitColumns.append(column);
        }
        bandRight = gridLeft + g.digits * m.pitchX;
        bookletLeft = bandRight + m.gap + m.label;
    }
    if (g.booklets > 0) {
        if (bookletLeft + g.booklets * m.pitchX > content.right())
            return Result<SheetLayout>::failure(QStringLiteral("marcas de caderno não cabem no papel"));
        s.booklet = row(1, QRectF(bookletLeft, y, g.booklets * m.pitchX, m.pitchY),
                        QPointF(bookletLeft, y + m.pitchY), g.booklets, m);
        bandRight = bookletLeft + g.booklets * m.pitchX;
    }
    const double band = g.digits > 0 ? 11 * m.pitchY : g.booklets > 0 ? 2 * m.pitchY : 0;
    const double besideLeft = band > 0 ? bandRight + m.gap : content.left();
    if (content.right() - besideLeft >= m.besideWidth) {
        s.instructions = QRectF(besideLeft, y, content.right() - besideLeft, std::max(band, m.instructions));
        y = s.instructions.bottom() + m.gap;
    } else {
        y += band + m.gap;
        s.instructions = QRectF(content.left(), y, content.width(), m.instructions);
        y = s.instructions.bottom() + m.gap;
    }

    for (int r = 1; r <= g.pointsRows; ++r) {
        s.pointsRows.append(row(r, QRectF(content.left(), y, m.label, m.pitchY),
                                QPointF(content.left() + m.label, y), kPointsPerRow, m));
        y += m.pitchY;
    }
    if (g.pointsRows > 0)
        y += m.gap;
    *next = y;
    return s;
}

// Question columns side by side, each a stack of blocks, spread evenly over the zone: as many
// columns and rows of blocks as the questions need, with equal room between them.
struct QuestionGrid
{
    int columns = 0;
    int blocksPerColumn = 0;
    double columnWidth = 0;
    double blockHeight = 0;

    int capacity(int blockSize) const { return columns * blocksPerColumn * blockSize; }
};

QuestionGrid questionGrid(const Metrics& m, const QRectF& zone)
{
    QuestionGrid grid;
    grid.columnWidth = m.label + kOptionsPerQuestion * m.pitchX;
    grid.blockHeight = m.blockSize * m.pitchY;
    grid.columns = std::max(0, int(std::floor((zone.width() + m.gap) / (grid.columnWidth + m.gap))));
    grid.blocksPerColumn = std::max(0, int(std::floor((zone.height() + m.gap) / (grid.blockHeight + m.gap))));
    return grid;
}

// The grid cut down to the form's questions: no more rows than they need, and no empty column.
QuestionGrid usedGrid(QuestionGrid grid, int questions, int blockSize)
{
    const int blocks = (questions + blockSize - 1) / blockSize;
    grid.blocksPerColumn = std::min(grid.blocksPerColumn, (blocks + grid.columns - 1) / grid.columns);
    grid.columns = (blocks + grid.blocksPerColumn - 1) / grid.blocksPerColumn;
    return grid;
}

// Where block `index` of a zone's grid starts. Blocks run across a row, then on to the next row,
// so a sheet that prints fewer questions than its form holds fills the top of the page. The first
// column stands at the zone's left (in the middle when it is the only one), the last at its right;
// rows likewise from top to bottom.
QPointF blockOrigin(const QuestionGrid& grid, const QRectF& zone, int index)
{
    const int column = index % grid.columns;
    const int row = index / grid.columns;
    const double spareX = zone.width() - grid.columnWidth;
    const double spareY = zone.height() - grid.blockHeight;
    const double x = grid.columns > 1 ? column * spareX / (grid.columns - 1) : spareX / 2;
    const double y = grid.blocksPerColumn > 1 ? row * spareY / (grid.blocksPerColumn - 1) : 0;
    return zone.topLeft() + QPointF(x, y);
}

QRectF zoneBelow(const SheetLayout& s, double top)
{
    const QRectF content = contentOf(s.frame, metricsFor(s.geometry.paper));
    return QRectF(content.left(), top, content.width(), content.bottom() - top);
}

} // namespace

Result<int> questionCapacity(const FormGeometry& geometry)
{
    FormGeometry probe = geometry;
    if (!probe.essay)
        probe.questions = 1;
    double top = 0;
    auto fixed = fixedParts(probe, &top);
    if (!fixed)
        return Result<int>::failure(fixed.error());
    if (probe.essay)
        return 0;
    const Metrics& m = metricsFor(geometry.paper);
    return questionGrid(m, zoneBelow(fixed.value(), top)).capacity(m.blockSize);
}

Result<SheetLayout> layoutSheet(const FormGeometry& geometry)
{
    double top = 0;
    auto fixed = fixedParts(geometry, &top);
    if (!fixed)
        return fixed;
    SheetLayout s = std::move(fixed).value();
    const Metrics& m = metricsFor(geometry.paper);
    const QRectF zone = zoneBelow(s, top);
    if (geometry.essay) {
        s.writingLines = int(std::floor(zone.height() / m.linePitch));
        if (s.writingLines < 1)
            return Result<SheetLayout>::failure(QStringLiteral("área de redação não cabe no papel"));
        s.writing = zone;
        return s;
    }
    const QuestionGrid grid = questionGrid(m, zone);
    const int capacity = grid.capacity(m.blockSize);
    if (geometry.questions > capacity)
        return Result<SheetLayout>::failure(
            QStringLiteral("questões demais para o papel: máximo %1").arg(capacity));
    const QuestionGrid used = usedGrid(grid, geometry.questions, m.blockSize);
    for (int q = 1; q <= geometry.questions; ++q) {
        const QPointF block = blockOrigin(used, zone, (q - 1) / m.blockSize);
        const double x = block.x();
        const double y = block.y() + ((q - 1) % m.blockSize) * m.pitchY;
        s.questions.append(
            row(q, QRectF(x, y, m.label, m.pitchY), QPointF(x + m.label, y), kOptionsPerQuestion, m));
    }
    return s;
}

} // namespace corvela::forms
