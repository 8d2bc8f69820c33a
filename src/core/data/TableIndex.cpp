/*
 * Looks the index up by name in information_schema.statistics and creates it only when none
 * matches; name, table and columns go into the create statement unbound.
 */
#include "core/data/TableIndex.h"

#include "core/data/DataModule.h"

namespace corvela::data {

Status ensureIndex(DataModule& module, Role role, const QString& table, const QString& name,
                   const QString& columns)
{
    auto found = module.exec(role,
                             QStringLiteral("select count(*) from information_schema.statistics where "
                                            "table_schema=database() and table_name=? and index_name=?"),
                             {table, name});
    if (!found)
        return Status::failure(found.error());
    // An answer with no row counts as absent, so the index is then created.
    if (found.value().next() && found.value().value(0).toInt() > 0)
        return Status::success();
    auto created = module.exec(role, QStringLiteral("create index %1 on %2 (%3)").arg(name, table, columns));
    return created ? Status::success() : Status::failure(created.error());
}

} // namespace corvela::data
