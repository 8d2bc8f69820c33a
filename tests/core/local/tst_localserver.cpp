#include "local/LocalServer.h"
#include "local/SocketConnection.h"
#include "support/TestInstallation.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace corvela;

namespace {

qint64 pidIn(const QString& pidFile)
{
    QFile file(pidFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// The process exists and has not exited (a zombie has).
bool processLives(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

// The server answers real SQL through its socket, not only a ping.
bool answersSql(const LocalServer& server)
{
    const QString name = QStringLiteral("tst_localserver");
    bool answered = false;
    {
        auto db = openSocketConnection(name, server.socketPath(), LocalServer::adminUser());
        if (db) {
            QSqlQuery query(db.value());
            answered = query.exec(QStringLiteral("SELECT @@port")) && query.next() &&
                       query.value(0).toInt() == server.port();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return answered;
}

} // namespace

class TestLocalServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void startsAnswersAndStops();
    void secondStartReusesTheServer();
    void childStopsWithItsOwner();
    void detachedOutlivesItsOwner();
    void staleFilesDoNotBlockStart();
    void busyPortFailsPointingToTheLog();

private:
    QTemporaryDir m_root;
    int m_port = 0;
};

void TestLocalServer::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_port = test::freePort();
    QVERIFY(m_port > 0);
}

void TestLocalServer::cleanup()
{
    QVERIFY(LocalServer(m_root.path(), m_port).stop());
}

void TestLocalServer::startsAnswersAndStops()
{
    LocalServer server(m_root.path(), m_port);
    QVERIFY(!server.isRunning());
    QStringList progress;
    const Status started =
        server.start(LocalServer::Launch::Child, [&](const QString& line) { progress << line; });
    QVERIFY2(started, qPrintable(started.error()));
    QVERIFY(!progress.isEmpty());
    QVERIFY(server.isRunning());
    QVERIFY(answersSql(server));

    const qint64 pid = pidIn(server.pidFile());
    QVERIFY(processLives(pid));
    QVERIFY(server.stop());
    QVERIFY(!processLives(pid));
    QVERIFY(!server.isRunning());
    QVERIFY(!LocalServer(m_root.path(), m_port).isRunning());
}

void TestLocalServer::secondStartReusesTheServer()
{
    LocalServer first(m_root.path(), m_port);
    QVERIFY(first.start(LocalServer::Launch::Child));
    const qint64 pid = pidIn(first.pidFile());

    LocalServer second(m_root.path(), m_port);
    QVERIFY(second.isRunning());
    QVERIFY(second.start(LocalServer::Launch::Child));
    QCOMPARE(pidIn(second.pidFile()), pid);
    QVERIFY(first.start(LocalServer::Launch::Child));
    QCOMPARE(pidIn(first.pidFile()), pid);
    QVERIFY(answersSql(second));
}

void TestLocalServer::childStopsWithItsOwner()
{
    qint64 pid = 0;
    {
        LocalServer server(m_root.path(), m_port);
        QVERIFY(server.start(LocalServer::Launch::Child));
        pid = pidIn(server.pidFile());
        // Someone who only reused it must not take it down when going away.
        LocalServer user(m_root.path(), m_port);
        QVERIFY(user.start(LocalServer::Launch::Child));
    }
    QVERIFY(pid > 0);
    QVERIFY(!processLives(pid));
    QVERIFY(!LocalServer(m_root.path(), m_port).isRunning());
}

void TestLocalServer::detachedOutlivesItsOwner()
{
    {
        LocalServer server(m_root.path(), m_port);
        QVERIFY(server.start(LocalServer::Launch::Detached));
    }
    LocalServer later(m_root.path(), m_port);
    QVERIFY(later.isRunning());
    const qint64 pid = pidIn(later.pidFile());
    QVERIFY(later.stop());
    QVERIFY(!processLives(pid));
}

void TestLocalServer::staleFilesDoNotBlockStart()
{
    LocalServer server(m_root.path(), m_port);
    // A crash leaves the socket file behind, and the pid file may name a process that is not a
    // server at all: this very test.
    QFile socket(server.socketPath());
    QVERIFY(socket.open(QIODevice::WriteOnly));
    socket.close();
    QFile pid(server.pidFile());
    QVERIFY(pid.open(QIODevice::WriteOnly));
    pid.write(QByteArray::number(QCoreApplication::applicationPid()));
    pid.close();

    QVERIFY(!server.isRunning());
    QVERIFY(server.stop());
    const Status started = server.start(LocalServer::Launch::Child);
    QVERIFY2(started, qPrintable(started.error()));
    QVERIFY(answersSql(server));
    QVERIFY(pidIn(server.pidFile()) != QCoreApplication::applicationPid());
}

void TestLocalServer::busyPortFailsPointingToTheLog()
{
    LocalServer owner(m_root.path(), m_port);
    QVERIFY(owner.start(LocalServer::Launch::Child));

    QTemporaryDir otherRoot;
    LocalServer intruder(otherRoot.path(), m_port);
    const Status started = intruder.start(LocalServer::Launch::Child);
    QVERIFY(!started);
    QVERIFY2(started.error().contains(intruder.errorLog()), qPrintable(started.error()));
    QVERIFY(!intruder.isRunning());
    QVERIFY(owner.isRunning());
}

QTEST_GUILESS_MAIN(TestLocalServer)
#include "tst_localserver.moc"
