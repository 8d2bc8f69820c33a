#pragma once

#include "local/Provisioner.h"

#include <QSqlDatabase>
#include <QString>

namespace corvela::test {

// Databases and application user of one test on the shared test server, all named with the
// test's own prefix so no two tests (nor a real installation) ever meet.
LocalNames installationNames(const QString& prefix);

// Drops what an installation of these names created; true when every statement ran.
bool dropInstallation(QSqlDatabase root, const LocalNames& names);

// A loopback port nobody listens on right now: the kernel picks it and we let it go.
int freePort();

// The TCP port of the server behind a connection, or 0.
int serverPort(QSqlDatabase db);

} // namespace corvela::test
