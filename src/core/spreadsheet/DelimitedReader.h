#pragma once

#include "core/common/Result.h"
#include "core/spreadsheet/SheetData.h"

#include <QByteArray>
#include <QString>

namespace corvela::spreadsheet {

// Text files of delimited values (.csv, .txt). The separator is whichever of ";", tab and "," the
// first non-empty line holds most often (";" wins a tie, as spreadsheet programs in Portuguese
// write it). Fields in double quotes may hold separators, line breaks and doubled quotes. The
// text is UTF-8, with or without a byte order mark, or Windows-1252 when it is not valid UTF-8.
Result<SheetData> readDelimited(const QString& path);
Result<SheetData> parseDelimited(const QByteArray& bytes);

} // namespace corvela::spreadsheet
