#pragma once

#include "core/common/Result.h"
#include "core/spreadsheet/SheetData.h"

#include <QString>

namespace corvela::spreadsheet {

// The first worksheet of a .xlsx, .xls, .csv or .txt file, chosen by the file's extension; any
// other kind of file, and a missing or damaged one, gives the message that says so.
Result<SheetData> readSpreadsheet(const QString& path);

} // namespace corvela::spreadsheet
