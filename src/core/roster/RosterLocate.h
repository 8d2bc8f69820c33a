#pragma once

#include "core/memtable/MemTable.h"

#include <QString>

namespace corvela::roster {

// While the operator types in the search field: the first shown row whose number (a text starting
// with a digit) or name begins with the text, ignoring case; -1 when none does.
int locateRow(const MemTable& rows, const QString& text);

} // namespace corvela::roster
