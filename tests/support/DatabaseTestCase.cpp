/*
 * Runs tests against a database server reached through the socket named in CORVELA_TEST_DB_SOCKET,
 * staged from a bare root connection up to a scratch database with a data module, or a provisioned
 * installation with a verified client. start() opens the root connection first and builds each
 * stage on the previous one; drop() undoes what was created, client connections before the
 * databases they use. Scratch databases and installations are only removed when this object made
 * them, tracked by m_ownsDatabase and m_installed. Helpers run SQL on the root connection, build
 * connection blocks and recreate tables from the local schema.
 */
#include "support/DatabaseTestCase.h"

#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/data/BlockCipher.h"
#include "core/data/DataModule.h"
#include "core/local/LocalSchema.h"
#include "core/local/SocketConnection.h"
#include "core/roster/RosterSchema.h"
#include "core/startup/StartSequence.h"
#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace corvela::test {

DatabaseTestCase::DatabaseTestCase(QString prefix)
    : m_connection(rootConnection(prefix)), m_names(installationNames(prefix))
{
}

DatabaseTestCase::~DatabaseTestCase()
{
    drop();
    // The connection name is removed only after drop(), since drop still runs SQL through it.
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

bool DatabaseTestCase::available()
{
    // Without the socket variable, tests that need a server can skip instead of failing.
    return !socket().isEmpty();
}

QString DatabaseTestCase::socket()
{
    return qEnvironmentVariable("CORVELA_TEST_DB_SOCKET");
}

Status DatabaseTestCase::start(Stage stage)
{
    // Every stage needs the root connection; the switch builds each stage on the previous one.
    if (Status opened = openRoot(); !opened)
        return opened;
    switch (stage) {
    case Stage::Server:
        return Status::success();
    case Stage::Scratch:
        return createScratch();
    case Stage::ScratchConnected:
        if (Status created = createScratch(); !created)
            return created;
        return connectModule() ? Status::success()
                               : Status::failure(QStringLiteral("the data module does not reach ") + m_name);
    case Stage::Installed:
        return install();
    case Stage::Connected:
        if (Status installed = install(); !installed)
            return installed;
        return connectClient();
    }
    return Status::failure(QStringLiteral("unknown stage"));
}

bool DatabaseTestCase::tryStart(Stage stage)
{
    if (!available())
        return false;
    // A server that is configured but cannot be started ends the run: the tests cannot mean
    // anything without it.
    if (Status started = start(stage); !started)
        qFatal("%s", qPrintable(started.error()));
    return true;
}

Status DatabaseTestCase::attach(const QString& name)
{
    if (Status opened = openRoot(); !opened)
        return opened;
    // An attached database is used but not owned, so drop() never deletes it.
    m_name = name;
    if (!run(QStringLiteral("USE ") + m_name))
        return Status::failure(QStringLiteral("no database ") + m_name);
    return Status::success();
}

bool DatabaseTestCase::drop()
{
    // The client's connections go before the databases they reach.
    m_sequence.reset();
    m_module.reset();
    bool ok = true;
    if (m_ownsDatabase) {
        // Only a database this object created is dropped; the flag is cleared so a second drop,
        // e.g. from the destructor, does nothing.
        ok = run(QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
        m_ownsDatabase = false;
    }
    if (m_installed) {
        // The installation is dropped even if the database drop failed; ok stays false if either
        // step fails.
        ok = dropInstallation(root(), m_names) && ok;
        m_installed = false;
    }
    return ok;
}

QSqlDatabase DatabaseTestCase::root() const
{
    // Passing false looks the connection up without opening it, so openRoot can test whether it is
    // open.
    return QSqlDatabase::database(m_connection, false);
}

Status DatabaseTestCase::openRoot()
{
    // Already open means a start or attach ran before, so this is a no-op.
    if (root().isOpen())
        return Status::success();
    auto db = openSocketConnection(m_connection, socket(), QStringLiteral("root"));
    if (!db)
        return Status::failure(QStringLiteral("the test server did not open: ") + db.error());
    // The port is kept for pointing an installation's settings at this server.
    m_port = serverPort(db.value());
    if (m_port <= 0)
        return Status::failure(QStringLiteral("no port for the test server"));
    return Status::success();
}

Status DatabaseTestCase::createScratch()
{
    // Named by program, process and moment: runs of one test in parallel never share it.
    m_name = QStringLiteral("tst_%1_%2_%3")
                 .arg(QCoreApplication::applicationName().left(20))
                 .arg(QCoreApplication::applicationPid())
                 .arg(QDateTime::currentMSecsSinceEpoch());
    if (!run(QStringLiteral("CREATE DATABASE ") + m_name) || !run(QStringLiteral("USE ") + m_name))
        return Status::failure(QStringLiteral("no database ") + m_name);
    m_ownsDatabase = true;
    return Status::success();
}

bool DatabaseTestCase::connectModule()
{
    // The old module's connections go first: the new one takes the same names.
    m_module.reset();
    m_module = connectedModule(m_notifier);
    return m_module != nullptr;
}

void DatabaseTestCase::disconnectModule()
{
    m_module.reset();
}

Status DatabaseTestCase::install()
{
    m_root = std::make_unique<QTemporaryDir>();
    if (!m_root->isValid())
        return Status::failure(QStringLiteral("no temporary root folder"));
    // Points the program's root folder at the temporary one, so configuration files are read and
    // written there.
    qputenv("CORVELA_ROOT", m_root->path().toUtf8());
    // What a failed run before this one left behind.
    (void)dropInstallation(root(), m_names);
    // Marked before provisioning, so a partial provision is still dropped by drop().
    m_installed = true;
    if (Status provisioned = provisionInstallation(root(), m_names); !provisioned)
        return provisioned;
    m_settings = std::make_unique<Settings>(folders::configurationFile());
    pointAtTestServer(*m_settings, m_port);
    return Status::success();
}

Status DatabaseTestCase::connectClient()
{
    m_sequence = std::make_unique<StartSequence>(LocalInstallation{*m_settings, m_notifier, rootFolder()});
    // The client counts as connected only when verified and holding keys; keys() below
    // dereferences them without a check.
    if (m_sequence->conectar() != StartSequence::Outcome::Verified || !m_sequence->keys())
        return Status::failure(QStringLiteral("the client is not verified: ") + m_notifier.lastAviso().text);
    return Status::success();
}

QString DatabaseTestCase::rootFolder() const
{
    return corvela::rootFolder();
}

const KeyStore& DatabaseTestCase::keys() const
{
    return *m_sequence->keys();
}

QString DatabaseTestCase::clientCode() const
{
    return m_sequence->client().code;
}

QByteArray DatabaseTestCase::blobKey(const QString& purpose) const
{
    auto key = keys().blobKey(purpose);
    return key ? key.value() : QByteArray();
}

QString DatabaseTestCase::blockText(const QString& password) const
{
    // Server, database, user and password, each separated by CRLF.
    return server() + QStringLiteral("\r\n") + m_name + QStringLiteral("\r\nroot\r\n") + password;
}

QString DatabaseTestCase::block(const QString& password) const
{
    return data::BlockCipher(QString::fromLatin1(kCipherKey)).encipher(blockText(password)).value();
}

std::unique_ptr<data::DataModule> DatabaseTestCase::connectedModule(Notifier& notifier) const
{
    data::ConnectionSettings settings;
    settings.cipherKey = QString::fromLatin1(kCipherKey);
    auto module = std::make_unique<data::DataModule>(settings, notifier);
    module->connections().setPollInterval(std::chrono::milliseconds(10));
    // Data is connected before Main; the first failure returns nullptr and the partly connected
    // module is discarded.
    for (data::Role role : {data::Role::Data, data::Role::Main}) {
        module->connections().setBlock(role, block());
        if (!module->conecta(role))
            return nullptr;
    }
    return module;
}

bool DatabaseTestCase::run(const QString& sql) const
{
    QSqlQuery q(root());
    const bool ok = q.exec(sql);
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return ok;
}

QVariant DatabaseTestCase::value(const QString& sql) const
{
    QSqlQuery q(root());
    // A failed query and an empty result both give a null QVariant, which reads as "" or 0.
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

bool DatabaseTestCase::hasTable(const QString& table) const
{
    // Exactly one matching table in this object's database counts as present.
    return value(QStringLiteral("select count(*) from information_schema.tables where table_schema = '%1' "
                                "and table_name = '%2'")
                     .arg(m_name, table))
               .toInt() == 1;
}

bool DatabaseTestCase::createCatalogue() const
{
    return recreate(false, {QStringLiteral("wwwKelumprojeto")}) &&
           run(QStringLiteral("DROP TABLE IF EXISTS wwwKelumprojetoExcluido"));
}

bool DatabaseTestCase::createRoster(const QString& table) const
{
    return run(roster::rosterTemplate(table));
}

bool DatabaseTestCase::createMainTables(const QStringList& names) const
{
    return recreate(true, names);
}

bool DatabaseTestCase::kill(qlonglong connectionId) const
{
    return run(QStringLiteral("KILL ") + QString::number(connectionId));
}

bool DatabaseTestCase::recreate(bool main, const QStringList& names) const
{
    const QList<local_schema::Table> tables = main ? local_schema::mainTables() : local_schema::dataTables();
    for (const QString& name : names) {
        // Each table is dropped first; a name missing from the schema list then fails after its
        // table has already been dropped.
        if (!run(QStringLiteral("DROP TABLE IF EXISTS ") + name))
            return false;
        const auto table = std::find_if(tables.begin(), tables.end(),
                                        [&name](const local_schema::Table& t) { return t.name == name; });
        if (table == tables.end() || !run(local_schema::createStatement(m_name, *table)))
            return false;
    }
    return true;
}

} // namespace corvela::test
