#pragma once

#include "core/exchange/JsonFields.h"
#include "core/memtable/MemTable.h"

#include <QJsonArray>
#include <QList>

namespace corvela::exchange {

// The rule sheet of a document, rows as the rule editor holds them. Besides each field, the tree
// is checked: a root "GER" on level "0", leaves on sheets of the project holding questions of their
// sheet, the root and inner items holding codes of the sheet, no code meeting a result column.
// questionCounts[i] is the question count of sheet i + 1.
MemTable readRules(JsonFields& fields, const QJsonArray& rows, const QList<int>& questionCounts);

} // namespace corvela::exchange
