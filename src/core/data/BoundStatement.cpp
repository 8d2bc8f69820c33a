/*
 * Runs SQL on one query object, returning whether it ran. Given values, the statement is prepared
 * and they are bound positionally in order; with none it is executed directly.
 */
#include "core/data/BoundStatement.h"

namespace corvela::data {

bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace corvela::data
