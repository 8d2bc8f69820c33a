#pragma once

#include "core/common/Result.h"
#include "core/data/Role.h"

#include <QString>

namespace corvela::data {

// What one connection needs, read from lines 1 to 4 of a deciphered parameter block.
struct ConnectionParams
{
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
};

// Line 1 is "host", "host:port" or "local" (the installation's own MariaDB on 127.0.0.1 and
// localPort); without a port the provider's usual one is taken.
Result<ConnectionParams> connectionParams(const QString& blockText, Provider provider, int localPort);

} // namespace corvela::data
