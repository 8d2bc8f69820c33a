#pragma once

#include "core/batch/filter/BatchCondition.h"
#include "core/common/Result.h"

#include <QString>

namespace corvela::batch {

// The cards numbered `from` to `to`, both included, as "na >= ? and na <= ?". `na` is text, so
// both ends are padded with zeros to the roster's digit count (1..10): then text order is number
// order and "1000" to "1200" keeps exactly the cards 0001000 to 0001200 of a seven-digit roster.
// Each end must be digits only and fit the digit count, and `from` must not pass `to`.
Result<BatchCondition> naRange(const QString& from, const QString& to, int digitCount);

} // namespace corvela::batch
