#pragma once

#include "core/common/Result.h"

#include <QString>

#include <functional>

namespace corvela {

// The installation's own MariaDB: data folder, socket and logs under root + "mariadb/", listening
// only on 127.0.0.1. One server a folder, shared by every program and command that uses it: a
// server started on demand stays while anyone uses it and stops when the last user goes, a crash
// of that user included (see ServerKeeper.h); one started with `db start` stays until `db stop`.
class LocalServer
{
public:
    using Progress = std::function<void(const QString& line)>;

    enum class Keep
    {
        WhileUsed,    // this object is a user until it goes
        UntilStopped, // corvela-cli db start: only stop() ends it
    };

    LocalServer(QString rootFolder, int port);
    // Leaves as a user, stopping the server when nobody else uses it.
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    QString folder() const;
    QString dataFolder() const;
    QString socketPath() const;
    QString pidFile() const;
    QString errorLog() const;
    int port() const { return m_port; }

    // The server's administrator is the operating-system user who owns it, recognised by the
    // socket's peer credentials: no password exists that another local user could try.
    static QString adminUser();

    // Initialises the data folder on first use, starts the server unless it runs and waits until
    // it answers.
    Status start(Keep keep, const Progress& progress = {});
    // Ends the server of this folder, whoever uses it. A pid file naming any other process,
    // another installation's mariadbd included, is left alone.
    Status stop();
    // This folder's server process is alive and answers a ping.
    bool isRunning() const;

private:
    Status startLocked(const Progress& progress);
    Status initialise(const Progress& progress);
    Status launch(qint64* pid);
    Status waitUntilReady(qint64 pid);
    Status registerUser();
    void leave();
    bool othersUse() const;
    Status stopLocked();
    bool ping() const;
    // The pid of the pid file when it names this folder's server, otherwise 0.
    qint64 serverPid() const;

    QString m_folder;
    int m_port;
    int m_userLock = -1;
    QString m_userFile;
};

} // namespace corvela
