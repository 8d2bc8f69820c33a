/*
 * Shows candidate cells in a ten-column grid above a Salva button and lets mouse strokes toggle
 * each cell's painted flag. Geometry is worked out each time it is used: resizeEvent pins the
 * button to the bottom-right corner, gridArea takes the space above it and cellRect splits that
 * space evenly. cellAt and paintEvent both use cellRect, so hits and drawing agree. save, reached
 * by the button or by Enter, emits the painted texts through saved.
 */
#include "gui/rules/ItemPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace corvela {

namespace {

// These sizes feed only the size hint; drawn cells stretch to fill gridArea.
constexpr int CellWidth = 52;
constexpr int CellHeight = 26;
constexpr int Margin = 4;

} // namespace

ItemPainter::ItemPainter(QWidget* parent)
    : QWidget(parent), m_save(new QPushButton(QStringLiteral("Salva"), this))
{
    setObjectName(QStringLiteral("pintor"));
    // Strong focus lets the widget get Enter and Escape; the button takes no focus, so the keys
    // stay here.
    setFocusPolicy(Qt::StrongFocus);
    m_save->setObjectName(QStringLiteral("salva"));
    m_save->setFocusPolicy(Qt::NoFocus);
    connect(m_save, &QPushButton::clicked, this, &ItemPainter::save);
}

void ItemPainter::setItems(const QList<rules::PainterCell>& items, const QColor& colour)
{
    // Candidates beyond PainterCellLimit are dropped.
    m_items = items.mid(0, rules::PainterCellLimit);
    m_colour = colour;
    updateGeometry();
    update();
}

QString ItemPainter::members() const
{
    return rules::paintedMembers(m_items);
}

int ItemPainter::rows() const
{
    // Rows round up, with at least one: 25 items give 3 rows and 0 items give 1.
    return std::max(1, int((m_items.size() + Columns - 1) / Columns));
}

QSize ItemPainter::sizeHint() const
{
    return {Columns * CellWidth, rows() * CellHeight + m_save->sizeHint().height() + 2 * Margin};
}

// The cells fill what the button below them leaves.
QRect ItemPainter::gridArea() const
{
    return {0, 0, width(), m_save->geometry().top() - Margin};
}

QRect ItemPainter::cellRect(int index) const
{
    const QRect area = gridArea();
    // Integer division: a 525-pixel width gives 52-pixel cells and leaves 5 pixels unused on the
    // right.
    const int width = area.width() / Columns;
    const int height = area.height() / rows();
    return {index % Columns * width, index / Columns * height, width, height};
}

int ItemPainter::cellAt(QPoint point) const
{
    for (int index = 0; index < m_items.size(); ++index)
        if (cellRect(index).contains(point))
            return index;
    return -1;
}

void ItemPainter::resizeEvent(QResizeEvent*)
{
    const QSize button = m_save->sizeHint();
    m_save->setGeometry(width() - button.width() - Margin, height() - button.height() - Margin,
                        button.width(), button.height());
}

void ItemPainter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QColor text = m_colour.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    for (int index = 0; index < m_items.size(); ++index) {
        const QRect cell = cellRect(index).adjusted(0, 0, -1, -1);
        const bool painted = m_items.at(index).painted;
        painter.fillRect(cell, painted ? m_colour : palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell);
        painter.setPen(painted ? text : palette().color(QPalette::Text));
        painter.drawText(cell, Qt::AlignCenter, m_items.at(index).text);
    }
}

void ItemPainter::stroke(const QMouseEvent* event)
{
    // The left button paints and the right one clears; with both held, the left wins.
    const bool paint = event->buttons() & Qt::LeftButton;
    if (!paint && !(event->buttons() & Qt::RightButton))
        return;
    const int index = cellAt(event->position().toPoint());
    // Points outside any cell, or cells already in the wanted state, cause no repaint.
    if (index < 0 || m_items.at(index).painted == paint)
        return;
    m_items[index].painted = paint;
    update(cellRect(index));
}

void ItemPainter::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    stroke(event);
}

void ItemPainter::mouseMoveEvent(QMouseEvent* event)
{
    stroke(event);
}

void ItemPainter::save()
{
    emit saved(members());
}

void ItemPainter::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return save();
    case Qt::Key_Escape:
        // Escape closes the widget without emitting saved.
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace corvela
