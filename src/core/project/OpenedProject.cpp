#include "project/OpenedProject.h"

#include "config/Folders.h"
#include "project/Catalogue.h"

namespace corvela::project {

Result<OpenedProject> openProject(data::DataModule& module, Notifier& notifier, Settings& settings,
                                  const QString& clientCode, const QByteArray& projectKey,
                                  const QString& projr)
{
    Catalogue catalogue(module, notifier, settings, clientCode, folders::client(clientCode));
    auto context = catalogue.abre(projr);
    if (!context)
        return Result<OpenedProject>::failure(context.error());
    auto sheets = std::make_unique<SheetSet>(module, notifier, projectKey);
    if (!sheets->abreFolhas(context.value().proj, context.value().projr))
        return Result<OpenedProject>::failure(QStringLiteral("não abre folhas de ") + context.value().proj);
    return OpenedProject{std::move(context).value(), std::move(sheets)};
}

} // namespace corvela::project
