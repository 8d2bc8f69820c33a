/*
 * Paints a KeyGrid as a table with a numbered header row and a numbered header column. It turns
 * arrow keys, typed characters and clicks into cursor moves and edits on the grid, which holds the
 * cursor and the cell contents. Cell size is recomputed from the widget size on every paint and
 * click, splitting the area into Columns+1 by Rows+1 equal cells. Each change repaints and emits
 * cursorMoved; typed edits also emit keyEdited.
 */
#include "gui/project/KeyGridWidget.h"

#include "core/project/KeyGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace corvela {

using project::KeyGrid;

KeyGridWidget::KeyGridWidget(KeyGrid& grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("gradeGabarito"));
    setFocusPolicy(Qt::StrongFocus);
}

QSize KeyGridWidget::sizeHint() const
{
    // 34 by 24 pixels per cell, with the header line counted in.
    return {(KeyGrid::Columns + 1) * 34, (KeyGrid::Rows + 1) * 24};
}

QSize KeyGridWidget::cellSize() const
{
    // Integer division, so leftover pixels at the right and bottom stay unpainted.
    return {width() / (KeyGrid::Columns + 1), height() / (KeyGrid::Rows + 1)};
}

// The header row and column take the first cell of each line, so question cells start one cell in.
QRect KeyGridWidget::cellRect(int row, int column) const
{
    const QSize cell = cellSize();
    // The column needs no shift because columns count from 1. With 30x20 cells, row 0 column 1 is
    // drawn at (30, 20).
    return {QPoint(column * cell.width(), (row + 1) * cell.height()), cell};
}

void KeyGridWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSize cell = cellSize();
    const QColor header = palette().color(QPalette::Button);
    for (int column = 1; column <= KeyGrid::Columns; ++column) {
        const QRect rect(QPoint(column * cell.width(), 0), cell);
        painter.fillRect(rect, header);
        painter.drawRect(rect);
        painter.drawText(rect, Qt::AlignCenter, QString::number(column));
    }
    QFont small = font();
    // The question number in each cell's corner uses a font at 70 % of the widget's.
    small.setPointSizeF(small.pointSizeF() * 0.7);
    for (int row = 0; row < KeyGrid::Rows; ++row) {
        const QRect head(QPoint(0, (row + 1) * cell.height()), cell);
        painter.fillRect(head, header);
        painter.drawRect(head);
        painter.drawText(head, Qt::AlignCenter, QString::number(row));
        for (int column = 1; column <= KeyGrid::Columns; ++column) {
            const QRect rect = cellRect(row, column);
            const bool current = row == m_grid.cursorRow() && column == m_grid.cursorColumn();
            painter.fillRect(rect, palette().color(current ? QPalette::Highlight : QPalette::Base));
            painter.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::Text));
            painter.drawRect(rect);
            painter.setFont(small);
            painter.drawText(rect.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop,
                             QString::number(KeyGrid::question(row, column)));
            painter.setFont(font());
            painter.drawText(rect.adjusted(0, 0, -4, -1), Qt::AlignRight | Qt::AlignBottom,
                             QString(m_grid.cell(row, column)));
            // The pen is reset so that the next row's header border is not drawn in the highlight
            // text colour.
            painter.setPen(palette().color(QPalette::Text));
        }
    }
}

void KeyGridWidget::move(int rowStep, int columnStep)
{
    // The step is added to the grid's cursor and passed on to moveTo unchanged.
    m_grid.moveTo(m_grid.cursorRow() + rowStep, m_grid.cursorColumn() + columnStep);
    update();
    emit cursorMoved();
}

void KeyGridWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        return move(0, -1);
    case Qt::Key_Right:
        return move(0, 1);
    case Qt::Key_Up:
        return move(-1, 0);
    case Qt::Key_Down:
        return move(1, 0);
    default:
        break;
    }
    // Backspace is taken by its key, whatever text the platform attaches to it.
    const QString typed = event->key() == Qt::Key_Backspace ? QStringLiteral("\b") : event->text();
    bool taken = false;
    for (const QChar c : typed)
        taken = m_grid.type(c) || taken;
    if (!taken) {
        // When no character was taken, the key goes to the base class and can reach the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    update();
    emit keyEdited();
    emit cursorMoved();
}

void KeyGridWidget::mousePressEvent(QMouseEvent* event)
{
    const QSize cell = cellSize();
    const QPoint at = event->position().toPoint();
    // Clicks on the headers, or when cells have no size, are ignored; this also keeps the division
    // below away from zero.
    if (cell.isEmpty() || at.x() < cell.width() || at.y() < cell.height())
        return;
    // With 30x20 cells, a click at (95, 45) gives row 45/20-1 = 1 and column 95/30 = 3.
    m_grid.moveTo(at.y() / cell.height() - 1, at.x() / cell.width());
    setFocus();
    update();
    emit cursorMoved();
}

} // namespace corvela
