#pragma once

#include <QString>

class QSqlError;

namespace corvela::data {

// The errors that mean the link to the server is gone rather than that the statement was wrong.
bool isLostLink(const QSqlError& error);

// Only reads are sent again after a reconnect: a write that failed with a lost link may or may
// not have reached the server, and sending it again could write it twice.
bool isRead(const QString& sql);

} // namespace corvela::data
