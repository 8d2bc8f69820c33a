#include "gui/widgets/OverlayLayout.h"

#include <QWidget>

namespace corvela {

namespace {

// The area must hold every screen at the size asked; a centred panel keeps its own size over it.
QSize largest(const QList<QLayoutItem*>& items, QSize (QLayoutItem::*size)() const)
{
    QSize result;
    for (const QLayoutItem* item : items)
        if (!item->isEmpty() && !(item->alignment() & Qt::AlignCenter))
            result = result.expandedTo((item->*size)());
    return result;
}

} // namespace

OverlayLayout::OverlayLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

OverlayLayout::~OverlayLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void OverlayLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* OverlayLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem* OverlayLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int OverlayLayout::count() const
{
    return int(m_items.size());
}

void OverlayLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    // Hidden widgets too, so that a screen brought to the front is already the right size.
    for (QLayoutItem* item : std::as_const(m_items)) {
        QWidget* widget = item->widget();
        if (!widget) {
            item->setGeometry(area);
        } else if (item->alignment() & Qt::AlignCenter) {
            QRect placed({}, widget->size().boundedTo(area.size()));
            placed.moveCenter(area.center());
            widget->setGeometry(placed);
        } else {
            widget->setGeometry(area);
        }
    }
}

// Only what is shown counts: a hidden screen must not hold the window at its size.
QSize OverlayLayout::sizeHint() const
{
    return largest(m_items, &QLayoutItem::sizeHint);
}

QSize OverlayLayout::minimumSize() const
{
    return largest(m_items, &QLayoutItem::minimumSize);
}

Qt::Orientations OverlayLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

} // namespace corvela
