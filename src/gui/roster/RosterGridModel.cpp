/*
 * Shows a MemTable owned by the roster view as a Qt table: rows and columns are the table's, and
 * headers are its field names. Every change of rows, content or editability is reported as a full
 * model reset. Read-only, data() tints rows whose mark field holds "X" in any case and reddens
 * rows whose active field is exactly "d"; editable, setData hands the text to the poster and
 * reports the row changed only when the poster succeeds.
 */
#include "gui/roster/RosterGridModel.h"

#include "core/memtable/MemTable.h"
#include "core/roster/RosterSchema.h"

#include <QBrush>

namespace corvela {

RosterGridModel::RosterGridModel(Poster poster, QObject* parent)
    : QAbstractTableModel(parent), m_poster(std::move(poster))
{
}

void RosterGridModel::setRows(const MemTable* rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// A reset rather than dataChanged, so attached views also drop their cached row and column counts.
void RosterGridModel::rowsChanged()
{
    beginResetModel();
    endResetModel();
}

void RosterGridModel::setEditable(bool editable)
{
    beginResetModel();
    m_editable = editable;
    endResetModel();
}

QString RosterGridModel::fieldName(int column) const
{
    if (!m_rows || column < 0 || column >= m_rows->fieldCount())
        return {};
    return m_rows->fields().at(column).name;
}

int RosterGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_rows->rowCount();
}

int RosterGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rows ? 0 : m_rows->fieldCount();
}

bool RosterGridModel::marked(int row) const
{
    // A table without the mark field marks no row; the same holds for the active field in
    // inactive().
    const int field = m_rows->fieldIndex(roster::roster_field::mark);
    return field >= 0 &&
           m_rows->value(row, field).toString().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
}

bool RosterGridModel::inactive(int row) const
{
    const int field = m_rows->fieldIndex(roster::roster_field::active);
    return field >= 0 && m_rows->value(row, field).toString() == u"d";
}

QVariant RosterGridModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range indexes, or no rows at all, answer an empty variant for every role.
    if (!m_rows || !index.isValid() || index.row() >= m_rows->rowCount() ||
        index.column() >= m_rows->fieldCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_rows->value(index.row(), index.column());
    case Qt::EditRole:
        return m_rows->value(index.row(), index.column()).toString();
    case Qt::BackgroundRole:
        return !m_editable && marked(index.row()) ? QVariant(QBrush(markedBackground())) : QVariant();
    case Qt::ForegroundRole:
        return !m_editable && inactive(index.row()) ? QVariant(QBrush(inactiveText())) : QVariant();
    default:
        return {};
    }
}

bool RosterGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // A rejected write returns false and emits nothing, so the view keeps showing the value still
    // held in the rows.
    if (!m_editable || role != Qt::EditRole || !m_rows || !index.isValid())
        return false;
    if (!m_poster(index.row(), fieldName(index.column()), value.toString()))
        return false;
    // The whole row, from column 0 to the last, is redrawn rather than only the edited cell.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

Qt::ItemFlags RosterGridModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    return m_editable ? base | Qt::ItemIsEditable : base;
}

QVariant RosterGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return fieldName(section);
}

} // namespace corvela
