/*
 * Starts, reuses and stops LocalServer database servers under a temporary root, and checks the
 * process behind each one through its pid file and /proc. A Keep::WhileUsed server stops when the
 * last LocalServer that started or reused it goes away, while a Keep::UntilStopped server stays up
 * until stop() is called. The user tests run this same binary with --user as helper processes,
 * which register in the server keeper's users folder. cleanup stops any server after each test,
 * and all tests share the one port chosen in initTestCase.
 */
#include "core/local/LocalServer.h"
#include "core/local/ServerKeeper.h"
#include "core/local/SocketConnection.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace corvela;

namespace {

qint64 pidIn(const QString& pidFile)
{
    QFile file(pidFile);
    // Gives 0 when the file is missing or unreadable, and toLongLong also gives 0 for content that
    // is not a number.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// The process exists and has not exited (a zombie has).
bool processLives(qint64 pid)
{
    // Relies on the Linux /proc file system.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The stat line looks like "123 (name) S ...", and the name may itself hold spaces or
    // parentheses, so the state letter is taken two characters after the last ')'. A state of 'Z'
    // means a zombie.
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

// The server answers real SQL through its socket, not only a ping.
bool answersSql(const LocalServer& server)
{
    // The connection gets its own name so it can be removed once the inner block has destroyed
    // every QSqlDatabase that uses it.
    const QString name = QStringLiteral("tst_localserver");
    bool answered = false;
    {
        auto db = openSocketConnection(name, server.socketPath(), LocalServer::adminUser());
        if (db) {
            QSqlQuery query(db.value());
            // Comparing @@port confirms the socket reached the server on this test's port, not
            // just some server.
            answered = query.exec(QStringLiteral("SELECT @@port")) && query.next() &&
                       query.value(0).toInt() == server.port();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return answered;
}

// Another program of the installation: it uses the server until its input closes or it is killed.
int runUser(const QString& root, int port)
{
    LocalServer server(root, port);
    if (const Status started = server.start(LocalServer::Keep::WhileUsed); !started) {
        std::fprintf(stderr, "%s\n", qPrintable(started.error()));
        return 1;
    }
    // user() waits for this line, and the flush is needed because a piped stdout is buffered.
    std::printf("ready\n");
    std::fflush(stdout);
    // Reads until end of input: closing the write channel lets runUser return and its server
    // object run its destructor, while a kill skips that step.
    while (std::getchar() != EOF) {
    }
    return 0;
}

int liveUsers(const QString& serverFolder)
{
    // Each registered user is one *.user file in the keeper's users folder.
    return int(QDir(server_keeper::usersFolder(serverFolder)).entryList({QStringLiteral("*.user")}).size());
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
    void outlivesAKilledUserWhileAnotherUsesIt();
    void stopsWhenItsOnlyUserCrashes();
    void startedUntilStoppedOutlivesACrashedUser();
    void stopLeavesAnotherInstallationsServer();

private:
    std::unique_ptr<QProcess> user();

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
    // Stop runs on a fresh object and must succeed even when no server is running.
    QVERIFY(LocalServer(m_root.path(), m_port).stop());
}

void TestLocalServer::startsAnswersAndStops()
{
    LocalServer server(m_root.path(), m_port);
    QVERIFY(!server.isRunning());
    QStringList progress;
    const Status started =
        server.start(LocalServer::Keep::WhileUsed, [&](const QString& line) { progress << line; });
    QVERIFY2(started, qPrintable(started.error()));
    // The progress callback must receive at least one line during start.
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
    QVERIFY(first.start(LocalServer::Keep::WhileUsed));
    const qint64 pid = pidIn(first.pidFile());

    LocalServer second(m_root.path(), m_port);
    QVERIFY(second.isRunning());
    QVERIFY(second.start(LocalServer::Keep::WhileUsed));
    QCOMPARE(pidIn(second.pidFile()), pid);
    // Starting again through the first object also finds the same process.
    QVERIFY(first.start(LocalServer::Keep::WhileUsed));
    QCOMPARE(pidIn(first.pidFile()), pid);
    QVERIFY(answersSql(second));
}

void TestLocalServer::childStopsWithItsOwner()
{
    qint64 pid = 0;
    {
        LocalServer server(m_root.path(), m_port);
        QVERIFY(server.start(LocalServer::Keep::WhileUsed));
        pid = pidIn(server.pidFile());
        // Someone who only reused it must not take it down when going away.
        LocalServer user(m_root.path(), m_port);
        QVERIFY(user.start(LocalServer::Keep::WhileUsed));
    }
    // Both objects are gone by this point, and the server stops with the one that started it, not
    // the one that reused it.
    QVERIFY(pid > 0);
    QVERIFY(!processLives(pid));
    QVERIFY(!LocalServer(m_root.path(), m_port).isRunning());
}

void TestLocalServer::detachedOutlivesItsOwner()
{
    {
        LocalServer server(m_root.path(), m_port);
        // An UntilStopped server survives the destruction of the object that started it.
        QVERIFY(server.start(LocalServer::Keep::UntilStopped));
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
    // The pid file names this test's own process, so stop must not kill it and start must replace
    // the file.
    pid.write(QByteArray::number(QCoreApplication::applicationPid()));
    pid.close();

    QVERIFY(!server.isRunning());
    QVERIFY(server.stop());
    const Status started = server.start(LocalServer::Keep::WhileUsed);
    QVERIFY2(started, qPrintable(started.error()));
    QVERIFY(answersSql(server));
    QVERIFY(pidIn(server.pidFile()) != QCoreApplication::applicationPid());
}

void TestLocalServer::busyPortFailsPointingToTheLog()
{
    LocalServer owner(m_root.path(), m_port);
    QVERIFY(owner.start(LocalServer::Keep::WhileUsed));

    QTemporaryDir otherRoot;
    LocalServer intruder(otherRoot.path(), m_port);
    const Status started = intruder.start(LocalServer::Keep::WhileUsed);
    QVERIFY(!started);
    // The error must name the intruder's error log so the cause can be found.
    QVERIFY2(started.error().contains(intruder.errorLog()), qPrintable(started.error()));
    QVERIFY(!intruder.isRunning());
    QVERIFY(owner.isRunning());
}

// A user in a process of its own, ready once it printed so.
std::unique_ptr<QProcess> TestLocalServer::user()
{
    auto process = std::make_unique<QProcess>();
    // The child's stderr is forwarded, while its stdout stays readable for the ready line.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--user"), m_root.path(), QString::number(m_port)});
    if (!process->waitForStarted())
        return nullptr;
    // Each read may wait up to 60 seconds before the helper counts as failed.
    while (!process->canReadLine())
        if (!process->waitForReadyRead(60000))
            return nullptr;
    if (process->readLine().trimmed() != "ready")
        return nullptr;
    return process;
}

void TestLocalServer::outlivesAKilledUserWhileAnotherUsesIt()
{
    auto first = user();
    QVERIFY(first);
    auto second = user();
    QVERIFY(second);
    LocalServer server(m_root.path(), m_port);
    // The pid is read from the file because the server was started by a helper process.
    const qint64 pid = pidIn(server.pidFile());
    QCOMPARE(liveUsers(server.folder()), 2);

    // A kill gives the user no chance to unregister, so the keeper has to notice the dead process
    // itself.
    first->kill();
    QVERIFY(first->waitForFinished());
    // The keeper has looked once it forgot the dead user; the other one still has its server.
    QTRY_COMPARE_WITH_TIMEOUT(liveUsers(server.folder()), 1, 20000);
    QVERIFY(server.isRunning());
    QVERIFY(answersSql(server));

    // The last user leaving in order stops the server on its way out.
    second->closeWriteChannel();
    QVERIFY(second->waitForFinished());
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(!processLives(pid));
    QVERIFY(!server.isRunning());
}

void TestLocalServer::stopsWhenItsOnlyUserCrashes()
{
    auto only = user();
    QVERIFY(only);
    LocalServer server(m_root.path(), m_port);
    const qint64 pid = pidIn(server.pidFile());
    QVERIFY(processLives(pid));
    only->kill();
    QVERIFY(only->waitForFinished());
    // The server has to stop itself after its only user dies, within 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!processLives(pid), 30000);
    QVERIFY(!server.isRunning());
    QCOMPARE(liveUsers(server.folder()), 0);
}

void TestLocalServer::startedUntilStoppedOutlivesACrashedUser()
{
    auto program = user();
    QVERIFY(program);
    {
        LocalServer command(m_root.path(), m_port);
        // The UntilStopped start is made while a WhileUsed user is present, so the server must
        // stay up after that user is killed.
        QVERIFY(command.start(LocalServer::Keep::UntilStopped));
    }
    program->kill();
    QVERIFY(program->waitForFinished());
    LocalServer server(m_root.path(), m_port);
    QTRY_COMPARE_WITH_TIMEOUT(liveUsers(server.folder()), 0, 20000);
    QVERIFY(server.isRunning());
    const qint64 pid = pidIn(server.pidFile());
    QVERIFY(server.stop());
    QVERIFY(!processLives(pid));
}

void TestLocalServer::stopLeavesAnotherInstallationsServer()
{
    QTemporaryDir otherRoot;
    const int otherPort = test::freePort();
    LocalServer other(otherRoot.path(), otherPort);
    QVERIFY(other.start(LocalServer::Keep::UntilStopped));
    const qint64 otherPid = pidIn(other.pidFile());

    // A stale pid file of ours that happens to name the other installation's mariadbd.
    LocalServer server(m_root.path(), m_port);
    // The folder is created because no server was ever started under this root.
    QVERIFY(QDir().mkpath(server.folder()));
    QFile pid(server.pidFile());
    QVERIFY(pid.open(QIODevice::WriteOnly));
    pid.write(QByteArray::number(otherPid));
    pid.close();

    QVERIFY(!server.isRunning());
    // Stop succeeds without touching the process named in the stale pid file.
    QVERIFY(server.stop());
    QVERIFY(processLives(otherPid));
    QVERIFY(other.isRunning());
    QVERIFY(other.stop());
    QVERIFY(!processLives(otherPid));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // With exactly three arguments and --user first, the binary runs as a helper and never runs
    // the tests.
    if (argc == 4 && qstrcmp(argv[1], "--user") == 0)
        return runUser(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    TestLocalServer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_localserver.moc"
