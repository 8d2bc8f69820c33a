#pragma once

#include "core/common/Result.h"
#include "core/local/Provisioner.h"
#include "core/notify/RecordingNotifier.h"
#include "support/TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace corvela {
class KeyStore;
class Notifier;
class Settings;
class StartSequence;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::test {

// What a test on the test server (CORVELA_TEST_DB_SOCKET) sets up before its first case and takes
// down after its last: a root connection through the socket, and either a database of its own or
// a whole installation named with the test's prefix. A test holds one, starts it in initTestCase
// with CORVELA_START_DATABASE and drops it in cleanupTestCase; the pieces stay separate so a test
// builds its services from whichever it needs.
class DatabaseTestCase
{
public:
    static constexpr const char* kCipherKey = "chave de conexao dos testes";

    // How far start() goes; each stage includes the ones before it.
    enum class Stage
    {
        // The root connection and the server's port.
        Server,
        // A database of its own.
        Scratch,
        // And a data module whose data and main roles both reach it.
        ScratchConnected,
        // An installation of the prefix's names provisioned for a new root folder (CORVELA_ROOT),
        // with settings that point at the test server.
        Installed,
        // The installation's client verified by the start sequence: its data module, keys and code.
        Connected,
    };

    // The prefix names the root connection and an installation's databases and user, so no two
    // tests (nor a real installation) ever meet on the shared server.
    explicit DatabaseTestCase(QString prefix = QStringLiteral("scratch_"));
    ~DatabaseTestCase();
    DatabaseTestCase(const DatabaseTestCase&) = delete;
    DatabaseTestCase& operator=(const DatabaseTestCase&) = delete;

    // Whether this run has a test server at all, and the socket that reaches it.
    static bool available();
    static QString socket();
    // The name of the root connection of a fixture of this prefix.
    static QString rootConnection(const QString& prefix) { return prefix + QStringLiteral("root"); }

    Status start(Stage stage);
    // For a test that starts lazily from a helper rather than a test function: false without a
    // test server (the caller skips), and a server that is there but fails stops the run.
    bool tryStart(Stage stage);
    // A fresh module on the fixture's own database, for a test that connects once a case.
    bool connectModule();
    void disconnectModule();
    // The database another process of the test created, which stays that process's to drop.
    Status attach(const QString& name);
    // Ends the start sequence's connections and drops what start() created; true when there was
    // nothing to drop or every statement ran.
    bool drop();

    // Whether start() (or attach()) reached the server.
    bool started() const { return root().isOpen(); }
    QSqlDatabase root() const;
    int port() const { return m_port; }
    QString server() const { return QStringLiteral("127.0.0.1:") + QString::number(m_port); }
    RecordingNotifier& notifier() { return m_notifier; }
    // The module start() connected; null before ScratchConnected or Connected.
    const std::unique_ptr<data::DataModule>& module() const { return m_module; }

    // A database of its own: its name, the connection blocks that reach it as root, and more
    // modules connected to it.
    const QString& name() const { return m_name; }
    QString blockText(const QString& password = {}) const;
    QString block(const QString& password = {}) const;
    std::unique_ptr<data::DataModule> connectedModule(Notifier& notifier) const;

    // An installation: its names, root folder, settings, and once connected its sequence, keys and
    // client code.
    const LocalNames& names() const { return m_names; }
    QString rootFolder() const;
    Settings& settings() const { return *m_settings; }
    StartSequence& sequence() const { return *m_sequence; }
    const KeyStore& keys() const;
    QString clientCode() const;
    // The blob key of one purpose ("project", "report", ...), empty when the keys lack it.
    QByteArray blobKey(const QString& purpose) const;

    // Statements run as root on the fixture's own database, for setting up and checking.
    bool run(const QString& sql) const;
    QVariant value(const QString& sql) const;
    bool hasTable(const QString& table) const;
    // The project catalogue exactly as provisioning creates it, empty.
    bool createCatalogue() const;
    // A roster table as the program creates it; opening it adds the newer columns.
    bool createRoster(const QString& table) const;
    // Tables of the main database (the template store, the reading templates) exactly as
    // provisioning creates them, empty.
    bool createMainTables(const QStringList& names) const;
    // Ends a connection from the server side, as a server restart or a network cut would.
    bool kill(qlonglong connectionId) const;

private:
    Status openRoot();
    Status createScratch();
    Status install();
    Status connectClient();
    bool recreate(bool main, const QStringList& names) const;

    QString m_connection;
    int m_port = 0;
    RecordingNotifier m_notifier;
    std::unique_ptr<data::DataModule> m_module;

    QString m_name;
    bool m_ownsDatabase = false;

    LocalNames m_names;
    bool m_installed = false;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<StartSequence> m_sequence;
};

} // namespace corvela::test

// Skips the test function (or fails it, when the run requires the database) unless `ready`: a
// skip must leave the test function itself, since from a helper the test would go on without one.
#define CORVELA_REQUIRE_DATABASE(ready)                                                                      \
    do {                                                                                                     \
        if (!(ready))                                                                                        \
            CORVELA_SKIP_WITHOUT_DATABASE(                                                                   \
                "CORVELA_TEST_DB_SOCKET is not set (scripts/test starts the test server)");                  \
    } while (false)

// Starts a DatabaseTestCase up to a stage in a test function: a run without the test server skips
// (or fails, when the run requires the database) as CORVELA_REQUIRE_DATABASE says.
#define CORVELA_START_DATABASE(fixture, stage)                                                               \
    do {                                                                                                     \
        CORVELA_REQUIRE_DATABASE(corvela::test::DatabaseTestCase::available());                              \
        const corvela::Status started = (fixture).start(corvela::test::DatabaseTestCase::Stage::stage);      \
        QVERIFY2(started, qPrintable(started.error()));                                                      \
    } while (false)
