#include "correction/GradeProject.h"

#include "config/Folders.h"
#include "correction/CorrectionOpening.h"
#include "correction/opening/CorrectionStamp.h"
#include "project/Catalogue.h"
#include "project/SheetSet.h"
#include "rules/RuleStore.h"

namespace corvela::correction {

Result<GradedProject> gradeProject(data::DataModule& module, Notifier& notifier, Settings& settings,
                                   const QString& clientCode, const QByteArray& projectKey,
                                   const QString& projr, const RunObserver& observer)
{
    project::Catalogue catalogue(module, notifier, settings, clientCode, folders::client(clientCode));
    auto context = catalogue.abre(projr);
    if (!context)
        return Result<GradedProject>::failure(context.error());
    project::SheetSet sheets(module, notifier, projectKey);
    if (!sheets.abreFolhas(context.value().proj, context.value().projr))
        return Result<GradedProject>::failure(QStringLiteral("não abre folhas de ") + context.value().proj);
    rules::RuleStore rules(module, notifier, projectKey);
    const Opening opening = CorrectionOpening(module, notifier, settings, clientCode)
                                .abreCorrecao({&context.value(), &sheets, &rules});
    if (!opening.ok())
        return Result<GradedProject>::failure(opening.refusal.message);

    auto run = runCorrection(*opening.input, CorrectionOptions::load(settings), observer);
    if (!run)
        return Result<GradedProject>::failure(run.error());
    if (Status stamped = stampCorrection(module, projr); !stamped)
        return Result<GradedProject>::failure(stamped.error());
    return GradedProject{run.value(), context.value().folder};
}

} // namespace corvela::correction
