#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvela::data {

class DataModule;

// Backups of whole tables: the rows a query returns saved as a table file, and a table's rows
// replaced by those of a file.
Status saveQueryToFile(DataModule& module, const QString& sql, const QString& path);

// In one transaction: every row of `table` deleted, then the rows of `file` inserted, the file's
// field `fields[i]` going into column `columns[i]`. On any failure the table keeps its rows.
Status replaceRows(DataModule& module, const QString& table, const QStringList& columns, const MemTable& file,
                   const QList<int>& fields);

} // namespace corvela::data
