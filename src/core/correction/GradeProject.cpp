/*
 * Grades a project without its screen through four steps, where each step's failure becomes the
 * returned error. The steps open the project by reference, apply the screen's opening checks and
 * loads, run the correction with the options stored in settings, and stamp the correction in the
 * module.
 */
#include "core/correction/GradeProject.h"

#include "core/context/InstallationContext.h"
#include "core/correction/CorrectionOpening.h"
#include "core/correction/opening/CorrectionStamp.h"
#include "core/project/OpenedProject.h"
#include "core/rules/RuleStore.h"

namespace corvela::correction {

Result<GradedProject> gradeProject(const InstallationContext& installation, const QString& projr,
                                   const RunObserver& observer)
{
    auto opened = project::openProject(installation, projr);
    if (!opened)
        return Result<GradedProject>::failure(opened.error());
    const project::ProjectContext& context = opened.value().context;
    // The opening receives the context, sheets and rules by address, so opened and rules must stay
    // alive while abreCorrecao runs.
    rules::RuleStore rules(installation);
    const Opening opening =
        CorrectionOpening(installation).abreCorrecao({&context, opened.value().sheets.get(), &rules});
    if (!opening.ok())
        return Result<GradedProject>::failure(opening.refusal.message);

    auto run = runCorrection(*opening.input, CorrectionOptions::load(installation.settings()), observer);
    if (!run)
        return Result<GradedProject>::failure(run.error());
    // The stamp is made only after a successful run, so a refused, failed or stopped run leaves no
    // stamp.
    if (Status stamped = stampCorrection(installation.module(), projr); !stamped)
        return Result<GradedProject>::failure(stamped.error());
    return GradedProject{run.value(), context.folder};
}

} // namespace corvela::correction
