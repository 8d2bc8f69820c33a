#pragma once

#include "common/Result.h"

#include <QString>

#include <functional>
#include <memory>

class QProcess;

namespace corvela {

// The installation's own MariaDB: data folder, socket and logs under root + "mariadb/", listening
// only on 127.0.0.1. Whoever finds it already running on that folder uses it as it is.
class LocalServer
{
public:
    using Progress = std::function<void(const QString& line)>;

    enum class Launch
    {
        Child,    // lives with this object: stopped when the object goes, unless it was already running
        Detached, // outlives the program (corvela-cli db start); only stop() ends it
    };

    LocalServer(QString rootFolder, int port);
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

    // Initialises the data folder on first use, starts the server and waits until it answers.
    Status start(Launch launch, const Progress& progress = {});
    // Ends the server that runs on this folder, whoever started it.
    Status stop();
    // Pid file, live process and an answer to a ping.
    bool isRunning() const;

private:
    Status initialise(const Progress& progress);
    Status launch(Launch launch, qint64* pid);
    Status waitUntilReady(qint64 pid);
    bool ping() const;
    // The pid of our own child while it runs, otherwise the one of the pid file (0 when none).
    qint64 serverPid() const;

    QString m_folder;
    int m_port;
    std::unique_ptr<QProcess> m_child;
};

} // namespace corvela
