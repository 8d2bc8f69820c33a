#pragma once

#include <QStyledItemDelegate>

namespace corvela {

// Paints the selected row of the catalogue grid as its own colour darkened, so a marked row stays
// recognisable under the cursor.
class CatalogueDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The colour at 90 % of its luminance.
    static QColor selectedShade(const QColor& colour);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace corvela
