/*
 * Reads the columns of a table in the connection's current database from information_schema, in
 * ordinal order.
 */
#include "core/data/TableColumns.h"

#include "core/data/DataModule.h"

#include <QSqlQuery>

namespace corvela::data {

Result<QList<TableColumn>> tableColumns(DataModule& module, Role role, const QString& table)
{
    // The server's catalogue gives widths in characters whatever the character set.
    auto query = module.exec(role,
                             QStringLiteral("select column_name, character_maximum_length from "
                                            "information_schema.columns where table_schema = database() "
                                            "and table_name = ? order by ordinal_position"),
                             {table});
    if (!query)
        return Result<QList<TableColumn>>::failure(query.error());
    QList<TableColumn> columns;
    while (query.value().next()) {
        const QVariant width = query.value().value(1);
        // A null character_maximum_length marks a non-text column, giving width 0 and text false;
        // names are lowered so comparisons ignore the server's case.
        columns.append({query.value().value(0).toString().toLower(), width.toInt(), !width.isNull()});
    }
    return columns;
}

} // namespace corvela::data
