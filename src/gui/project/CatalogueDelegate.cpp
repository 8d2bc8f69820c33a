/*
 * Configures a catalogue grid for single, whole-row, read-only selection, and paints the selected
 * row as a darker version of its own background instead of the style's highlight.
 * setUpCatalogueGrid gives the grid a delegate parented to the grid and routes the grid's events
 * through the caller's filter first. The delegate's initStyleOption then runs for each cell as it
 * is painted.
 */
#include "gui/project/CatalogueDelegate.h"

#include <QHeaderView>
#include <QTableView>

namespace corvela {

void setUpCatalogueGrid(QTableView* grid, QObject* keyFilter)
{
    grid->setItemDelegate(new CatalogueDelegate(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Names and descriptions read whole: each column as wide as its header and cells.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->setProperty("protectDelete", true);
    grid->installEventFilter(keyFilter);
}

QColor CatalogueDelegate::selectedShade(const QColor& colour)
{
    const QColor hsl = colour.toHsl();
    // Hue, saturation and alpha are kept and only HSL lightness is scaled, so lightness 0.8
    // becomes 0.72.
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), hsl.lightnessF() * 0.9f, hsl.alphaF());
}

void CatalogueDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected))
        return;
    // A row without a background role, such as an unmarked one, comes in with NoBrush, so the
    // palette's Base colour is darkened instead.
    const QColor base = option->backgroundBrush.style() == Qt::NoBrush ? option->palette.color(QPalette::Base)
                                                                       : option->backgroundBrush.color();
    option->backgroundBrush = selectedShade(base);
    // The style would paint its own highlight over ours.
    option->state &= ~QStyle::State_Selected;
}

} // namespace corvela
