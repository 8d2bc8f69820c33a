#pragma once

#include "cli/TerminalNotifier.h"
#include "core/common/Result.h"
#include "core/config/Settings.h"
#include "core/context/InstallationContext.h"
#include "core/startup/StartSequence.h"

#include <QByteArray>
#include <QString>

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
    // A blob key of the installation's keys file ("project", "report", ...).
    Result<QByteArray> key(const QString& name) const;
    // The two keys printing and reading need: the project data's and the stored forms'.
    struct Keys
    {
        QByteArray project;
        QByteArray report;
    };
    Result<Keys> projectAndReportKeys() const;
    // What the core services work in, once connected; a key missing from the keys file is left
    // empty, so a command asks key() first for the ones it needs.
    InstallationContext context() const;

private:
    Settings m_settings;
    TerminalNotifier m_notifier;
    StartSequence m_sequence;
};

} // namespace corvela::cli
