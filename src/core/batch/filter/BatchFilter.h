#pragma once

#include "core/batch/filter/BatchCondition.h"
#include "core/common/Result.h"

#include <QString>
#include <QStringList>

namespace corvela::batch {

// The operator's batch filter, e.g. "FR='1000' and GR='12'" or "NA>='1000' and NA<='1200'", turned
// into a condition that never carries the typed text itself:
//
//   filter     := or-list
//   or-list    := and-list { "or" and-list }
//   and-list   := factor { "and" factor }
//   factor     := "(" or-list ")" | column comparison value
//   comparison := "=" | "<>" | "!=" | "<" | "<=" | ">" | ">="
//   value      := "'" text "'"     (a quote inside is written twice)
//
// Keywords and column names are case-insensitive; a column must be one of `columns` (the open
// batch table's) and is written with its real name. Values must be quoted: the answer and number
// columns are text, and a bare 1000 would be compared as a number ("0001000" = 1000), which is
// not what the operator sees on the grid. Anything else fails with "filtro erro" and where.
Result<BatchCondition> parseBatchFilter(const QString& text, const QStringList& columns);

} // namespace corvela::batch
