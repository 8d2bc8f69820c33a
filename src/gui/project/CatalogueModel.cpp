/*
 * Holds the catalogue rows in a list and shows them as a flat table whose fourteen columns come
 * from a fixed table of header titles and value getters. setRows replaces the whole list under a
 * model reset, so views drop their current index and selection. row, indexOf and indexOfProjr let
 * the screen map between grid positions, ids and projr values. data colours a row from its own
 * marked and active flags.
 */
#include "gui/project/CatalogueModel.h"

#include <QBrush>

#include <array>

namespace corvela {

namespace {

using project::CatalogueRow;

// One grid column: its header text and a function that reads the shown value from a row. The order
// of the array is the order of the columns.
struct Column
{
    const char* title;
    QVariant (*value)(const CatalogueRow&);
};

const std::array<Column, 14> columns{{
    {"a", [](const CatalogueRow& r) { return QVariant(r.a); }},
    {"id", [](const CatalogueRow& r) { return QVariant(r.id); }},
    {"atv", [](const CatalogueRow& r) { return QVariant(r.atv); }},
    {"proj", [](const CatalogueRow& r) { return QVariant(r.proj); }},
    {"projr", [](const CatalogueRow& r) { return QVariant(r.projr); }},
    {"ano", [](const CatalogueRow& r) { return QVariant(r.ano); }},
    {"descr", [](const CatalogueRow& r) { return QVariant(r.descr); }},
    {"cadastro", [](const CatalogueRow& r) { return QVariant(r.cadastro); }},
    {"grupo", [](const CatalogueRow& r) { return QVariant(r.grupo); }},
    {"fls", [](const CatalogueRow& r) { return QVariant(r.fls); }},
    {"pontos", [](const CatalogueRow& r) { return QVariant(r.pontos); }},
    {"nfa", [](const CatalogueRow& r) { return QVariant(r.nfa); }},
    {"obs", [](const CatalogueRow& r) { return QVariant(r.obs); }},
    {"qta", [](const CatalogueRow& r) { return QVariant(r.qta); }},
}};

} // namespace

void CatalogueModel::setRows(const QList<project::CatalogueRow>& rows)
{
    beginResetModel();
    // The whole list is swapped between begin and end of the reset, so no view sees a
    // half-replaced list.
    m_rows = rows;
    endResetModel();
}

const project::CatalogueRow* CatalogueModel::row(int index) const
{
    // An out-of-range index, including the -1 of an invalid QModelIndex, gives nullptr rather than
    // reaching at().
    return index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr;
}

int CatalogueModel::indexOf(int id) const
{
    // Linear scan. If ids repeat, the first match wins, and -1 tells callers there is no such row.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == id)
            return i;
    return -1;
}

int CatalogueModel::indexOfProjr(const QString& projr) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).projr == projr)
            return i;
    return -1;
}

int CatalogueModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invalid root index has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CatalogueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

QVariant CatalogueModel::data(const QModelIndex& index, int role) const
{
    const CatalogueRow* r = row(index.row());
    // Invalid indexes, rows past the end and columns past the table all give an empty variant.
    if (!r || index.column() >= int(columns.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return columns.at(index.column()).value(*r);
    case Qt::BackgroundRole:
        // Unmarked rows return no brush, which leaves the delegate to fall back to the palette
        // colour.
        return r->marked() ? QVariant(QBrush(markedBackground())) : QVariant();
    case Qt::ForegroundRole:
        return r->active() ? QVariant() : QVariant(QBrush(inactiveText()));
    default:
        return {};
    }
}

QVariant CatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and non-display roles get nothing. The grid hides its vertical header
    // anyway.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= int(columns.size()))
        return {};
    return QString::fromLatin1(columns.at(section).title);
}

} // namespace corvela
