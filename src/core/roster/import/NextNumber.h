#pragma once

#include "core/common/Result.h"
#include "core/roster/import/RosterTarget.h"

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

// The student number after the roster's largest, padded to the digit count; an empty roster counts
// as holding "1", so it starts at 2. Refused when the largest number is longer than the digit count.
Result<QString> nextStudentNumber(data::DataModule& module, const RosterTarget& target);

// The number after `na`, padded to the digit count; empty when it would not fit.
QString numberAfter(const QString& na, int digitCount);

// "mim:" + smallest `na` + "    max:" + largest `na`.
Result<QString> numberRange(data::DataModule& module, const QString& table);

} // namespace corvela::roster
