/*
 * Holds the path helpers, the flock wrappers and the launcher of the keeper. The keeper is a
 * detached /bin/sh running the embedded script. Every second it tries server.lock without waiting
 * and checks that mysqld.pid names a live process started with this data folder. It removes user
 * files whose lock it can take, and once no user lock or pinned file remains it sends TERM, then
 * KILL after about 60 seconds (600 waits of 0.1 s). It holds keeper.lock for its whole life, which
 * is how ensureKeeper tells that one runs.
 */
#include "core/local/ServerKeeper.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace corvela::server_keeper {

namespace {

// POSIX shell and util-linux flock, both part of every Debian system: the keeper needs nothing
// of ours, so it runs whichever program started it and whatever happens to that program.
// $1 is the server folder, $2 the data folder.
const char* const script = R"(
cd "$1" || exit 1
data=$2
exec 9>>keeper.lock
flock -n 9 || exit 0
exec 8>>server.lock
trap '' INT HUP
alive() {
    [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*[ZX]' "/proc/$1/status"
}
# The pid file may outlive its server and name an unrelated process.
ours() {
    [ -n "$1" ] && alive "$1" && grep -qzxF -- "--datadir=$data" "/proc/$1/cmdline" 2>/dev/null
}
# The keeper lock goes first: whoever takes server.lock next must find no keeper.
leave() {
    exec 9>&-
    exit 0
}
while sleep 1; do
    flock -n 8 || continue
    pid=$(cat mysqld.pid 2>/dev/null)
    ours "$pid" || leave
    used=
    [ -e pinned ] && used=1
    for user in users/*.user; do
        [ -e "$user" ] || continue
        if flock -n "$user" true; then rm -f "$user"; else used=1; fi
    done
    if [ -z "$used" ]; then
        kill -TERM "$pid"
        waited=0
        while ours "$pid" && [ "$waited" -lt 600 ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
        ours "$pid" && kill -KILL "$pid"
        leave
    fi
    flock -u 8
done
)";

} // namespace

QString usersFolder(const QString& serverFolder)
{
    return serverFolder + QStringLiteral("users/");
}

QString serverLock(const QString& serverFolder)
{
    return serverFolder + QStringLiteral("server.lock");
}

QString keeperLock(const QString& serverFolder)
{
    return serverFolder + QStringLiteral("keeper.lock");
}

QString pinnedFile(const QString& serverFolder)
{
    return serverFolder + QStringLiteral("pinned");
}

int openLockFile(const QString& path)
{
    // O_CLOEXEC keeps the descriptor out of any child; the 0600 mode applies only when the file is
    // created.
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

bool lockFile(int fd, bool wait)
{
    int done = 0;
    // Retried only when a signal interrupts the call; any other error, the lock being held
    // included, gives false.
    do
        done = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (done != 0 && errno == EINTR);
    return done == 0;
}

Status ensureKeeper(const QString& serverFolder, const QString& dataFolder)
{
    const int fd = openLockFile(keeperLock(serverFolder));
    if (fd < 0)
        return Status::failure(QStringLiteral("não abre ") + keeperLock(serverFolder));
    // A non-blocking probe. If it gets the lock, no keeper runs, and the close just after releases
    // it so the new keeper can take it.
    const bool running = !lockFile(fd, false);
    ::close(fd);
    if (running)
        return Status::success();
    QProcess keeper;
    keeper.setProgram(QStringLiteral("/bin/sh"));
    // "corvela-keeper" becomes the script's $0, so the two folders arrive as $1 and $2.
    keeper.setArguments({QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral("corvela-keeper"),
                         serverFolder, dataFolder});
    keeper.setStandardInputFile(QProcess::nullDevice());
    keeper.setStandardOutputFile(QProcess::nullDevice());
    keeper.setStandardErrorFile(QProcess::nullDevice());
    // The detached keeper outlives this program; the null devices tie it to none of the caller's
    // streams.
    if (!keeper.startDetached())
        return Status::failure(QStringLiteral("não inicia o vigia do MariaDB local: ") +
                               keeper.errorString());
    return Status::success();
}

} // namespace corvela::server_keeper
