#include "spreadsheet/XlsReader.h"

#include "spreadsheet/CellText.h"
#include "spreadsheet/FileBytes.h"

#include <QFile>

#include <freexl.h>
#include <memory>

namespace corvela::spreadsheet {

namespace {

using Sheet = Result<SheetData>;

QString damaged()
{
    return QStringLiteral("planilha danificada ou não é um arquivo xls");
}

QString cellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return isoDateText(QString::fromUtf8(cell.value.text_value));
    default:
        return {};
    }
}

} // namespace

Result<SheetData> readXls(const QString& path)
{
    // freexl only says "not found" or "invalid"; the file system knows why a file cannot be opened.
    const Result<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return Sheet::failure(bytes.error());

    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    const std::unique_ptr<const void, int (*)(const void*)> handle(raw, freexl_close);
    if (opened != FREEXL_OK || !raw)
        return Sheet::failure(damaged());

    unsigned int sheetCount = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
        return Sheet::failure(QStringLiteral("a planilha não tem nenhuma folha"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
        return Sheet::failure(damaged());

    SheetData sheet;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(raw, row, column, &cell) != FREEXL_OK)
                return Sheet::failure(damaged());
            sheet.setCell(int(row), int(column), cellText(cell));
        }
    }
    return sheet;
}

} // namespace corvela::spreadsheet
