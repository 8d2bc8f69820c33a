/*
 * Opens a project outside its screens in two steps: first the catalogue entry for the reference
 * name, then its sheets. A failure in either step becomes the failed result, and a sheet failure's
 * message names the project.
 */
#include "core/project/OpenedProject.h"

#include "core/config/Folders.h"
#include "core/context/InstallationContext.h"
#include "core/project/Catalogue.h"

namespace corvela::project {

Result<OpenedProject> openProject(const InstallationContext& installation, const QString& projr)
{
    Catalogue catalogue(installation, folders::client(installation.clientCode()));
    auto context = catalogue.abre(projr);
    if (!context)
        return Result<OpenedProject>::failure(context.error());
    auto sheets = std::make_unique<SheetSet>(installation);
    if (!sheets->abreFolhas(context.value().proj, context.value().projr))
        return Result<OpenedProject>::failure(QStringLiteral("não abre folhas de ") + context.value().proj);
    return OpenedProject{std::move(context).value(), std::move(sheets)};
}

} // namespace corvela::project
