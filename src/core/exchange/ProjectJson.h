#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace corvela {
class InstallationContext;
} // namespace corvela

namespace corvela::exchange {

struct ProjectLoadResult
{
    QString projr;
    int cards = 0;
    int students = 0;
};

// Creates a whole project from a set-up document (docs/project-json.md) in the client's data
// database: catalogue row, sheets and keys, booklet tables, missing subjects and sectors, the rule
// sheet with its points, the roster rows and the batch of cards. The document is checked as a
// whole first; a refusal names the field at fault and writes nothing. A project name already in
// the catalogue is refused. The writes go through the classes the screens use, in one transaction
// with the catalogue row: the project appears in the catalogue only once whole, and a load killed
// half way leaves nothing that stops the next one.
Result<ProjectLoadResult> loadProject(const InstallationContext& installation, const QJsonObject& document,
                                      const std::function<void(const QString&)>& progress = {});

} // namespace corvela::exchange
