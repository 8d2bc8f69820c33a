#include "roster/import/RosterColumns.h"

#include "data/DataModule.h"

#include <QSqlQuery>

namespace corvela::roster {

Result<QList<RosterColumn>> rosterColumns(data::DataModule& module, const QString& table)
{
    auto query = module.exec(data::Role::Data,
                             QStringLiteral("select column_name, character_maximum_length from "
                                            "information_schema.columns where table_schema = database() "
                                            "and table_name = ? order by ordinal_position"),
                             {table});
    if (!query)
        return Result<QList<RosterColumn>>::failure(query.error());
    QList<RosterColumn> columns;
    while (query.value().next()) {
        const QVariant size = query.value().value(1);
        columns.append({query.value().value(0).toString().toLower(), size.toInt(), !size.isNull()});
    }
    if (columns.isEmpty())
        return Result<QList<RosterColumn>>::failure(QStringLiteral("não abre cadastro ") + table);
    return columns;
}

QString misfit(const RosterColumn& column, const QString& value)
{
    if (column.text)
        return value.size() > column.size ? column.name + QStringLiteral(" maior que ") +
                                                QString::number(column.size) + QStringLiteral(" caracteres")
                                          : QString();
    bool number = false;
    value.toLongLong(&number);
    return value.isEmpty() || number ? QString() : column.name + QStringLiteral(" não numérico");
}

} // namespace corvela::roster
