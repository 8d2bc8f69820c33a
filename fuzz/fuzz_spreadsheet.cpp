// Rosters arrive as spreadsheets from any school's computer: any bytes, as an .xlsx, an .xls or a
// delimited text, must read into a sheet within the limits or fail cleanly. The first byte picks the
// reader; the others are the file.
#include "core/spreadsheet/DelimitedReader.h"
#include "core/spreadsheet/SheetLimits.h"
#include "core/spreadsheet/XlsReader.h"
#include "core/spreadsheet/XlsxReader.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

using namespace corvela::spreadsheet;

void checkBounds(const corvela::Result<SheetData>& sheet)
{
    if (!sheet)
        return;
    const SheetData& data = sheet.value();
    if (data.rows.size() > kMaxSheetRows)
        __builtin_trap();
    for (const QStringList& row : data.rows)
        if (row.size() > kMaxSheetColumns)
            __builtin_trap();
}

QString scratchFile(const char* suffix)
{
    return QDir::tempPath() + QStringLiteral("/fuzz_spreadsheet_%1.").arg(::getpid()) + QLatin1String(suffix);
}

corvela::Result<SheetData> readAsFile(const QByteArray& bytes, const char* suffix,
                                      corvela::Result<SheetData> (*reader)(const QString&))
{
    const QString path = scratchFile(suffix);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        __builtin_trap();
    file.close();
    auto sheet = reader(path);
    QFile::remove(path);
    return sheet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        checkBounds(parseDelimited(bytes));
        break;
    case 1:
        checkBounds(readAsFile(bytes, "xlsx", readXlsx));
        break;
    default:
        checkBounds(readAsFile(bytes, "xls", readXls));
        break;
    }
    return 0;
}
