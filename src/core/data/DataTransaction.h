#pragma once

#include "core/data/Role.h"

#include <QSqlDatabase>

namespace corvela::data {

// Whether a DataTransaction is open on a connection of this thread. A link lost in the middle of
// one takes the transaction with it: the statements after that must not run on the new link as if
// they were still part of it.
bool transactionOpen(const QString& connectionName);
// Called when the link of a connection was lost and reopened: an open transaction on it is gone,
// so its later statements and its commit fail instead of running outside it.
void markTransactionLost(const QString& connectionName);
bool transactionLost(const QString& connectionName);

// Writes of the data database that must stand or fall together: rolled back unless committed.
// Table creation and drops commit on their own in MySQL, so they stay outside.
class DataTransaction
{
public:
    DataTransaction() : DataTransaction(QSqlDatabase::database(data::connectionName(data::Role::Data), false))
    {
    }
    // On another connection, e.g. one a worker thread opened for itself.
    explicit DataTransaction(QSqlDatabase db);
    ~DataTransaction();
    DataTransaction(const DataTransaction&) = delete;
    DataTransaction& operator=(const DataTransaction&) = delete;

    bool started() const { return m_open; }
    bool commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace corvela::data
