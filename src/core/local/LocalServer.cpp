#include "core/local/LocalServer.h"

#include "core/local/ServerKeeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvela {

namespace {

constexpr int pollMs = 100;
constexpr int readyTimeoutMs = 30000;
constexpr int stopTimeoutMs = 10000;
constexpr int installTimeoutMs = 180000;

// mariadbd refuses to run as root unless told to, and on a private folder it must run as whoever
// owns the files: always name the current user.
QString currentUser()
{
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
}

// A mariadbd process with this pid, not a zombie. Checking the name guards against a stale pid file
// whose number now belongs to another program.
bool isLiveMariadb(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (comm) state ...": the name may hold blanks, so split at the last parenthesis.
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return line.mid(open + 1, close - open - 1) == "mariadbd" && state != 'Z' && state != 'X';
}

// The process runs on this data folder: a pid file may name another installation's server.
bool runsOn(qint64 pid, const QString& dataFolder)
{
    if (!isLiveMariadb(pid))
        return false;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = "--datadir=" + QFile::encodeName(dataFolder);
    const QList<QByteArray> args = cmdline.readAll().split('\0');
    return args.contains(wanted);
}

// Held for the time of a start, a user's leave or a stop: they and the keeper's check of users
// take turns.
class FolderLock
{
public:
    explicit FolderLock(const QString& path) : m_fd(server_keeper::openLockFile(path))
    {
        if (m_fd >= 0 && !server_keeper::lockFile(m_fd, true)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

// mariadbd lives in /usr/sbin, which is not on an ordinary user's PATH.
QString program(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    return path.isEmpty() ? name : path;
}

QString notStarted(const QString& errorLog)
{
    return QStringLiteral("MariaDB não iniciou; veja ") + errorLog;
}

} // namespace

LocalServer::LocalServer(QString rootFolder, int port)
    : m_folder(QDir::cleanPath(rootFolder) + QStringLiteral("/mariadb/")), m_port(port)
{
}

LocalServer::~LocalServer()
{
    leave();
}

QString LocalServer::folder() const
{
    return m_folder;
}

QString LocalServer::dataFolder() const
{
    return m_folder + QStringLiteral("data");
}

QString LocalServer::socketPath() const
{
    return m_folder + QStringLiteral("mysqld.sock");
}

QString LocalServer::pidFile() const
{
    return m_folder + QStringLiteral("mysqld.pid");
}

QString LocalServer::errorLog() const
{
    return m_folder + QStringLiteral("error.log");
}

Status LocalServer::start(Keep keep, const Progress& progress)
{
    if (!QDir().mkpath(server_keeper::usersFolder(m_folder)))
        return Status::failure(QStringLiteral("não cria a pasta ") + server_keeper::usersFolder(m_folder));
    const FolderLock locked(server_keeper::serverLock(m_folder));
    if (!locked)
        return Status::failure(QStringLiteral("não trava ") + server_keeper::serverLock(m_folder));
    if (keep == Keep::WhileUsed) {
        if (Status s = registerUser(); !s)
            return s;
    } else {
        QFile pinned(server_keeper::pinnedFile(m_folder));
        if (!pinned.open(QIODevice::WriteOnly))
            return Status::failure(QStringLiteral("não grava ") + pinned.fileName());
    }
    Status started = startLocked(progress);
    if (started && keep == Keep::WhileUsed)
        started = server_keeper::ensureKeeper(m_folder, dataFolder());
    if (!started && keep == Keep::UntilStopped)
        QFile::remove(server_keeper::pinnedFile(m_folder));
    return started;
}

Status LocalServer::startLocked(const Progress& progress)
{
    const auto say = [&](const QString& line) {
        if (progress)
            progress(line);
    };
    if (isRunning()) {
        say(QStringLiteral("MariaDB local já em execução: ") + socketPath());
        return Status::success();
    }
    // A server of this folder that does not answer yet: wait for it, since a second server on the
    // same data would only fail on its locks.
    if (const qint64 running = serverPid(); running > 0) {
        say(QStringLiteral("aguardando o MariaDB local já iniciado..."));
        return waitUntilReady(running);
    }
    if (sizeof(sockaddr_un::sun_path) <= size_t(QFile::encodeName(socketPath()).size()))
        return Status::failure(QStringLiteral("caminho longo demais para o socket do MariaDB: ") +
                               socketPath());
    if (Status s = initialise(say); !s)
        return s;
    // Leftovers of a server that did not shut down cleanly would make mariadbd refuse the socket.
    QFile::remove(socketPath());
    QFile::remove(pidFile());
    say(QStringLiteral("iniciando o MariaDB local na porta %1...").arg(m_port));
    qint64 pid = 0;
    if (Status s = launch(&pid); !s)
        return s;
    if (Status s = waitUntilReady(pid); !s)
        return s;
    say(QStringLiteral("MariaDB local pronto: ") + socketPath());
    return Status::success();
}

Status LocalServer::registerUser()
{
    if (m_userLock >= 0)
        return Status::success();
    // Several objects of one process are users of their own.
    static std::atomic<int> counter{0};
    m_userFile = server_keeper::usersFolder(m_folder) +
                 QStringLiteral("%1-%2.user").arg(::getpid()).arg(counter.fetch_add(1));
    m_userLock = server_keeper::openLockFile(m_userFile);
    if (m_userLock < 0 || !server_keeper::lockFile(m_userLock, false)) {
        if (m_userLock >= 0)
            ::close(m_userLock);
        m_userLock = -1;
        return Status::failure(QStringLiteral("não registra o uso do MariaDB local em ") + m_userFile);
    }
    return Status::success();
}

void LocalServer::leave()
{
    if (m_userLock < 0)
        return;
    const FolderLock locked(server_keeper::serverLock(m_folder));
    ::close(m_userLock);
    m_userLock = -1;
    QFile::remove(m_userFile);
    // Without the folder lock nothing can be decided safely; the keeper will.
    if (locked && !othersUse())
        (void)stopLocked();
}

bool LocalServer::othersUse() const
{
    if (QFileInfo::exists(server_keeper::pinnedFile(m_folder)))
        return true;
    const QString users = server_keeper::usersFolder(m_folder);
    const QStringList files = QDir(users).entryList({QStringLiteral("*.user")}, QDir::Files);
    for (const QString& name : files) {
        const int fd = ::open(QFile::encodeName(users + name).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool held = !server_keeper::lockFile(fd, false);
        ::close(fd);
        if (held)
            return true;
        // A user that ended without leaving.
        QFile::remove(users + name);
    }
    return false;
}

Status LocalServer::initialise(const Progress& progress)
{
    if (QFileInfo::exists(dataFolder() + QStringLiteral("/mysql")))
        return Status::success();
    if (!QDir().mkpath(m_folder))
        return Status::failure(QStringLiteral("não cria a pasta ") + m_folder);
    progress(QStringLiteral("preparando a pasta de dados do MariaDB local: ") + dataFolder());
    // Built aside and moved in place at the end, so an interrupted first run never leaves a half
    // data folder that would look ready next time.
    const QString staging = m_folder + QStringLiteral("data.new");
    QDir(staging).removeRecursively();
    const QString log = m_folder + QStringLiteral("install.log");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.setStandardOutputFile(log);
    install.start(program(QStringLiteral("mariadb-install-db")),
                  {QStringLiteral("--no-defaults"), QStringLiteral("--user=") + currentUser(),
                   QStringLiteral("--datadir=") + staging,
                   QStringLiteral("--auth-root-authentication-method=socket"),
                   QStringLiteral("--skip-test-db"), QStringLiteral("--skip-name-resolve")});
    if (!install.waitForStarted())
        return Status::failure(QStringLiteral("não executa mariadb-install-db (o pacote mariadb-server está "
                                              "instalado?): ") +
                               install.errorString());
    if (!install.waitForFinished(installTimeoutMs) || install.exitStatus() != QProcess::NormalExit ||
        install.exitCode() != 0) {
        install.kill();
        install.waitForFinished();
        return Status::failure(QStringLiteral("MariaDB não preparou a pasta de dados; veja ") + log);
    }
    if (!QDir().rename(staging, dataFolder()))
        return Status::failure(QStringLiteral("não move %1 para %2").arg(staging, dataFolder()));
    return Status::success();
}

Status LocalServer::launch(qint64* pid)
{
    const QStringList args{
        // mariadbd reads --no-defaults only as its first argument.
        QStringLiteral("--no-defaults"),
        QStringLiteral("--user=") + currentUser(),
        QStringLiteral("--datadir=") + dataFolder(),
        QStringLiteral("--socket=") + socketPath(),
        QStringLiteral("--port=") + QString::number(m_port),
        QStringLiteral("--bind-address=127.0.0.1"),
        QStringLiteral("--pid-file=") + pidFile(),
        QStringLiteral("--log-error=") + errorLog(),
        QStringLiteral("--skip-name-resolve"),
        QStringLiteral("--innodb-buffer-pool-size=64M"),
        QStringLiteral("--character-set-server=utf8mb4"),
        QStringLiteral("--collation-server=utf8mb4_general_ci"),
    };
    // Detached, so that the server outlives its starter while others use it.
    QProcess process;
    process.setProgram(program(QStringLiteral("mariadbd")));
    process.setArguments(args);
    // Everything worth reading goes to the error log.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached(pid))
        return Status::failure(QStringLiteral("não executa mariadbd: ") + process.errorString());
    return Status::success();
}

Status LocalServer::waitUntilReady(qint64 pid)
{
    for (int waited = 0; waited < readyTimeoutMs; waited += pollMs) {
        if (ping())
            return Status::success();
        if (!isLiveMariadb(pid))
            return Status::failure(notStarted(errorLog()));
        QThread::msleep(pollMs);
    }
    return Status::failure(QStringLiteral("MariaDB não respondeu em %1 s; veja ").arg(readyTimeoutMs / 1000) +
                           errorLog());
}

Status LocalServer::stop()
{
    const FolderLock locked(server_keeper::serverLock(m_folder));
    if (!locked)
        return Status::failure(QStringLiteral("não trava ") + server_keeper::serverLock(m_folder));
    QFile::remove(server_keeper::pinnedFile(m_folder));
    return stopLocked();
}

Status LocalServer::stopLocked()
{
    const qint64 pid = serverPid();
    if (pid == 0)
        return Status::success();
    const auto waitGone = [&](int timeoutMs) {
        for (int waited = 0; waited < timeoutMs && isLiveMariadb(pid); waited += pollMs)
            QThread::msleep(pollMs);
        return !isLiveMariadb(pid);
    };
    ::kill(pid_t(pid), SIGTERM);
    // InnoDB recovers from a kill, so a server that ignores the request is not left running.
    bool gone = waitGone(stopTimeoutMs);
    if (!gone) {
        ::kill(pid_t(pid), SIGKILL);
        gone = waitGone(stopTimeoutMs);
    }
    if (!gone)
        return Status::failure(QStringLiteral("MariaDB local não parou (processo %1)").arg(pid));
    return Status::success();
}

bool LocalServer::isRunning() const
{
    return serverPid() > 0 && ping();
}

QString LocalServer::adminUser()
{
    return currentUser();
}

bool LocalServer::ping() const
{
    QProcess admin;
    admin.setStandardOutputFile(QProcess::nullDevice());
    admin.setStandardErrorFile(QProcess::nullDevice());
    admin.start(program(QStringLiteral("mariadb-admin")),
                {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socketPath(),
                 QStringLiteral("--connect-timeout=5"), QStringLiteral("-u") + currentUser(),
                 QStringLiteral("ping")});
    if (!admin.waitForFinished(10000)) {
        admin.kill();
        admin.waitForFinished();
        return false;
    }
    return admin.exitStatus() == QProcess::NormalExit && admin.exitCode() == 0;
}

qint64 LocalServer::serverPid() const
{
    QFile file(pidFile());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = file.readAll().trimmed().toLongLong(&ok);
    return ok && runsOn(pid, dataFolder()) ? pid : 0;
}

} // namespace corvela
