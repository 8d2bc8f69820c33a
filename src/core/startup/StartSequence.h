#pragma once

#include "core/common/Result.h"
#include "core/config/KeyStore.h"
#include "core/context/LocalInstallation.h"
#include "core/notify/Notice.h"
#include "core/startup/ClientLogos.h"

#include <QString>

#include <functional>
#include <memory>

namespace corvela {

class LocalServer;
class Notifier;
class Settings;
namespace data {
class DataModule;
}

// The client the installation works for, as its record in the main database describes it.
struct ClientInfo
{
    QString code;
    QString name;
    bool authRequired = true;
    QString group; // empty outside group mode
    ClientLogos logos;
};

// A client the switcher offers.
struct ClientEntry
{
    QString code;
    QString name;
};

// The last project offered at start.
struct ProjectStart
{
    QString name;
    QString reference;
    bool offerLastProject = false;
    bool catalogueOpen = false; // a new project can be created only with the catalogue open
};

// From the empty start screen to a verified client ("conectar") and on to the project screen
// ("iniciar"). Every failure is told to the operator here and leaves "conectar" to be tried again.
class StartSequence
{
public:
    enum class Outcome
    {
        NeedCode,
        UnknownClient,
        Failed,
        Verified
    };

    explicit StartSequence(LocalInstallation local);
    ~StartSequence();

    // Given to the data module's connections once it exists: where waiting for a server reports.
    void setStatusReporter(std::function<void(const QString&)> reporter);

    QString storedCodeText() const;
    Outcome conectar();
    const LocalInstallation& local() const { return m_local; }
    const ClientInfo& client() const { return m_client; }
    data::DataModule* dataModule() const { return m_module.get(); }
    // The installation's keys, once "conectar" has read them.
    const KeyStore* keys() const { return m_keys.get(); }
    // Starts what the main database needs (the local server, the keys, the main block) and opens it.
    Status connectMain();

    // The active clients of the main database ("atv" A, "caso" on), by name, for the switcher.
    Result<QList<ClientEntry>> clients();
    // Makes another client the current one and verifies it again; the installation login is not
    // asked again for a switch, so a verified client can start at once.
    Outcome switchClient(const QString& code);

    // Creates the client's folders, checks the data database and opens the catalogue on the last
    // project; false when the data database does not answer.
    bool iniciar();
    const ProjectStart& project() const { return m_project; }

private:
    Status prepare();
    Status startLocalServer();
    Outcome fail(const QString& message, Notice::Span span, Outcome outcome = Outcome::Failed);
    void conectarProjeto();

    LocalInstallation m_local;
    Settings& m_settings;
    Notifier& m_notifier;
    std::unique_ptr<KeyStore> m_keys;
    std::unique_ptr<LocalServer> m_localServer;
    std::unique_ptr<data::DataModule> m_module;
    std::function<void(const QString&)> m_statusReporter;
    ClientInfo m_client;
    ProjectStart m_project;
};

} // namespace corvela
