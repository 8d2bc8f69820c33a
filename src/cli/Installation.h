#pragma once

#include "cli/TerminalNotifier.h"
#include "core/common/Result.h"
#include "core/config/Settings.h"
#include "core/context/InstallationContext.h"
#include "core/startup/StartSequence.h"

#include <QString>
#include <QStringList>

namespace corvela::cli {

// The installation a command works on, connected as the program connects at "conectar": its
// configuration, its databases and its client.
class Installation
{
public:
    Installation();

    // False when the databases cannot be reached; the reason has been printed.
    bool connect();

    Settings& settings() { return m_settings; }
    TerminalNotifier& notifier() { return m_notifier; }
    data::DataModule& module() { return *m_sequence.dataModule(); }
    QString clientCode() const { return m_sequence.client().code; }
    // The client's record: its name and logos.
    const ClientInfo& client() const { return m_sequence.client(); }
    // What the core services work in, once connected; a key missing from the keys file is left
    // empty, so a command checks first with requireKeys() for the ones it needs.
    InstallationContext context() const;
    // Fails with the keys file's own reason on the first of these blob keys it lacks.
    Status requireKeys(const QStringList& names) const;

private:
    Settings m_settings;
    TerminalNotifier m_notifier;
    StartSequence m_sequence;
};

} // namespace corvela::cli
