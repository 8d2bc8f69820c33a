#pragma once

#include "core/common/Result.h"
#include "core/correction/ResultTables.h"
#include "core/memtable/MemTable.h"

#include <QByteArray>
#include <QChar>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace corvela::correction {

enum class ExportFormat
{
    Csv, // a header line, then one line per row, as a Brazilian spreadsheet opens it (CsvStyle)
    Json // an array with one object per row
};

// CSV for people: UTF-8 with a byte-order mark (so that a spreadsheet takes the accents), real
// numbers with the decimal comma, fields quoted when they hold the separator, a quote or a line
// break. A text that a spreadsheet would run as a formula ("=", "+", "-", "@" first) is written
// after an apostrophe, unless it is a plain number such as "-3,5".
struct CsvStyle
{
    QChar separator = u';';
};

// A saved result table, opened by openResultTables, as a file: every row in stored order, every
// column by its stored name. The packed lists of the group report table come out as lists of
// objects in JSON and as base64 in CSV.
Result<QByteArray> exportResultTable(const QSqlDatabase& db, const QString& reference, ResultTable table,
                                     ExportFormat format, const CsvStyle& csv = {});

// The field a CSV line carries for one text, quoted and guarded as CsvStyle says.
QString csvField(const QString& text, QChar separator);

// A saved result table, opened by openResultTables, whole and in stored order.
Result<MemTable> readResultTable(const QSqlDatabase& db, const QString& reference, ResultTable table);

// The rule codes of a table of the student results: a code's value column has its points column
// ("P_" + code) beside it. In the table's order.
QStringList codeColumns(const MemTable& table);

// Header of the column a people's table adds to the student table: why a student's values are empty.
inline const QString PendingColumn = QStringLiteral("pendência");

// A saved result table as people read it in a spreadsheet: value texts such as "52,2" become
// numbers, packed lists are left out. In the student table a card with a sheet that brought no
// answers (held for review, or never read) has its points, grade, rank and code values empty, not
// 0, and says so in PendingColumn; the other rows leave that column empty.
Result<MemTable> peopleTable(const QSqlDatabase& db, const QString& reference, ResultTable table);

} // namespace corvela::correction
