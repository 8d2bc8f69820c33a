#pragma once

#include "core/data/Role.h"

#include <QString>

#include <array>

namespace corvela {
class Settings;
}

namespace corvela::data {

struct RoleSettings
{
    Provider provider = Provider::MySql;
    // The ODBC driver the SQL Server provider goes through, as odbcinst.ini names it.
    QString odbcDriver = QStringLiteral("FreeTDS");
};

struct ConnectionSettings
{
    // KeyStore cipher key "connection": parameter blocks are held enciphered with it.
    QString cipherKey;
    // Port of the installation's own MariaDB, which the server name "local" stands for.
    int localPort = 3406;
    std::array<RoleSettings, allRoles.size()> roles;

    RoleSettings& role(Role r) { return roles[roleIndex(r)]; }
    const RoleSettings& role(Role r) const { return roles[roleIndex(r)]; }

    // Main, Data and Group are always MySQL; the other three follow section "geral" of the INI.
    static ConnectionSettings fromSettings(const Settings& ini, QString cipherKey);
};

} // namespace corvela::data
