/*
 * Builds connection settings from the INI. The cipher key is kept, the local port is read from
 * section geral, and the common, enrolment and web roles each take their provider from their own
 * key.
 */
#include "core/data/ConnectionSettings.h"

#include "core/config/Settings.h"

namespace corvela::data {

namespace {

Provider providerOf(const Settings& ini, const QString& key)
{
    const QString value = ini.text(Settings::general(), key).trimmed();
    // Only "sqlserver" selects SQL Server, in any case and after trimming spaces. Any other value,
    // including an empty one, gives MySQL.
    return value.compare(QLatin1String("sqlserver"), Qt::CaseInsensitive) == 0 ? Provider::SqlServer
                                                                               : Provider::MySql;
}

} // namespace

ConnectionSettings ConnectionSettings::fromSettings(const Settings& ini, QString cipherKey)
{
    ConnectionSettings s;
    s.cipherKey = std::move(cipherKey);
    s.localPort = ini.number(Settings::general(), QStringLiteral("portaLocal"));
    s.role(Role::Common).provider = providerOf(ini, QStringLiteral("provedorComum"));
    s.role(Role::Enrolment).provider = providerOf(ini, QStringLiteral("provedorMatri"));
    s.role(Role::Web).provider = providerOf(ini, QStringLiteral("provedorWeb"));
    return s;
}

} // namespace corvela::data
