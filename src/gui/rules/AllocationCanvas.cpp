/*
 * Draws each row of the attached allocation table as a cell in a fixed grid, placed by the row's
 * question number, and turns mouse strokes into edits of that table. paintEvent passes every row
 * through drawCell. Press, move and release all go through stroke and report, which share
 * m_strokeCell and m_hovered so a stroke touches each cell once and hover is signalled only when
 * it changes. Left strokes write the current paint into the table and emit changed. Right strokes
 * only add the question to m_blanked, which setAllocation empties.
 */
#include "gui/rules/AllocationCanvas.h"

#include "core/common/WinColour.h"
#include "core/memtable/MemTable.h"
#include "core/rules/RuleFields.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvela {

using rules::allocation_field::code;
using rules::allocation_field::colour;
using rules::allocation_field::question;
namespace grid = rules::allocation_grid;

AllocationCanvas::AllocationCanvas(QWidget* parent) : QWidget(parent), m_paint(rules::emptyPaint())
{
    setObjectName(QStringLiteral("alocacao"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(QStringLiteral("Verdana"), 10));
}

QSize AllocationCanvas::sizeHint() const
{
    // The preferred size gives each grid column 64 pixels and each grid row 28.
    return {grid::Columns * 64, grid::Rows * 28};
}

void AllocationCanvas::setAllocation(MemTable* allocation)
{
    m_allocation = allocation;
    // Blanked questions belong to the previous table, so clearing them lets the new one show in
    // full.
    m_blanked.clear();
    update();
}

int AllocationCanvas::questionCount() const
{
    return m_allocation ? m_allocation->rowCount() : 0;
}

void AllocationCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole rect is filled because WA_OpaquePaintEvent tells Qt that the widget paints every
    // pixel itself.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_allocation)
        return;
    for (int row = 0; row < m_allocation->rowCount(); ++row)
        drawCell(painter, row);
}

void AllocationCanvas::drawCell(QPainter& painter, int row) const
{
    const int number = m_allocation->integer(row, question);
    // A row whose question number falls outside 1..Columns*Rows has no cell and is skipped, as is
    // a question blanked by the right button.
    if (number < 1 || number > grid::Columns * grid::Rows || m_blanked.contains(number))
        return;
    // Shrinking by one pixel keeps the border that drawRect draws inside the cell's own rectangle.
    const QRect cell = cellRect(number).adjusted(0, 0, -1, -1);
    // A question that was never given a colour is unallocated, and unallocated questions are white.
    const QVariant stored = m_allocation->value(row, colour);
    const QColor fill = stored.isNull() ? QColor(Qt::white) : win_colour::toColor(stored.toInt());
    painter.fillRect(cell, fill);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(cell);
    // Text turns white on dark fills: a lightness of 100 gives white text and 200 gives black.
    painter.setPen(fill.lightness() < 128 ? Qt::white : Qt::black);
    const QString sector = m_allocation->text(row, code);
    const QString label =
        sector.isEmpty() ? QString::number(number) : sector + u' ' + QString::number(number);
    painter.drawText(cell, Qt::AlignCenter, label);
}

void AllocationCanvas::report(int at)
{
    if (at == m_hovered)
        return;
    m_hovered = at;
    emit hovered(at);
}

// Paints or blanks the cell under the pointer for the buttons held.
void AllocationCanvas::stroke(const QMouseEvent* event)
{
    const int at = grid::questionAt(event->position().toPoint(), size(), questionCount());
    report(at);
    const Qt::MouseButtons held = event->buttons() & (Qt::LeftButton | Qt::RightButton);
    // With the lock off, no button held, the pointer off the grid (question 0) or the pointer
    // still in the same cell, only the hover report above happens.
    if (!m_locked || !held || at == 0 || at == m_strokeCell)
        return;
    m_strokeCell = at;
    if (held & Qt::LeftButton) {
        // When applyPaint reports false, the cell is neither redrawn nor announced as changed.
        if (!rules::applyPaint(*m_allocation, at, m_paint))
            return;
        m_blanked.remove(at);
        update(cellRect(at));
        emit changed();
    } else {
        m_blanked.insert(at);
        update(cellRect(at));
    }
}

void AllocationCanvas::mousePressEvent(QMouseEvent* event)
{
    m_strokeCell = 0;
    stroke(event);
}

void AllocationCanvas::mouseMoveEvent(QMouseEvent* event)
{
    stroke(event);
}

void AllocationCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    m_strokeCell = 0;
    report(grid::questionAt(event->position().toPoint(), size(), questionCount()));
}

void AllocationCanvas::leaveEvent(QEvent*)
{
    report(0);
}

} // namespace corvela
