#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QString>

#include <functional>

namespace corvela {
class Notifier;
}

namespace corvela::roster {

class RosterView;

// Writes a table as a spreadsheet file.
using SheetWriter = std::function<Status(const MemTable& table, const QString& path)>;

// table + "_" + short stamp + ".xlsx", in the client folder (which ends with a separator).
QString proposedExportName(const QString& clientFolder, const QString& table);

// "exp": the rows the screen shows, with all their columns. The file always ends in ".xlsx";
// gives the name written, or the failure for the screen to show.
Result<QString> exportShown(RosterView& view, Notifier& notifier, const SheetWriter& writer,
                            const QString& path);

} // namespace corvela::roster
