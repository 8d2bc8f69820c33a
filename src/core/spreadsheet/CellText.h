#pragma once

#include <QDate>
#include <QString>

namespace corvela::spreadsheet {

// How the readers turn typed cell values into the text of a SheetData cell.

// Whole numbers as their digits, others with "." and at most 15 significant digits, the precision
// a spreadsheet shows.
QString numberText(double value);

// The day of a spreadsheet date serial (the time of day is dropped). The 1900 system counts the
// 29th of February 1900 that never was, as spreadsheets do; the 1904 system counts from 1904-01-01.
QDate serialDate(double serial, bool from1904 = false);

// dd/mm/yyyy.
QString dateText(const QDate& date);

// A date written as yyyy-mm-dd (with or without a time after it) as dd/mm/yyyy; any other text
// stays as it is.
QString isoDateText(const QString& iso);

} // namespace corvela::spreadsheet
