#pragma once

#include "core/common/Result.h"
#include "core/project/ProjectContext.h"
#include "core/project/SheetSet.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace corvela {
class InstallationContext;
} // namespace corvela

namespace corvela::project {

// A project opened without its screens: its catalogue context and its sheets with their keys.
struct OpenedProject
{
    ProjectContext context;
    std::unique_ptr<SheetSet> sheets;
};

// Opens a project of the client's catalogue by its reference name, as "Abre" does.
Result<OpenedProject> openProject(const InstallationContext& installation, const QString& projr);

} // namespace corvela::project
