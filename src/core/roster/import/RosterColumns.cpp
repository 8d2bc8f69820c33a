/*
 * Reads the roster table's column layout from the server and, through misfit, tells whether a
 * value can be stored in a given column before anything is written.
 */
#include "core/roster/import/RosterColumns.h"

#include "core/data/TableColumns.h"

namespace corvela::roster {

Result<QList<RosterColumn>> rosterColumns(data::DataModule& module, const QString& table)
{
    auto columns = data::tableColumns(module, data::Role::Data, table);
    if (!columns)
        return Result<QList<RosterColumn>>::failure(columns.error());
    // An empty column list is taken to mean the table could not be opened.
    if (columns.value().isEmpty())
        return Result<QList<RosterColumn>>::failure(QStringLiteral("não abre cadastro ") + table);
    QList<RosterColumn> roster;
    for (const data::TableColumn& column : columns.value())
        roster.append({column.name, column.width, column.text});
    return roster;
}

QString misfit(const RosterColumn& column, const QString& value)
{
    // Text columns are checked by length only.
    if (column.text)
        return value.size() > column.size ? column.name + QStringLiteral(" maior que ") +
                                                QString::number(column.size) + QStringLiteral(" caracteres")
                                          : QString();
    // Non-text columns take an empty value (stored as null) or a value that parses as a 64-bit
    // integer; "12a" is refused.
    bool number = false;
    value.toLongLong(&number);
    return value.isEmpty() || number ? QString() : column.name + QStringLiteral(" não numérico");
}

} // namespace corvela::roster
