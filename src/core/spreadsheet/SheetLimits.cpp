/*
 * Enforces the import limits: place() checks row, column, filled-cell count and text size before
 * it writes a cell, while keep() adds to the character total. The counters add up over all calls
 * on one budget, so each sheet being read needs its own SheetBudget.
 */
#include "core/spreadsheet/SheetLimits.h"

namespace corvela::spreadsheet {

namespace {

Status tooLarge(const QString& what)
{
    return Status::failure(QStringLiteral("planilha grande demais para um cadastro: ") + what);
}

} // namespace

Status SheetBudget::keep(const QString& text)
{
    // An oversized cell is refused before it is added to the total.
    if (text.size() > kMaxCellChars)
        return tooLarge(QStringLiteral("célula com mais de %1 caracteres").arg(kMaxCellChars));
    m_chars += text.size();
    if (m_chars > kMaxSheetChars)
        return tooLarge(QStringLiteral("mais de %1 caracteres").arg(kMaxSheetChars));
    return Status::success();
}

Status SheetBudget::place(SheetData& sheet, int row, int column, const QString& text)
{
    // Empty text skips every limit and counter; setCell only clears the cell.
    if (text.isEmpty()) {
        sheet.setCell(row, column, text);
        return Status::success();
    }
    // Rows and columns are zero-based, so row 65536 is the first one past the limit.
    if (row >= kMaxSheetRows)
        return tooLarge(QStringLiteral("mais de %1 linhas").arg(kMaxSheetRows));
    if (column >= kMaxSheetColumns)
        return tooLarge(QStringLiteral("mais de %1 colunas").arg(kMaxSheetColumns));
    // The counter rises before the comparison, so the 1,000,001st filled cell is the one refused.
    if (++m_cells > kMaxSheetCells)
        return tooLarge(QStringLiteral("mais de %1 células preenchidas").arg(kMaxSheetCells));
    if (Status kept = keep(text); !kept)
        return kept;
    sheet.setCell(row, column, text);
    return Status::success();
}

} // namespace corvela::spreadsheet
