#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace corvela {

// Draws and edits the cells of the rule grid (RuleGridModel): keys typed on a level cell go
// straight to the model one by one, codes turn upper case as they are typed, and the selected row
// is drawn dark green, except its colour swatch.
class RuleGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Watches the view's keys for the level column.
    explicit RuleGridDelegate(QAbstractItemView* view);

    static QColor selectedBackground() { return {46, 82, 61}; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
};

} // namespace corvela
