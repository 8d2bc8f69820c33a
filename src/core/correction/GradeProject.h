#pragma once

#include "core/common/Result.h"
#include "core/correction/CorrectionRun.h"

#include <QByteArray>
#include <QString>

namespace corvela {
class InstallationContext;
} // namespace corvela

namespace corvela::correction {

struct GradedProject
{
    RunSummary run;
    QString folder; // the project folder, where the result tables are
};

// A correction of a project without its screen: the project opened by its reference name, the
// screen's opening checks, the run with the operator's stored switches, and the stamp a finished
// run leaves (it is newer than the last publication). A refusal of the opening is the error.
Result<GradedProject> gradeProject(const InstallationContext& installation, const QString& projr,
                                   const RunObserver& observer = {});

} // namespace corvela::correction
