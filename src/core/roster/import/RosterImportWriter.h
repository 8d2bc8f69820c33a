#pragma once

#include "core/common/Result.h"
#include "core/roster/import/ImportPreview.h"

namespace corvela::roster {

struct RosterImportOutcome
{
    int inserted = 0;
    int updated = 0;
    int remaining = 0; // rows neither new nor update: never written
};

// "há " + n + "remanecentes com problema", or empty when every row went in.
QString remainingNotice(const RosterImportOutcome& outcome);

// Writes a preview the operator confirmed: the new rows (numbered from the next student number when
// the sheet had no `na`), the updates by key, then the roster-wide fills of empty `ngi`, `nome`,
// `fr`, `gr` and `sl`. All of it is one transaction: a failure or a stop leaves the roster as it was.
Result<RosterImportOutcome> writeImport(data::DataModule& module, const RosterTarget& target,
                                        const ImportPreview& preview, const Progress& progress = {},
                                        const StopRequested& stop = {});

} // namespace corvela::roster
