#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QString>

namespace corvela::spreadsheet {

// Writes a table as the one sheet of an .xlsx file, named `sheetName` ("Planilha1" when empty, as a
// Brazilian spreadsheet names a new sheet): a bold heading row with the field names, kept in view
// while the rows scroll, then a row per record; numbers as numbers ("#,##0" or "#,##0.0##"), dates
// as dates (dd/mm/yyyy), text as text, an empty value as an empty cell, columns as wide as their
// content. The file is written beside the target under a temporary name and then renamed over it,
// so a failed export never leaves half a file where the old one was.
Status writeXlsxSheet(const MemTable& table, const QString& path, const QString& sheetName);
// The same with the sheet "Planilha1".
Status writeXlsx(const MemTable& table, const QString& path);

} // namespace corvela::spreadsheet
