/*
 * Saves a Data-role query's result as a table file through tableOfQuery and saveTableFile. It also
 * replaces a table's rows with those of a memory table inside a DataTransaction.
 */
#include "core/data/TableArchive.h"

#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/MultiRowInsert.h"
#include "core/data/TableFile.h"

#include <QSqlQuery>

namespace corvela::data {

Status saveQueryToFile(DataModule& module, const QString& sql, const QString& path)
{
    auto rows = module.exec(Role::Data, sql);
    if (!rows)
        return Status::failure(rows.error());
    auto table = tableOfQuery(rows.value());
    if (!table)
        return Status::failure(table.error());
    return saveTableFile(table.value(), path);
}

Status replaceRows(DataModule& module, const QString& table, const QStringList& columns, const MemTable& file,
                   const QList<int>& fields)
{
    // The values are gathered before the transaction starts, so it spans only the statements; row
    // r puts file.value(r, fields[i]) at position i.
    QList<QVariantList> rows;
    rows.reserve(file.rowCount());
    for (int row = 0; row < file.rowCount(); ++row) {
        QVariantList values;
        values.reserve(fields.size());
        for (int field : fields)
            values << file.value(row, field);
        rows.append(values);
    }
    DataTransaction transaction;
    if (!transaction.started())
        return Status::failure(QStringLiteral("não inicia transação"));
    auto cleared = module.exec(Role::Data, QStringLiteral("delete from ") + table);
    // Every early return leaves the transaction uncommitted, and its destructor rolls back the
    // delete.
    if (!cleared)
        return Status::failure(cleared.error());
    if (const Status inserted = insertRows(module, table, columns, rows); !inserted)
        return inserted;
    if (!transaction.commit())
        return Status::failure(QStringLiteral("não grava ") + table);
    return Status::success();
}

} // namespace corvela::data
