#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>

namespace corvela::spreadsheet {

// The whole content of a spreadsheet file, or the message naming the file and why it cannot be
// read.
Result<QByteArray> readFileBytes(const QString& path);

} // namespace corvela::spreadsheet
