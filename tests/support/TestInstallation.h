#pragma once

#include "core/common/Result.h"
#include "core/local/Provisioner.h"

#include <QSqlDatabase>
#include <QString>

namespace corvela {
class Settings;
}

namespace corvela::test {

// Databases and application user of one test on the shared test server, all named with the
// test's own prefix so no two tests (nor a real installation) ever meet.
LocalNames installationNames(const QString& prefix);

// Provisions an installation of these names on the test server for the root folder CORVELA_ROOT
// names, with the repository's keys file, as "corvela-cli provision" does for a real one.
Status provisionInstallation(QSqlDatabase root, const LocalNames& names);

// The configuration of an installation whose databases are on the test server: nothing to start,
// the server's port to use, the demo client.
void pointAtTestServer(Settings& settings, int port);

// Drops what an installation of these names created; true when every statement ran.
bool dropInstallation(QSqlDatabase root, const LocalNames& names);

// A loopback port nobody listens on right now: the kernel picks it and we let it go.
int freePort();

// The TCP port of the server behind a connection, or 0.
int serverPort(QSqlDatabase db);

} // namespace corvela::test
