#include "cli/Commands.h"
#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/local/LocalServer.h"
#include "core/local/Provisioner.h"
#include "core/local/SocketConnection.h"

#include <QSqlDatabase>

#include <optional>

namespace corvela::cli {

namespace {

int provisionThrough(const QString& socket, const QString& root)
{
    auto store = KeyStore::load(root + KeyStore::fileName());
    if (!store)
        return fail(store.error());
    auto connection = openSocketConnection(QStringLiteral("provision"), socket, LocalServer::adminUser());
    if (!connection)
        return fail(connection.error());
    const Status done = Provisioner(connection.value(), store.value(), root).run(progressLine);
    if (!done)
        return fail(done.error());
    // A fresh installation starts on the demo client, so "conectar" works without typing a code.
    Settings ini(folders::configurationFile());
    if (ini.text(Settings::general(), QStringLiteral("codigo")).isEmpty())
        ini.setText(Settings::general(), QStringLiteral("codigo"), QStringLiteral("DEMO1"));
    progressLine(QStringLiteral("provisionamento concluído"));
    return 0;
}

} // namespace

int provision(const QStringList& args)
{
    const bool withSocket = args.size() == 2 && args.first() == u"--socket";
    if (!args.isEmpty() && !withSocket)
        return usage(QStringLiteral("corvela-cli provision [--socket CAMINHO]"));
    if (const int keysDone = keys({QStringLiteral("init")}); keysDone != 0)
        return keysDone;
    const QString root = rootFolder();
    // This command is a user of the local server while it provisions: a server it started stops
    // again at the end unless someone else uses it meanwhile.
    std::optional<LocalServer> local;
    QString socket = withSocket ? args.at(1) : QString();
    if (!withSocket) {
        local.emplace(root, localPort());
        if (const Status started = local->start(LocalServer::Keep::WhileUsed, progressLine); !started)
            return fail(started.error());
        socket = local->socketPath();
    }
    const int result = provisionThrough(socket, root);
    QSqlDatabase::removeDatabase(QStringLiteral("provision"));
    return result;
}

} // namespace corvela::cli
