#pragma once

#include "core/common/Result.h"
#include "core/spreadsheet/SheetData.h"

namespace corvela::spreadsheet {

// What an imported sheet may hold. A sheet is read whole into memory to become a roster, whose
// fifteen columns hold at most 50 characters each, one row a student: these bounds are far above
// any school's roster and keep a damaged or hostile file from taking more than a few hundred MB.
inline constexpr qint64 kMaxSheetFileBytes = qint64(64) << 20;
// The old .xls sheet's own size: a city's schools in one roster stay below it.
inline constexpr int kMaxSheetRows = 65536;
inline constexpr int kMaxSheetColumns = 256;
inline constexpr qint64 kMaxSheetCells = 1'000'000;
// A notes column may hold a paragraph; a roster field holds 50 characters.
inline constexpr int kMaxCellChars = 4000;
inline constexpr qint64 kMaxSheetChars = 16'000'000;
// One XML part of an .xlsx once unpacked, and its markup (tags and attributes): each becomes a node
// of the parsed document, so their count bounds its memory as much as the bytes do.
inline constexpr qint64 kMaxPartBytes = qint64(64) << 20;
inline constexpr qint64 kMaxPartMarkup = 8'000'000;

// Places the cells of a sheet being read, refusing with a message the first one beyond the limits.
// Empty cells are free anywhere: spreadsheet programs keep formatting on rows far below the data.
class SheetBudget
{
public:
    Status place(SheetData& sheet, int row, int column, const QString& text);
    // A string kept once and placed in many cells (a shared string) counts once here.
    Status keep(const QString& text);

private:
    qint64 m_cells = 0;
    qint64 m_chars = 0;
};

} // namespace corvela::spreadsheet
