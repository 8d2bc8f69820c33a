#pragma once

#include "core/common/Result.h"
#include "core/context/LocalInstallation.h"
#include "core/startup/StartSequence.h"

#include <QByteArray>
#include <QString>

namespace corvela {

class KeyStore;
class Notifier;
class Settings;
namespace data {
class DataModule;
}

// The blob keys the services open their data with: the project data's and the stored forms'.
struct BlobKeys
{
    QByteArray project;
    QByteArray report;
};

// The connected installation every core service works in, as it is after "conectar": what the
// program had before, plus the data module open for the verified client and the installation's keys.
// Services copy out the references they keep, so a context may be a temporary.
class InstallationContext
{
public:
    // `keyFile` answers the keys beyond project and report; none leaves key() failing for them.
    InstallationContext(const LocalInstallation& local, data::DataModule& module, ClientInfo client,
                        BlobKeys keys, const KeyStore* keyFile = nullptr);

    // The context of a start sequence that has verified its client. A key missing from the keys
    // file is left empty here; key() tells why it is missing.
    static InstallationContext connected(const StartSequence& sequence);

    // Known before "conectar".
    Settings& settings() const { return m_local.settings; }
    Notifier& notifier() const { return m_local.notifier; }
    const QString& rootFolder() const { return m_local.rootFolder; }
    const LocalInstallation& local() const { return m_local; }

    // Known only after "conectar".
    data::DataModule& module() const { return m_module; }
    const ClientInfo& client() const { return m_client; }
    const QString& clientCode() const { return m_client.code; }
    const QByteArray& projectKey() const { return m_keys.project; }
    const QByteArray& reportKey() const { return m_keys.report; }
    // Any blob key of the installation's keys file, by name ("project", "report", "help", ...).
    Result<QByteArray> key(const QString& name) const;
    // The same installation, telling the operator through `notifier` instead.
    InstallationContext toldThrough(Notifier& notifier) const;
    // The installation's keys file, when the context was made from one.
    const KeyStore* keyFile() const { return m_keyFile; }

private:
    LocalInstallation m_local;
    data::DataModule& m_module;
    ClientInfo m_client;
    BlobKeys m_keys;
    const KeyStore* m_keyFile;
};

} // namespace corvela
