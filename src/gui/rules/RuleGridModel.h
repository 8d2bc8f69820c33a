#pragma once

#include "core/rules/LevelInput.h"

#include <QAbstractTableModel>

namespace corvela {

class MemTable;

// The rule editor's grid over a rule sheet, edited in place: colour swatch, order, level, code,
// name, members and formula. Levels go through the level keys, codes are kept in upper case, and
// every accepted edit says so, so the screen can offer to save.
class RuleGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Swatch,
        Order,
        Level,
        Code,
        Name,
        Members,
        Formula,
        ColumnCount
    };

    explicit RuleGridModel(QObject* parent = nullptr);

    // The rule sheet shown and edited; not owned. Null shows an empty grid.
    void setTable(MemTable* table);
    MemTable* table() const { return m_table; }
    // Shows the table again after the screen changed it directly.
    void refresh();

    // Appends a row with the given values (in the rule sheet's field order; empty for a blank row).
    int appendRow(const QVariantList& values = {});
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The swatch takes a QColor or a stored colour integer; the level takes what was typed, one
    // key per character, with an empty text standing for backspace.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The table field a grid column shows.
    static QStringView field(int column);

signals:
    void changed();
    // A typed level or code was refused; the screen shows the notice.
    void refused(const Notice& notice);

private:
    bool setLevel(int row, const QString& typed);
    // A code that would meet a result column (or another code's) is refused.
    bool setCode(int row, const QString& code);
    bool store(const QModelIndex& index, const QVariant& value);
    QVariant background(int row, int column) const;
    QVariant foreground(int row, int column) const;

    MemTable* m_table = nullptr;
};

} // namespace corvela
