/*
 * Exports a batch table to an .xlsx file. It checks the table and column names, then builds a
 * select over the chosen columns ordered by na, with the caller's condition and bindings. It turns
 * the result into a memory table and passes it to the spreadsheet writer.
 */
#include "core/batch/ops/BatchExport.h"

#include "core/data/DataModule.h"
#include "core/data/SqlNames.h"
#include "core/data/TableFile.h"
#include "core/spreadsheet/XlsxWriter.h"

namespace corvela::batch {

Status exportaLote(data::DataModule& module, const QString& batchTable, const QStringList& columns,
                   const QString& path, const BatchCondition& condition)
{
    auto table = data::tableName(batchTable);
    if (!table)
        return Status::failure(table.error());
    // Column names follow the same rules as table names, and are checked the same way since
    // they reach the statement unbound.
    QStringList checked;
    for (const QString& column : columns) {
        auto name = data::tableName(column);
        if (!name)
            return Status::failure(name.error());
        checked.append(name.value());
    }
    // An empty column list selects every column.
    const QString list = checked.isEmpty() ? QStringLiteral("*") : checked.join(u',');
    // The condition text goes after where as it stands; its values arrive through the bindings.
    const QString where = condition.sql.isEmpty() ? QString() : QStringLiteral(" where ") + condition.sql;
    auto query = module.exec(data::Role::Data,
                             QStringLiteral("select ") + list + QStringLiteral(" from ") + table.value() +
                                 where + QStringLiteral(" order by na"),
                             condition.bindings);
    if (!query)
        return Status::failure(query.error());
    auto cards = data::tableOfQuery(query.value());
    if (!cards)
        return Status::failure(cards.error());
    return spreadsheet::writeXlsx(cards.value(), path);
}

} // namespace corvela::batch
