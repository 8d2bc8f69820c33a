/*
 * Opens a named QMYSQL connection through the given Unix socket with the given user and password.
 * It fails when the driver is missing or the server refuses the login.
 */
#include "core/local/SocketConnection.h"

#include <QSqlError>

namespace corvela {

Result<QSqlDatabase> openSocketConnection(const QString& connectionName, const QString& socketPath,
                                          const QString& user, const QString& password)
{
    // addDatabase registers the name even when opening fails below, so the caller removes it in
    // either case.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    if (!db.isValid())
        return Result<QSqlDatabase>::failure(QStringLiteral("driver QMYSQL indisponível"));
    // Host "localhost" alone would reach the system server's socket, not this one.
    db.setHostName(QStringLiteral("localhost"));
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socketPath);
    db.setUserName(user);
    db.setPassword(password);
    if (!db.open())
        return Result<QSqlDatabase>::failure(
            QStringLiteral("não conecta ao MariaDB em %1: %2").arg(socketPath, db.lastError().text()));
    return db;
}

} // namespace corvela
