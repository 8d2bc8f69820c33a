#pragma once

#include <QStyledItemDelegate>

class QTableView;

namespace corvela {

// A record grid of a catalogue (projects, roster): whole rows selected one at a time, read-only until
// a screen says otherwise, the selected row drawn by CatalogueDelegate, Delete swallowed unless the
// deletion switch is on, and keys seen first by `keyFilter`.
void setUpCatalogueGrid(QTableView* grid, QObject* keyFilter);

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
