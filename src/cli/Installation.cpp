/*
 * Connects a command through the program's start sequence, counting only a Verified outcome as
 * connected, and checks named blob keys before use.
 */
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

Status Installation::requireKeys(const QStringList& names) const
{
    const InstallationContext installed = context();
    for (const QString& name : names)
        if (auto key = installed.key(name); !key)
            return Status::failure(key.error());
    return Status::success();
}

} // namespace corvela::cli
