#pragma once

#include "core/memtable/MemTable.h"

#include <QString>
#include <QStringList>

namespace corvela::rules {

// Every rule code becomes a column of the result tables (its value, and "P_" + code for its
// points) beside the tables' own columns, and column names do not tell case apart. A code that
// meets another column by name would make a table that cannot be built.

// Why `code` cannot sit beside the tables' own columns (id, nome, fr, caso, _A, A_1, ...), naming
// the column it meets, or an empty text when it can.
QString resultColumnClash(const QString& code);
// The same, and also against the other codes of the sheet: one written in another case, or one
// whose points column "P_" + code it would be. The same code again is no clash (a sector's leaves
// on several sheets share it).
QString resultColumnClash(const QString& code, const QStringList& otherCodes);
// The first clash of a rule sheet, or an empty text.
QString ruleSheetClash(const MemTable& rules);

} // namespace corvela::rules
