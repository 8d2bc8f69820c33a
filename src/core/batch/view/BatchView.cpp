/*
 * Holds an in-memory copy of a batch table's rows for display, read through the data module with
 * the columns of a view mode and an optional filter. open checks the mode's columns against the
 * table and commits the new table, mode and columns only when the first read succeeds; reload and
 * setFilter reread using those members. Every successful read replaces the rows and rebuilds the
 * na index that findNa uses, so a row number taken before a read may point at another card after
 * it.
 */
#include "core/batch/view/BatchView.h"

#include "core/data/DataModule.h"
#include "core/data/TableColumns.h"
#include "core/data/TableFile.h"

#include <QSqlQuery>

namespace corvela::batch {

ViewMode viewModeOf(const QString& mode)
{
    // Any text not listed, an empty one included, falls back to First.
    if (mode == u"nada")
        return ViewMode::Nada;
    if (mode == u"abre" || mode == u"corrige" || mode == u"fullX" || mode == u"full")
        return ViewMode::Full;
    if (mode == u"basico")
        return ViewMode::Basico;
    if (mode == u"redacao")
        return ViewMode::Redacao;
    return ViewMode::First;
}

QStringList viewColumns(ViewMode mode, const QString& sheetColumn, QChar letter)
{
    switch (mode) {
    case ViewMode::Basico:
        // Basico carries the sheet's own check column, chk followed by the sheet letter; Redacao
        // uses plain chk with the essay columns.
        return {QStringLiteral("na"),           QStringLiteral("ngi"),
                QStringLiteral("fr"),           QStringLiteral("gr"),
                QStringLiteral("sl"),           QStringLiteral("nfi"),
                QStringLiteral("tipo"),         QStringLiteral("tc"),
                QStringLiteral("cad"),          sheetColumn,
                QStringLiteral("chk") + letter, QStringLiteral("x")};
    case ViewMode::Redacao:
        return {QStringLiteral("na"),  QStringLiteral("fr"),      QStringLiteral("gr"),
                QStringLiteral("sl"),  QStringLiteral("nfi"),     QStringLiteral("tipo"),
                QStringLiteral("tc"),  QStringLiteral("cad"),     sheetColumn,
                QStringLiteral("chk"), QStringLiteral("redacao"), QStringLiteral("chkr")};
    case ViewMode::Nada:
    case ViewMode::Full:
    case ViewMode::First:
        // These modes read every column, which read expresses as an empty list.
        break;
    }
    return {};
}

BatchView::BatchView(data::DataModule& module) : m_module(module) {}

Status BatchView::open(const QString& table, ViewMode mode, const QString& sheetColumn, QChar letter)
{
    auto present = data::tableColumns(m_module, data::Role::Data, table);
    if (!present)
        return Status::failure(present.error());
    // An empty column list is the sign that the table does not exist.
    if (present.value().isEmpty())
        return Status::failure(QStringLiteral("não existe ") + table);
    QStringList tableColumns;
    for (const data::TableColumn& column : present.value())
        tableColumns.append(column.name);
    // The mode's columns go into the statement, so each must be one the table really has.
    const QStringList wanted = viewColumns(mode, sheetColumn, letter);
    for (const QString& column : wanted) {
        // Each wanted name is lowered before the lookup, so with letter A the name chkA is sought
        // as chka among the table's names.
        if (!tableColumns.contains(column.toLower()))
            return Status::failure(QStringLiteral("coluna ausente no lote: ") + column);
    }

    const QString previousTable = m_table;
    const ViewMode previousMode = m_mode;
    const QStringList previousColumns = m_columns;
    // read works from the members, so the new values go in first and the previous ones are put
    // back if it fails, leaving an already open view as it was.
    m_table = table;
    m_mode = mode;
    m_columns = wanted;
    auto rows = read({});
    if (!rows) {
        m_table = previousTable;
        m_mode = previousMode;
        m_columns = previousColumns;
        return Status::failure(rows.error());
    }
    m_tableColumns = tableColumns;
    // Opening always starts unfiltered, matching the empty condition the rows were just read with.
    m_filter = {};
    m_rows = std::move(rows.value());
    index();
    return Status::success();
}

Result<MemTable> BatchView::read(const BatchCondition& filter) const
{
    // Nada never queries the database.
    if (m_mode == ViewMode::Nada)
        return MemTable();
    QString sql = QStringLiteral("select ") +
                  (m_columns.isEmpty() ? QStringLiteral("*") : m_columns.join(u',')) +
                  QStringLiteral(" from ") + m_table;
    // First takes one row in whatever order the database returns and adds no where clause; the
    // other modes filter and sort by na.
    if (m_mode == ViewMode::First) {
        sql += QStringLiteral(" limit 1");
    } else {
        if (!filter.sql.isEmpty())
            sql += QStringLiteral(" where ") + filter.sql;
        sql += QStringLiteral(" order by na");
    }
    auto query = m_module.exec(data::Role::Data, sql, filter.bindings);
    if (!query)
        return Result<MemTable>::failure(query.error());
    return data::tableOfQuery(query.value());
}

Status BatchView::reload()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("lote não aberto"));
    auto rows = read(m_filter);
    if (!rows)
        return Status::failure(rows.error());
    m_rows = std::move(rows.value());
    index();
    return Status::success();
}

Status BatchView::setFilter(const BatchCondition& condition)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("lote não aberto"));
    auto rows = read(condition);
    if (!rows)
        return Status::failure(rows.error());
    // The condition is kept only after its read succeeded, so a bad filter leaves the old one in
    // force.
    m_filter = condition;
    m_rows = std::move(rows.value());
    index();
    return Status::success();
}

Status BatchView::clearFilter()
{
    // This rereads with no condition, so when that read fails the old filter stays.
    return setFilter({});
}

void BatchView::index()
{
    m_byNa.clear();
    const int field = m_rows.fieldIndex(u"na");
    // Without an na column the index stays empty and every findNa gives -1.
    if (field < 0)
        return;
    // Rows go in from last to first and insert replaces a key's value, so among duplicates the
    // lowest row wins: with na 0107 at rows 2 and 5, row 5 goes in and row 2 then replaces it.
    m_byNa.reserve(m_rows.rowCount());
    // Older batches may hold two cards of one number; the first in `na` order is the one found.
    for (int row = m_rows.rowCount() - 1; row >= 0; --row)
        m_byNa.insert(m_rows.value(row, field).toString(), row);
}

int BatchView::findNa(const QString& na) const
{
    return m_byNa.value(na, -1);
}

int BatchView::locate(const QString& prefix) const
{
    const int field = m_rows.fieldIndex(u"na");
    // An empty prefix finds nothing rather than the first row.
    if (field < 0 || prefix.isEmpty())
        return -1;
    // A linear scan; in the modes sorted by na the first match is the smallest na with that
    // prefix.
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        if (m_rows.value(row, field).toString().startsWith(prefix))
            return row;
    }
    return -1;
}

void BatchView::setShownValue(int row, QStringView field, const QString& value)
{
    // Only the in-memory copy changes; the next read replaces it with what the table holds, and
    // the na index is not rebuilt here.
    m_rows.setValue(row, field, value);
}

} // namespace corvela::batch
