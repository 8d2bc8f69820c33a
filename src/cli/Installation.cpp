#include "cli/Installation.h"

#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"

namespace corvela::cli {

Installation::Installation()
    : m_settings(folders::configurationFile()), m_sequence({m_settings, m_notifier, rootFolder()})
{
}

bool Installation::connect()
{
    return m_sequence.conectar() == StartSequence::Outcome::Verified;
}

InstallationContext Installation::context() const
{
    return InstallationContext::connected(m_sequence);
}

Result<QByteArray> Installation::key(const QString& name) const
{
    return m_sequence.keys()->blobKey(name);
}

Result<Installation::Keys> Installation::projectAndReportKeys() const
{
    auto project = key(QStringLiteral("project"));
    if (!project)
        return Result<Keys>::failure(project.error());
    auto report = key(QStringLiteral("report"));
    if (!report)
        return Result<Keys>::failure(report.error());
    return Keys{project.value(), report.value()};
}

} // namespace corvela::cli
