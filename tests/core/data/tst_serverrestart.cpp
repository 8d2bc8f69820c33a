#include "core/data/BoundStatement.h"
#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/local/LocalServer.h"
#include "core/local/SocketConnection.h"
#include "core/notify/RecordingNotifier.h"
#include "support/TestInstallation.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>

using namespace corvela;
using namespace corvela::data;
using Kind = RecordingNotifier::Kind;

namespace {

const QString kDatabase = QStringLiteral("dados_reinicio");
const QString kUser = QStringLiteral("programa");
const QString kCipherKey = QStringLiteral("chave de conexao do reinicio");
const QString kInsert = QStringLiteral("insert into linhas (texto) values (?)");

// CREATE USER takes no bound values, so the password is held to letters and digits.
QString newPassword()
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString password;
    for (int i = 0; i < 24; ++i)
        password += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return password;
}

// Gone, or a zombie nobody reaped yet: either way its sockets, port and file locks are released.
bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && line.at(close + 2) == 'Z';
}

} // namespace

// The data connection against a real server that dies without a goodbye and comes back: the
// program's socket is left pointing at a process that no longer exists.
class TestServerRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void readComesBackAfterRestart();
    void writeOnDeadLinkIsNotRepeated();
    void execWhileDownFailsCleanly();
    void transactionLostWithTheLink();

private:
    // Statements of the test itself, as the server's owner through its socket; a fresh
    // connection each time, since every kill ends the previous one.
    bool admin(const QString& sql, const QVariantList& bindings = {});
    QVariant adminValue(const QString& sql, const QVariantList& bindings = {});
    int rows(const QString& texto);
    int rowCount();
    bool killHard();
    bool restart();
    bool connectAndWrite(const QString& texto);

    QTemporaryDir m_root;
    int m_port = 0;
    // After the folder, so the server stops before its folder is removed.
    std::unique_ptr<LocalServer> m_server;
    QString m_password;
    RecordingNotifier m_notifier;
    std::unique_ptr<DataModule> m_module;
};

bool TestServerRestart::admin(const QString& sql, const QVariantList& bindings)
{
    return adminValue(sql, bindings).isValid();
}

QVariant TestServerRestart::adminValue(const QString& sql, const QVariantList& bindings)
{
    const QString name = QStringLiteral("admin_reinicio");
    QVariant answer;
    {
        auto db = openSocketConnection(name, m_server->socketPath(), LocalServer::adminUser());
        if (!db) {
            qWarning("%s", qPrintable(db.error()));
        } else {
            QSqlQuery query(db.value());
            const bool done = execBound(query, sql, bindings);
            if (!done)
                qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
            else if (!query.isSelect())
                answer = true;
            else if (query.next())
                answer = query.value(0);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return answer;
}

int TestServerRestart::rows(const QString& texto)
{
    const QVariant n = adminValue(QStringLiteral("select count(*) from ") + kDatabase +
                                      QStringLiteral(".linhas where texto = ?"),
                                  {texto});
    return n.isValid() ? n.toInt() : -1;
}

int TestServerRestart::rowCount()
{
    const QVariant n =
        adminValue(QStringLiteral("select count(*) from ") + kDatabase + QStringLiteral(".linhas"));
    return n.isValid() ? n.toInt() : -1;
}

bool TestServerRestart::killHard()
{
    QFile file(m_server->pidFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 pid = file.readAll().trimmed().toLongLong();
    if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0)
        return false;
    for (int waited = 0; waited < 10000; waited += 50) {
        if (processEnded(pid))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool TestServerRestart::restart()
{
    const Status started = m_server->start(LocalServer::Keep::WhileUsed);
    if (!started)
        qWarning("%s", qPrintable(started.error()));
    return started.ok();
}

// The data role open and proven to write through the program's own connection.
bool TestServerRestart::connectAndWrite(const QString& texto)
{
    return m_module->conecta(Role::Data) && m_module->exec(Role::Data, kInsert, {texto}).ok() &&
           rows(texto) == 1;
}

void TestServerRestart::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_port = test::freePort();
    QVERIFY(m_port > 0);
    m_server = std::make_unique<LocalServer>(m_root.path(), m_port);
    const Status started = m_server->start(LocalServer::Keep::WhileUsed);
    QVERIFY2(started, qPrintable(started.error()));

    m_password = newPassword();
    QVERIFY(admin(QStringLiteral("CREATE DATABASE ") + kDatabase));
    // InnoDB: a committed row survives the kill, so every row the checks count is one the
    // program really wrote.
    QVERIFY(admin(
        QStringLiteral("CREATE TABLE ") + kDatabase +
        QStringLiteral(".linhas (id INT AUTO_INCREMENT PRIMARY KEY, texto VARCHAR(60)) ENGINE=InnoDB")));
    QVERIFY(admin(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(kUser, m_password)));
    QVERIFY(admin(QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO '%2'@'127.0.0.1'").arg(kDatabase, kUser)));
}

void TestServerRestart::init()
{
    QVERIFY(m_server->isRunning());
    QVERIFY(admin(QStringLiteral("DELETE FROM ") + kDatabase + QStringLiteral(".linhas")));
    m_notifier.clear();
    ConnectionSettings settings;
    settings.cipherKey = kCipherKey;
    m_module = std::make_unique<DataModule>(settings, m_notifier);
    m_module->connections().setPollInterval(std::chrono::milliseconds(20));
    const QString block =
        QStringLiteral("127.0.0.1:%1\r\n%2\r\n%3\r\n%4\r\n").arg(m_port).arg(kDatabase, kUser, m_password);
    auto parts = m_module->blocks().server(block);
    QVERIFY(parts);
    m_module->applyServer(parts.value());
}

void TestServerRestart::cleanup()
{
    m_module.reset();
    // A case that failed half-way may leave the server down; the next one starts from a live one.
    if (!m_server->isRunning())
        QVERIFY(restart());
}

void TestServerRestart::cleanupTestCase()
{
    m_module.reset();
    if (m_server)
        QVERIFY(m_server->stop());
}

void TestServerRestart::readComesBackAfterRestart()
{
    QVERIFY(connectAndWrite(QStringLiteral("antes")));
    auto before = m_module->exec(Role::Data, QStringLiteral("select texto from linhas"));
    QVERIFY2(before, qPrintable(before.error()));
    QVERIFY(before.value().next());
    QCOMPARE(before.value().value(0).toString(), QStringLiteral("antes"));

    QVERIFY(killHard());
    QVERIFY(restart());

    auto after = m_module->exec(Role::Data, QStringLiteral("select texto from linhas"));
    QVERIFY2(after, qPrintable(after.error()));
    QVERIFY(after.value().next());
    QCOMPARE(after.value().value(0).toString(), QStringLiteral("antes"));
    QVERIFY(!after.value().next());

    const auto modals = m_notifier.entries(Kind::AvisoModal);
    QCOMPARE(modals.size(), 1);
    QCOMPARE(modals.first().text, QStringLiteral("perdeu conexão dados"));
    QCOMPARE(modals.first().caption, QStringLiteral("Atenção"));
    QVERIFY(m_module->connections().isOpen(Role::Data));
}

void TestServerRestart::writeOnDeadLinkIsNotRepeated()
{
    QVERIFY(connectAndWrite(QStringLiteral("primeira")));
    QVERIFY(killHard());
    QVERIFY(restart());

    // The statement met a dead socket: it fails and says why, and is not sent again on the new link.
    auto lost = m_module->exec(Role::Data, kInsert, {QStringLiteral("perdida")});
    QVERIFY(!lost);
    QVERIFY(!lost.error().isEmpty());
    QCOMPARE(rows(QStringLiteral("perdida")), 0);
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).size(), 1);
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).first().text, QStringLiteral("perdeu conexão dados"));

    // The data role came back at once: the next write goes through, once.
    QVERIFY(m_module->connections().isOpen(Role::Data));
    auto next = m_module->exec(Role::Data, kInsert, {QStringLiteral("segunda")});
    QVERIFY2(next, qPrintable(next.error()));
    QCOMPARE(rows(QStringLiteral("segunda")), 1);
    QCOMPARE(rowCount(), 2);
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).size(), 1);
}

