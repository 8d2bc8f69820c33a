#pragma once

#include "core/common/Result.h"
#include "core/roster/import/RosterTarget.h"

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

// "ESPERE... ESPERE... arrumando " + n + " ngis", or "ngi existe problema ngi" with none.
QString ngiRepairNotice(int count);

// Gives every student with a short or missing `ngi` one: with cpfToNgi and an 11-digit CPF, that CPF
// behind a "0"; otherwise the client code + `na`. One transaction: a stop or a failure changes
// nothing. The count of students repaired.
Result<int> arrumaNgi(data::DataModule& module, const RosterTarget& target, bool cpfToNgi,
                      const Progress& progress = {}, const StopRequested& stop = {});

} // namespace corvela::roster
