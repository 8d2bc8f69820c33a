#pragma once

#include "common/Result.h"
#include "memtable/MemTable.h"

#include <QString>

namespace corvela::spreadsheet {

// Writes a table as the one sheet ("Sheet 1") of an .xlsx file: a bold heading row with the field
// names, then a row per record; numbers as numbers ("#,###,##0" or "#,###,##0.00"), dates as dates
// (dd/mm/yyyy), text as text, columns as wide as their content. The file is written beside the
// target under a temporary name and then renamed over it, so a failed export never leaves half a
// file where the old one was.
Status writeXlsx(const MemTable& table, const QString& path);

} // namespace corvela::spreadsheet
