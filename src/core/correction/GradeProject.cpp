#include "correction/GradeProject.h"

#include "correction/CorrectionOpening.h"
#include "correction/opening/CorrectionStamp.h"
#include "project/OpenedProject.h"
#include "rules/RuleStore.h"

namespace corvela::correction {

Result<GradedProject> gradeProject(data::DataModule& module, Notifier& notifier, Settings& settings,
                                   const QString& clientCode, const QByteArray& projectKey,
                                   const QString& projr, const RunObserver& observer)
{
    auto opened = project::openProject(module, notifier, settings, clientCode, projectKey, projr);
    if (!opened)
        return Result<GradedProject>::failure(opened.error());
    const project::ProjectContext& context = opened.value().context;
    rules::RuleStore rules(module, notifier, projectKey);
    const Opening opening = CorrectionOpening(module, notifier, settings, clientCode)
                                .abreCorrecao({&context, opened.value().sheets.get(), &rules});
    if (!opening.ok())
        return Result<GradedProject>::failure(opening.refusal.message);

    auto run = runCorrection(*opening.input, CorrectionOptions::load(settings), observer);
    if (!run)
        return Result<GradedProject>::failure(run.error());
    if (Status stamped = stampCorrection(module, projr); !stamped)
        return Result<GradedProject>::failure(stamped.error());
    return GradedProject{run.value(), context.folder};
}

} // namespace corvela::correction
