#pragma once

#include "core/roster/import/ImportPreview.h"

namespace corvela::roster {

// One sheet row's mapped cells, normalised the way the roster stores them: numbers that came as
// floats back to digits, the key and `na` as digits (`na` padded to the digit count when asked),
// CPFs as 11 digits, texts folded to ASCII. Cells that cannot be stored make the row wrong, with
// the reason. Repetitions are left to the caller.
PreviewRow readSheetRow(const spreadsheet::SheetData& sheet, int row, const ColumnMap& map,
                        const ImportOptions& options, const RosterTarget& target);

} // namespace corvela::roster
