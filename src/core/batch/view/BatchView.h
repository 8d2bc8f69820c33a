#pragma once

#include "core/batch/filter/BatchCondition.h"
#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

namespace corvela::data {
class DataModule;
}

namespace corvela::batch {

// How much of the batch a screen needs: the reading and manual-entry screens work on one sheet and
// read only its columns; correction and the big table read every column.
enum class ViewMode
{
    Nada,    // create, repair and upgrade only; nothing is read
    Full,    // every column ("abre", "corrige", "fullX", "full")
    Basico,  // the current sheet and what identifies the card
    Redacao, // the essay
    First,   // the first row only, to learn the columns
};

ViewMode viewModeOf(const QString& mode);

// The columns of a mode, in the order the grids show them; empty means every column.
QStringList viewColumns(ViewMode mode, const QString& sheetColumn, QChar letter);

// The cards of the open batch as the sheet manager shows them, in `na` order, with an optional
// filter. Cards are found by `na` through an index rebuilt with every read.
class BatchView
{
public:
    explicit BatchView(data::DataModule& module);

    Status open(const QString& table, ViewMode mode, const QString& sheetColumn, QChar letter);
    // Reads the rows again with the same columns and filter.
    Status reload();
    // A failing filter leaves the previous rows and filter in place.
    Status setFilter(const BatchCondition& condition);
    Status clearFilter();
    bool isFiltered() const { return !m_filter.sql.isEmpty(); }
    const BatchCondition& filter() const { return m_filter; }

    bool isOpen() const { return !m_table.isEmpty(); }
    const QString& table() const { return m_table; }
    // Every column of the table, for the filter's column names.
    const QStringList& tableColumns() const { return m_tableColumns; }
    const MemTable& rows() const { return m_rows; }
    int contaLote() const { return m_rows.rowCount(); }

    // The first card with exactly this `na`, or -1.
    int findNa(const QString& na) const;
    // The first card whose `na` begins with the text, or -1.
    int locate(const QString& prefix) const;
    QString text(int row, QStringView field) const { return m_rows.text(row, field); }

    // Keeps the shown copy in step after a card was written elsewhere.
    void setShownValue(int row, QStringView field, const QString& value);

private:
    Result<MemTable> read(const BatchCondition& filter) const;
    void index();

    data::DataModule& m_module;
    QString m_table;
    ViewMode m_mode = ViewMode::Nada;
    QStringList m_columns;
    QStringList m_tableColumns;
    BatchCondition m_filter;
    MemTable m_rows;
    QHash<QString, int> m_byNa;
};

} // namespace corvela::batch
