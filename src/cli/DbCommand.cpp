/*
 * Holds shared helpers of the command-line tool and the "db" command. The helpers put progress
 * lines and failures on standard error and read the local port from the configuration. The "db"
 * command starts, stops or reports the installation's local server. "status" exits 1 when the
 * server is stopped, so a script can test it.
 */
#include "cli/Commands.h"
#include "core/config/Folders.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/local/LocalServer.h"

#include <cstdio>

namespace corvela::cli {

void progressLine(const QString& line)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

int fail(const QString& message)
{
    progressLine(message);
    return 1;
}

int localPort()
{
    // The configuration file is opened anew on each call.
    return Settings(folders::configurationFile()).number(Settings::general(), QStringLiteral("portaLocal"));
}

int db(const QStringList& args)
{
    // Any count other than one argument leaves the command empty, which falls through to usage.
    const QString command = args.size() == 1 ? args.first() : QString();
    if (command != u"start" && command != u"stop" && command != u"status")
        return usage(QStringLiteral("corvela-cli db start|stop|status"));
    LocalServer server(rootFolder(), localPort());
    if (command == u"status") {
        if (!server.isRunning()) {
            std::printf("parado\n");
            return 1;
        }
        std::printf("em execução: %s (porta %d)\n", qUtf8Printable(server.socketPath()), server.port());
        return 0;
    }
    // The server outlives this command: only `db stop` ends it.
    const Status done =
        command == u"start" ? server.start(LocalServer::Keep::UntilStopped, progressLine) : server.stop();
    if (!done) {
        progressLine(done.error());
        return 1;
    }
    // Only start prints the socket path on standard output, where a caller can capture it.
    if (command == u"start")
        std::printf("%s\n", qUtf8Printable(server.socketPath()));
    return 0;
}

} // namespace corvela::cli
