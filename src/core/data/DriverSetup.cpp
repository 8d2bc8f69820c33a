#include "core/data/DriverSetup.h"

#include <QSqlDatabase>

namespace corvela::data {

namespace {

// ODBC connection-string values with separators or edge spaces go in braces, a closing brace
// doubled; the rest go as they are, which every driver manager reads.
QString odbcValue(const QString& value)
{
    const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
                       !value.contains(u'=') && value.trimmed() == value;
    if (plain)
        return value;
    QString braced = value;
    braced.replace(u'}', QStringLiteral("}}"));
    return u'{' + braced + u'}';
}

} // namespace

QString driverName(Provider provider)
{
    return provider == Provider::SqlServer ? QStringLiteral("QODBC") : QStringLiteral("QMYSQL");
}

QString odbcConnectionString(const QString& driver, const ConnectionParams& params)
{
    // No ';' at the end: the MariaDB driver's parser refuses an empty last pair.
    return QStringLiteral("DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD=%6;TDS_Version=7.4;"
                          "ClientCharset=UTF-8")
        .arg(driver, odbcValue(params.host), QString::number(params.port), odbcValue(params.database),
             odbcValue(params.user), odbcValue(params.password));
}

void configure(QSqlDatabase& db, const RoleSettings& role, const ConnectionParams& params)
{
    if (role.provider == Provider::SqlServer) {
        db.setDatabaseName(odbcConnectionString(role.odbcDriver, params));
        return;
    }
    db.setHostName(params.host);
    db.setPort(params.port);
    db.setDatabaseName(params.database);
    db.setUserName(params.user);
    db.setPassword(params.password);
    // The old client waited 90000 ms for a server; the MySQL client counts this option in whole
    // seconds, so 90 is the same wait.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=90"));
}

} // namespace corvela::data
