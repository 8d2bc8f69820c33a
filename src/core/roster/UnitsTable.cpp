/*
 * Opens the table of units, making sure it exists and holds at least one row before it is read.
 * ensureTable creates the table when the data database lacks it. When the count finds no rows, it
 * inserts a single row with fr "0000". abreUnidades then reads every fr and nome. Each step
 * returns its error as it came, and a later step runs only after the earlier one succeeded.
 */
#include "core/roster/UnitsTable.h"

#include "core/data/DataModule.h"

#include <QSqlQuery>

namespace corvela::roster {

namespace {

const QString table = QStringLiteral("unidades");

Status ensureTable(data::DataModule& module)
{
    auto exists = module.tableExists(data::Role::Data, table);
    if (!exists)
        return Status::failure(exists.error());
    if (!exists.value()) {
        auto created = module.exec(
            data::Role::Data, QStringLiteral("CREATE TABLE unidades (id int(11) NOT NULL AUTO_INCREMENT, "
                                             "fr varchar(4), nome varchar(60), PRIMARY KEY (id))"));
        if (!created)
            return Status::failure(created.error());
    }
    auto count = module.exec(data::Role::Data, QStringLiteral("select count(*) from unidades"));
    if (!count)
        return Status::failure(count.error());
    // A count that yields no row is treated like zero, so the default row is inserted.
    if (count.value().next() && count.value().value(0).toInt() > 0)
        return Status::success();
    auto added =
        module.exec(data::Role::Data, QStringLiteral("insert into unidades (fr, nome) values (?, ?)"),
                    {QStringLiteral("0000"), QStringLiteral("Mantenedora")});
    return added ? Status::success() : Status::failure(added.error());
}

} // namespace

Result<QList<Unit>> abreUnidades(data::DataModule& module)
{
    const Status ready = ensureTable(module);
    if (!ready)
        return Result<QList<Unit>>::failure(ready.error());
    // The auto-increment id gives the order in which units were inserted.
    auto rows = module.exec(data::Role::Data, QStringLiteral("select fr, nome from unidades order by id"));
    if (!rows)
        return Result<QList<Unit>>::failure(rows.error());
    QList<Unit> units;
    while (rows.value().next())
        units.append({rows.value().value(0).toString(), rows.value().value(1).toString()});
    return units;
}

} // namespace corvela::roster
