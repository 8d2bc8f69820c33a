#pragma once

#include "core/common/Result.h"
#include "core/data/Role.h"

#include <QString>

namespace corvela::data {

class DataModule;

// Adds an index that a table made by an older version lacks; nothing when it is there. Several
// stations write the batch and roster tables at once: a statement that finds its rows through an
// index locks those rows, one that scans locks the whole table. The names are the caller's own.
Status ensureIndex(DataModule& module, Role role, const QString& table, const QString& name,
                   const QString& columns);

} // namespace corvela::data
