#include "local/LocalServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <pwd.h>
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
    if (m_child && m_child->state() != QProcess::NotRunning)
        (void)stop();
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

Status LocalServer::start(Launch launchMode, const Progress& progress)
{
    const auto say = [&](const QString& line) {
        if (progress)
            progress(line);
    };
    // A child killed behind our back is reaped before anything replaces it.
    if (m_child && !isLiveMariadb(m_child->processId()))
        m_child->waitForFinished(stopTimeoutMs);
    if (m_child && m_child->state() == QProcess::NotRunning)
        m_child.reset();
    if (isRunning()) {
        say(QStringLiteral("MariaDB local já em execução: ") + socketPath());
        return Status::success();
    }
    // A server of this folder that does not answer yet (another program just started it): wait
    // for it, since a second server on the same data would only fail on its locks.
    const qint64 running = serverPid();
    if (isLiveMariadb(running)) {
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
    if (Status s = launch(launchMode, &pid); !s)
        return s;
    if (Status s = waitUntilReady(pid); !s) {
        m_child.reset();
        return s;
    }
    say(QStringLiteral("MariaDB local pronto: ") + socketPath());
    return Status::success();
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

Status LocalServer::launch(Launch launchMode, qint64* pid)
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
    auto process = std::make_unique<QProcess>();
    process->setProgram(program(QStringLiteral("mariadbd")));
    process->setArguments(args);
    // Everything worth reading goes to the error log; a pipe nobody reads could only block it.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    if (launchMode == Launch::Detached) {
        if (!process->startDetached(pid))
            return Status::failure(QStringLiteral("não executa mariadbd: ") + process->errorString());
        return Status::success();
    }
    process->start();
    if (!process->waitForStarted())
        return Status::failure(QStringLiteral("não executa mariadbd: ") + process->errorString());
    *pid = process->processId();
    m_child = std::move(process);
    return Status::success();
}

Status LocalServer::waitUntilReady(qint64 pid)
{
    for (int waited = 0; waited < readyTimeoutMs; waited += pollMs) {
        if (ping())
            return Status::success();
        // Our own child is watched through QProcess, which also reaps it; any other server by its pid.
        bool gone = false;
        if (m_child) {
            gone = m_child->state() == QProcess::NotRunning || m_child->waitForFinished(pollMs);
        } else {
            QThread::msleep(pollMs);
            gone = !isLiveMariadb(pid);
        }
        if (gone)
            return Status::failure(notStarted(errorLog()));
    }
    return Status::failure(QStringLiteral("MariaDB não respondeu em %1 s; veja ").arg(readyTimeoutMs / 1000) +
                           errorLog());
}

Status LocalServer::stop()
{
    const qint64 pid = serverPid();
    if (!isLiveMariadb(pid)) {
        m_child.reset();
        return Status::success();
    }
    const auto waitGone = [&](int timeoutMs) {
        if (m_child)
            return m_child->waitForFinished(timeoutMs) || m_child->state() == QProcess::NotRunning;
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
    m_child.reset();
    if (!gone)
        return Status::failure(QStringLiteral("MariaDB local não parou (processo %1)").arg(pid));
    return Status::success();
}

bool LocalServer::isRunning() const
{
    return isLiveMariadb(serverPid()) && ping();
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
                 QStringLiteral("--connect-timeout=5"), QStringLiteral("-u") + currentUser(), QStringLiteral("ping")});
    if (!admin.waitForFinished(10000)) {
        admin.kill();
        admin.waitForFinished();
        return false;
    }
    return admin.exitStatus() == QProcess::NormalExit && admin.exitCode() == 0;
}

qint64 LocalServer::serverPid() const
{
    if (m_child && m_child->state() != QProcess::NotRunning)
        return m_child->processId();
    QFile file(pidFile());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = file.readAll().trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}

} // namespace corvela
