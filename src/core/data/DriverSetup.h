#pragma once

#include "core/data/ConnectionParams.h"
#include "core/data/ConnectionSettings.h"

#include <QString>

class QSqlDatabase;

namespace corvela::data {

// The Qt driver of a provider: QMYSQL, or QODBC for SQL Server.
QString driverName(Provider provider);

// The ODBC connection string of the SQL Server provider.
QString odbcConnectionString(const QString& driver, const ConnectionParams& params);

// Sets a connection up for its provider without opening it. Pure on its inputs, so the connect
// probe calls it from its own thread.
void configure(QSqlDatabase& db, const RoleSettings& role, const ConnectionParams& params);

} // namespace corvela::data
