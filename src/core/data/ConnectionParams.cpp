#include "core/data/ConnectionParams.h"

#include "core/data/BlockCipher.h"

#include <QStringList>

namespace corvela::data {

namespace {

int defaultPort(Provider provider)
{
    return provider == Provider::SqlServer ? 1433 : 3306;
}

} // namespace

Result<ConnectionParams> connectionParams(const QString& blockText, Provider provider, int localPort)
{
    QStringList lines = blockLines(blockText);
    // Missing lines are empty ones: a block whose password is empty ends with a line break.
    while (lines.size() < 4)
        lines.append(QString());
    ConnectionParams params;
    const QString server = lines.at(0).trimmed();
    params.database = lines.at(1).trimmed();
    params.user = lines.at(2).trimmed();
    // Passwords are taken as written: a space may belong to them.
    params.password = lines.at(3);

    if (server.compare(QLatin1String("local"), Qt::CaseInsensitive) == 0) {
        params.host = QStringLiteral("127.0.0.1");
        params.port = localPort;
    } else if (server.count(u':') == 1) {
        // One colon only: more would be an IPv6 address, which carries no port here.
        const qsizetype colon = server.indexOf(u':');
        bool ok = false;
        params.host = server.left(colon);
        params.port = server.mid(colon + 1).toInt(&ok);
        if (!ok || params.port < 1 || params.port > 65535)
            return Result<ConnectionParams>::failure(QStringLiteral("porta inválida: ") + server);
    } else {
        params.host = server;
        params.port = defaultPort(provider);
    }
    if (params.host.isEmpty())
        return Result<ConnectionParams>::failure(QStringLiteral("servidor não definido"));
    return params;
}

} // namespace corvela::data
