#pragma once

#include "core/common/Result.h"

#include <QSqlDatabase>
#include <QString>

namespace corvela {

// An open QMYSQL connection through a server's Unix socket (MariaDB sees the client as "localhost").
// The caller removes the connection name when done with it.
Result<QSqlDatabase> openSocketConnection(const QString& connectionName, const QString& socketPath,
                                          const QString& user, const QString& password = {});

} // namespace corvela
