#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace corvela {

class MemTable;

// A read-only grid over some fields of a memory table, each with its title. The rows belong to
// their owner, who says when they were replaced or changed.
class TableGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString title;
    };

    explicit TableGridModel(QObject* parent = nullptr);

    // No columns shows every field of the rows under its own name.
    void setRows(const MemTable* rows, QList<Column> columns = {});
    void rowsChanged();
    QString fieldName(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const MemTable* m_rows = nullptr;
    QList<Column> m_columns;
    QList<int> m_fields;
};

} // namespace corvela
