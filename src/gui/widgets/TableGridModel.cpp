/*
 * Shows the rows of a memory table as a read-only grid. setRows picks the columns and resolves
 * each one's field to an index once, and data reads cells through those indexes, so a column whose
 * field the table lacks shows blank. The table is not owned here; after its rows change, the owner
 * must call rowsChanged so that views reset and read them again.
 */
#include "gui/widgets/TableGridModel.h"

#include "core/memtable/MemTable.h"

namespace corvela {

TableGridModel::TableGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TableGridModel::setRows(const MemTable* rows, QList<Column> columns)
{
    beginResetModel();
    m_rows = rows;
    m_columns = std::move(columns);
    m_fields.clear();
    // With no columns given, there is one column per table field, titled with the field's own
    // name.
    if (m_rows && m_columns.isEmpty()) {
        for (const FieldDef& field : m_rows->fields())
            m_columns.append({field.name, field.name});
    }
    // m_fields stays parallel to m_columns, with -1 for a field the table does not have or when
    // there is no table.
    for (const Column& column : m_columns)
        m_fields.append(m_rows ? m_rows->fieldIndex(column.field) : -1);
    endResetModel();
}

void TableGridModel::rowsChanged()
{
    setRows(m_rows, m_columns);
}

QString TableGridModel::fieldName(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).field : QString();
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_rows->rowCount();
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (!m_rows || !index.isValid() || role != Qt::DisplayRole)
        return {};
    const int field = m_fields.value(index.column(), -1);
    return field < 0 ? QVariant() : m_rows->value(index.row(), field);
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? m_columns.at(section).title : QVariant();
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

} // namespace corvela
