#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace corvela::spreadsheet {

// A number format that shows a date: it has day, month or year codes outside quoted text,
// escapes and [bracketed] parts ("m" alone with hours or seconds means minutes).
bool isDateFormatCode(const QString& code);

// For each cell style of a styles part (the "s" of a cell), whether its number format shows a
// date; a part that cannot be read gives no date styles.
std::vector<bool> dateStyles(const QByteArray& stylesXml);

} // namespace corvela::spreadsheet
