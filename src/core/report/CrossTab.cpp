/*
 * Builds a cross tabulation from a MemTable and lays its lines out as framed text cells.
 * buildCrossTab makes two passes over the table: the first gathers distinct row and column values
 * in order of first appearance, the second fills each cell from the first table row with that
 * pair. crossTabLine then turns one line of the grid, plus its head text, into a BandOutput that
 * can be stacked below others.
 */
#include "core/report/CrossTab.h"

#include "core/memtable/MemTable.h"

namespace corvela::report {

namespace {

// Inset in millimetres between a cell's frame and its text, taken off both the left and the right
// side.
constexpr double kPadding = 0.5;

// Each cell is two commands, the frame first and then the text, so the text comes after the frame;
// the text is always centred vertically.
void addCell(const CrossTabSetup& setup, const QRectF& rect, const QString& text, Qt::Alignment alignment,
             BandOutput& out)
{
    DrawCommand frame;
    frame.kind = DrawCommand::Kind::Rectangle;
    frame.rect = rect;
    frame.pen = setup.pen;
    out.commands.append(frame);
    DrawCommand label;
    label.kind = DrawCommand::Kind::Text;
    label.rect = rect.adjusted(kPadding, 0, -kPadding, 0);
    label.text = text;
    label.font = setup.font;
    label.alignment = alignment | Qt::AlignVCenter;
    out.commands.append(label);
}

} // namespace

CrossTabGrid buildCrossTab(const CrossTabSetup& setup, const MemTable& table)
{
    CrossTabGrid grid;
    const int rowField = table.fieldIndex(setup.rowField);
    const int columnField = table.fieldIndex(setup.columnField);
    const int cellField = table.fieldIndex(setup.cellField);
    for (int r = 0; r < table.rowCount(); ++r) {
        const QString row = table.value(r, rowField).toString();
        const QString column = table.value(r, columnField).toString();
        if (!grid.rows.contains(row))
            grid.rows.append(row);
        if (!grid.columns.contains(column))
            grid.columns.append(column);
    }
    // Sized only after the first pass has found every distinct value, so each index found in the
    // second pass lies inside the grid; cells start as empty strings.
    grid.cells = QList<QStringList>(grid.rows.size(), QStringList(grid.columns.size()));
    QList<QList<bool>> seen(grid.rows.size(), QList<bool>(grid.columns.size(), false));
    for (int r = 0; r < table.rowCount(); ++r) {
        const qsizetype i = grid.rows.indexOf(table.value(r, rowField).toString());
        const qsizetype j = grid.columns.indexOf(table.value(r, columnField).toString());
        // seen keeps only the first table row for each pair, so later rows with the same pair are
        // ignored even when the first value was empty.
        if (!seen[i][j])
            grid.cells[i][j] = table.value(r, cellField).toString();
        seen[i][j] = true;
    }
    return grid;
}

BandOutput crossTabLine(const CrossTabSetup& setup, const QString& head, const QStringList& cells,
                        double height)
{
    BandOutput out;
    out.height = height;
    // The head cell spans rowHeaderWidth and value cell i starts at rowHeaderWidth + i *
    // cellWidth; with 30 and 20, the third value cell starts at 70.
    addCell(setup, QRectF(0, 0, setup.rowHeaderWidth, height), head, Qt::AlignLeft, out);
    for (qsizetype i = 0; i < cells.size(); ++i)
        addCell(setup, QRectF(setup.rowHeaderWidth + i * setup.cellWidth, 0, setup.cellWidth, height),
                cells[i], Qt::AlignHCenter, out);
    return out;
}

} // namespace corvela::report
