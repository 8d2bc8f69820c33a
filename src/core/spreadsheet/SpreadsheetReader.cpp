/*
 * Picks the reader by the lower-cased extension, so "A.XLSX" reads like "a.xlsx". Any other
 * extension fails without opening the file, and the message names the file.
 */
#include "core/spreadsheet/SpreadsheetReader.h"

#include "core/spreadsheet/DelimitedReader.h"
#include "core/spreadsheet/XlsReader.h"
#include "core/spreadsheet/XlsxReader.h"

#include <QFileInfo>

namespace corvela::spreadsheet {

Result<SheetData> readSpreadsheet(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xlsx")
        return readXlsx(path);
    if (suffix == u"xls")
        return readXls(path);
    if (suffix == u"csv" || suffix == u"txt")
        return readDelimited(path);
    return Result<SheetData>::failure(
        QStringLiteral("tipo de planilha não suportado (use .xlsx, .xls, .csv ou .txt): ") +
        QFileInfo(path).fileName());
}

} // namespace corvela::spreadsheet
