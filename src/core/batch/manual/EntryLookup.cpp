/*
 * Two lookups for the manual entry panel: the roster row of a student number, and one sheet's
 * answers on a batch card. Table and column names pass through tableName before they go into the
 * statement, and the values are bound.
 */
#include "core/batch/manual/EntryLookup.h"

#include "core/data/DataModule.h"
#include "core/data/SqlNames.h"

#include <QSqlQuery>

namespace corvela::batch {

Result<std::optional<EntryStudent>> rosterStudent(data::DataModule& module, const QString& rosterTable,
                                                  const QString& na)
{
    using R = Result<std::optional<EntryStudent>>;
    auto table = data::tableName(rosterTable);
    if (!table)
        return R::failure(table.error());
    auto query = module.exec(data::Role::Data,
                             QStringLiteral("select na,ngi,nome,fr,gr,sl from ") + table.value() +
                                 QStringLiteral(" where na=? limit 1"),
                             {na});
    if (!query)
        return R::failure(query.error());
    QSqlQuery& row = query.value();
    // A missing row means the roster lacks the number. This is a success holding an empty
    // optional, not a query failure.
    if (!row.next())
        return std::optional<EntryStudent>();
    return std::optional<EntryStudent>(EntryStudent{row.value(0).toString(), row.value(1).toString(),
                                                    row.value(2).toString(), row.value(3).toString(),
                                                    row.value(4).toString(), row.value(5).toString()});
}

Result<QString> cardAnswers(data::DataModule& module, const QString& batchTable, const QString& sheetColumn,
                            const QString& na, const QString& nfi)
{
    auto table = data::tableName(batchTable);
    if (!table)
        return Result<QString>::failure(table.error());
    // The sheet column name reaches the statement unbound, so it is checked with the table-name
    // rules.
    auto column = data::tableName(sheetColumn);
    if (!column)
        return Result<QString>::failure(column.error());
    auto query = module.exec(data::Role::Data,
                             QStringLiteral("select ") + column.value() + QStringLiteral(" from ") +
                                 table.value() + QStringLiteral(" where na=? and nfi=?"),
                             {na, nfi});
    if (!query)
        return Result<QString>::failure(query.error());
    // Only the first matching row is read. No row gives an empty string, the same as a card with
    // no answers.
    return query.value().next() ? query.value().value(0).toString() : QString();
}

} // namespace corvela::batch
