#pragma once

#include "core/common/Result.h"
#include "core/spreadsheet/SheetData.h"

#include <QString>

namespace corvela::spreadsheet {

// The first worksheet of a legacy binary (.xls) workbook.
Result<SheetData> readXls(const QString& path);

} // namespace corvela::spreadsheet