void TestServerRestart::execWhileDownFailsCleanly()
{
    QVERIFY(connectAndWrite(QStringLiteral("primeira")));
    QVERIFY(killHard());

    auto read = m_module->exec(Role::Data, QStringLiteral("select count(*) from linhas"));
    QVERIFY(!read);
    QVERIFY(!read.error().isEmpty());
    QVERIFY(!m_module->connections().isOpen(Role::Data));
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).size(), 1);

    // Still down: each use fails at once, and the operator is not told about the same loss again.
    auto write = m_module->exec(Role::Data, kInsert, {QStringLiteral("no escuro")});
    QVERIFY(!write);
    QVERIFY(!write.error().isEmpty());
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).size(), 1);

    QVERIFY(restart());
    auto back = m_module->exec(Role::Data, QStringLiteral("select count(*) from linhas"));
    QVERIFY2(back, qPrintable(back.error()));
    QVERIFY(back.value().next());
    QCOMPARE(back.value().value(0).toInt(), 1);
    QVERIFY(m_module->connections().isOpen(Role::Data));
    QCOMPARE(rows(QStringLiteral("no escuro")), 0);
    QCOMPARE(m_notifier.entries(Kind::AvisoModal).size(), 1);
}

QTEST_GUILESS_MAIN(TestServerRestart)
// A link lost inside a transaction takes the transaction with it: nothing of it stays, the read that
// met the dead link is not retried outside it, and neither later statements nor the commit pretend
// to be part of it. The next transaction works normally.
void TestServerRestart::transactionLostWithTheLink()
{
    QVERIFY(connectAndWrite(QStringLiteral("antes")));
    {
        DataTransaction transaction;
        QVERIFY(transaction.started());
        QVERIFY(m_module->exec(Role::Data, kInsert, {QStringLiteral("dentro")}));
        QVERIFY(killHard());
        QVERIFY(restart());

        QVERIFY(!m_module->exec(Role::Data, QStringLiteral("select count(*) from linhas")));
        auto after = m_module->exec(Role::Data, kInsert, {QStringLiteral("depois")});
        QVERIFY(!after);
        QVERIFY(after.error().startsWith(QStringLiteral("transação perdida")));
        QVERIFY(!transaction.commit());
    }
    QCOMPARE(rows(QStringLiteral("dentro")), 0);
    QCOMPARE(rows(QStringLiteral("depois")), 0);
    QCOMPARE(rows(QStringLiteral("antes")), 1);

    {
        DataTransaction transaction;
        QVERIFY(m_module->exec(Role::Data, kInsert, {QStringLiteral("nova")}));
        QVERIFY(transaction.commit());
    }
    QCOMPARE(rows(QStringLiteral("nova")), 1);
}

#include "tst_serverrestart.moc"
