#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QString>

class QSqlQuery;

namespace corvela::data {

// Saved copies of database tables (backups, snapshots, a deleted project's batch) are memory
// table images, so they read back with their columns whatever the server's layout was.
Result<MemTable> tableOfQuery(QSqlQuery& query);
Status saveTableFile(const MemTable& table, const QString& path);
Result<MemTable> loadTableFile(const QString& path);

} // namespace corvela::data
