/*
 * Reads a spreadsheet file whole, capped at kMaxSheetFileBytes, and puts "planilha: " before any
 * failure message.
 */
#include "core/spreadsheet/FileBytes.h"

#include "core/common/InputFile.h"
#include "core/spreadsheet/SheetLimits.h"

namespace corvela::spreadsheet {

Result<QByteArray> readFileBytes(const QString& path)
{
    auto bytes = readInputFile(path, kMaxSheetFileBytes);
    if (!bytes)
        return Result<QByteArray>::failure(QStringLiteral("planilha: ") + bytes.error());
    return bytes;
}

} // namespace corvela::spreadsheet
