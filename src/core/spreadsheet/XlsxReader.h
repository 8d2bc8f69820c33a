#pragma once

#include "core/common/Result.h"
#include "core/spreadsheet/SheetData.h"

#include <QString>

namespace corvela::spreadsheet {

// The first worksheet, in workbook order, of an .xlsx file. Booleans read as "1" and "0", error
// cells as their code ("#N/A"), formulas as their last computed value; a merged range keeps its
// value in its top-left cell only.
Result<SheetData> readXlsx(const QString& path);

} // namespace corvela::spreadsheet
