#include "core/report/BuiltInLayouts.h"

#include "core/report/LayoutJson.h"

#include <QFile>

// Resources of a static library are linked in only when something refers to them; outside any
// namespace, as Q_INIT_RESOURCE requires.
static void registerReportResources()
{
    Q_INIT_RESOURCE(forms);
}

namespace corvela::report {

Result<ReportLayout> builtInLayout(const QString& name)
{
    static const bool registered = (registerReportResources(), true);
    Q_UNUSED(registered);
    const QString path = QStringLiteral(":/reports/") + name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<ReportLayout>::failure(QStringLiteral("não lê ") + path);
    return parseLayout(file.readAll());
}

} // namespace corvela::report
