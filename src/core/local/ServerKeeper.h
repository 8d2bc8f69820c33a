#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela::server_keeper {

// The installation's server is shared by every program and command of the installation that uses
// it. Each user holds a lock on a file of its own in users/ for as long as it lives; the kernel lets
// go of that lock however the user ends, a crash or a kill included. The keeper is a small process
// of its own session, one a folder, that stops the server once no user lock is held and no
// `pinned` file asks for the server to stay. A process of its own is needed because a crashed
// user can do nothing more, and a server that died with its starter would cut off the others.
//
// Every check of users and every start of the server happens under the folder's server.lock, so
// the keeper never stops a server that a user is registering for at that moment.

QString usersFolder(const QString& serverFolder);
QString serverLock(const QString& serverFolder);
QString keeperLock(const QString& serverFolder);
QString pinnedFile(const QString& serverFolder);

// An open file whose lock lives until it is closed; closed on exec, so that no server or helper
// started meanwhile holds it on. -1 when it cannot be opened.
int openLockFile(const QString& path);
// An exclusive lock on the open file, waiting for it or not; false when it is held elsewhere.
bool lockFile(int fd, bool wait);

// Starts a keeper for this folder unless one runs already. The caller holds server.lock.
Status ensureKeeper(const QString& serverFolder, const QString& dataFolder);

} // namespace corvela::server_keeper
