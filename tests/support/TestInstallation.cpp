/*
 * Sets up and removes per-test installations on the shared test database server. Names come from a
 * test prefix, provisionInstallation creates the databases and user with the repository's keys
 * file in the root folder, pointAtTestServer writes settings that reach them, and dropInstallation
 * removes them again when given the same names. The port helpers find a free loopback port and
 * read a connection's server port.
 */
#include "support/TestInstallation.h"

#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSqlQuery>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvela::test {

LocalNames installationNames(const QString& prefix)
{
    LocalNames names;
    names.main = prefix + QStringLiteral("kelum");
    names.data = prefix + QStringLiteral("dados_demo1");
    names.web = prefix + QStringLiteral("web_demo1");
    names.common = prefix + QStringLiteral("comum");
    names.user = prefix + QStringLiteral("corvela");
    return names;
}

Status provisionInstallation(QSqlDatabase root, const LocalNames& names)
{
    const QString keys = rootFolder() + KeyStore::fileName();
    // A keys file already in the root folder is kept; only a missing one is copied from the source
    // tree, and a failed copy ends the call.
    if (!QFile::exists(keys) && !QFile::copy(sourcePath(QStringLiteral("data/keys.ini")), keys))
        return Status::failure(QStringLiteral("no keys file in ") + rootFolder());
    auto store = KeyStore::load(keys);
    if (!store)
        return Status::failure(store.error());
    return Provisioner(root, store.value(), rootFolder(), names).run();
}

void pointAtTestServer(Settings& settings, int port)
{
    settings.setText(Settings::general(), QStringLiteral("servidor"), QStringLiteral("externo"));
    settings.setNumber(Settings::general(), QStringLiteral("portaLocal"), port);
    settings.setNumber(Settings::general(), QStringLiteral("esperaConexao"), 5);
    settings.setText(Settings::general(), QStringLiteral("codigo"), QStringLiteral("DEMO1"));
}

bool dropInstallation(QSqlDatabase root, const LocalNames& names)
{
    QSqlQuery query(root);
    bool ok = true;
    for (const QString& db : {names.main, names.data, names.web, names.common})
        ok = query.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db)) && ok;
    // The user is dropped for both host forms, since a server account is tied to the host it
    // connects from.
    for (const char* host : {"127.0.0.1", "localhost"})
        ok = query.exec(
                 QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(names.user, QLatin1String(host))) &&
             ok;
    return ok;
}

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    // sin_port is zero in the value-initialised address, so bind lets the kernel choose;
    // getsockname reads the choice back, and 0 is returned when either call fails.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

int serverPort(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT @@port")) && query.next() ? query.value(0).toInt() : 0;
}

} // namespace corvela::test
