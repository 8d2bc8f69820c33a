#pragma once

#include "common/Result.h"
#include "correction/ResultTables.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace corvela::correction {

enum class ExportFormat
{
    Csv, // a header line, then one line per row; "," between fields, quoted as needed
    Json // an array with one object per row
};

// A saved result table, opened by openResultTables, as a file: every row in stored order, every
// column by its stored name. The packed lists of the group report table come out as lists of
// objects in JSON and as base64 in CSV.
Result<QByteArray> exportResultTable(const QSqlDatabase& db, const QString& reference, ResultTable table,
                                     ExportFormat format);

} // namespace corvela::correction
