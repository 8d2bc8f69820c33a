#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"
#include "core/notify/Notice.h"
#include "core/roster/RosterQuery.h"

#include <QString>
#include <QStringList>

namespace corvela {
class InstallationContext;
class Notifier;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::roster {

// The rows the roster screen shows and the query behind them. Every change runs the new query
// first and keeps it only when it works: a failure leaves the previous query and rows in place and
// says so. Field names from the operator must be columns of the open table.
class RosterView
{
public:
    explicit RosterView(const InstallationContext& installation);

    // A freshly opened roster: "ativos", ordered by name, no filter.
    Status abre(const QString& table, QStringList columns);

    const QString& table() const { return m_query.table(); }
    const QStringList& columns() const { return m_columns; }
    const RosterQuery& query() const { return m_query; }
    const MemTable& rows() const { return m_rows; }
    // The column as the table spells it, or nothing.
    QString column(const QString& field) const;

    int contaCada() const { return m_rows.rowCount(); }
    // Shown + " / " + the table's count of numbers.
    Result<QString> countLabel();

    // "ativos" <-> "inativos"; refused while only marked rows are shown.
    Status toggleActivity();
    // "marcados": switching on with nothing marked leaves the switch off.
    Status setMarkedOnly(bool on);
    // "ordem nome" <-> "ordem na", keeping the extra fields.
    Status toggleOrder();
    // The extra order fields as typed, "gr, sl"; an empty text removes them.
    Status setExtraOrder(const QString& typed);
    // CTRL+F on a cell. A filter with no rows is undone.
    Status montaFiltro(const QString& field, const QString& value);
    // The combos' conditions; none is the activity filter again.
    Status montaFiltroFrase(const QList<FieldValue>& conditions);
    // Enter in "localiza nome ou numero:".
    Status filtroLike(const QString& text);
    // "filtrar cadastro:": the technician's where clause; empty clears the filters.
    Status filtroLivre(const QString& condition);
    // The rows a roster check found (its clause and values).
    Status showCheckRows(const QString& clause, const QVariantList& bindings);
    // The SQL box's "sql:".
    Status sql(const QString& statement);
    Status clearFilters();
    // "Refresh": clears the filters when one is on, otherwise reads the rows again.
    Status refresh();
    // Reads the rows of the current query again, silently (after the rows were written).
    Status reload();
    // The rows of the current query as they are now in the table.
    Result<MemTable> snapshot();

    // Keeps the shown copy in step after a row was written.
    void setShownValue(int row, int field, const QVariant& value) { m_rows.setValue(row, field, value); }

private:
    enum class Failure
    {
        Filter,
        Order,
        Typed,
    };
    Status apply(const RosterQuery& next, Failure failure, bool refuseEmpty = false);
    Result<MemTable> run(const RosterQuery& query);
    QString refuse(const Notice& notice);

    data::DataModule& m_module;
    Notifier& m_notifier;
    QStringList m_columns;
    RosterQuery m_query;
    MemTable m_rows;
};

} // namespace corvela::roster
