#include "core/spreadsheet/XlsReader.h"

#include "core/spreadsheet/CellText.h"
#include "core/spreadsheet/FileBytes.h"
#include "core/spreadsheet/SheetLimits.h"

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

using Handle = std::unique_ptr<const void, int (*)(const void*)>;

// freexl keeps some 16 bytes for every cell of the rectangle the sheet claims, filled or not.
constexpr qint64 kMaxXlsGrid = 4'000'000;

Status checkDimensions(const QString& path)
{
    const void* raw = nullptr;
    const int opened = freexl_open_info(QFile::encodeName(path).constData(), &raw);
    const Handle handle(raw, freexl_close);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (opened != FREEXL_OK || !raw || freexl_select_active_worksheet(raw, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
        return Status::failure(damaged());
    if (qint64(rows) * columns > kMaxXlsGrid || rows > unsigned(kMaxSheetRows) || columns > kMaxSheetColumns)
        return Status::failure(
            QStringLiteral("planilha grande demais para um cadastro: %1 linhas x %2 colunas")
                .arg(rows)
                .arg(columns));
    return Status::success();
}

} // namespace

Result<SheetData> readXls(const QString& path)
{
    // freexl only says "not found" or "invalid"; the file system knows why a file cannot be opened.
    const Result<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return Sheet::failure(bytes.error());

    // freexl sets aside room for every cell the sheet's dimensions claim when it opens a file for
    // its values; the dimensions are asked first from a handle that holds none.
    if (Status size = checkDimensions(path); !size)
        return Sheet::failure(size.error());
    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    const Handle handle(raw, freexl_close);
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
    SheetBudget budget;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(raw, row, column, &cell) != FREEXL_OK)
                return Sheet::failure(damaged());
            if (Status placed = budget.place(sheet, int(row), int(column), cellText(cell)); !placed)
                return Sheet::failure(placed.error());
        }
    }
    return sheet;
}

} // namespace corvela::spreadsheet
