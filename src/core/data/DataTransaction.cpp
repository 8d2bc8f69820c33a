#include "core/data/DataTransaction.h"

#include <QHash>

namespace corvela::data {

namespace {

// Connections are used by the thread that opened them, so the register is per thread: connection
// name -> whether its link was lost while the transaction was open.
thread_local QHash<QString, bool> openTransactions;

} // namespace

bool transactionOpen(const QString& connectionName)
{
    return openTransactions.contains(connectionName);
}

void markTransactionLost(const QString& connectionName)
{
    if (openTransactions.contains(connectionName))
        openTransactions[connectionName] = true;
}

bool transactionLost(const QString& connectionName)
{
    return openTransactions.value(connectionName, false);
}

DataTransaction::DataTransaction(QSqlDatabase db) : m_db(std::move(db))
{
    m_open = m_db.transaction();
    if (m_open)
        openTransactions.insert(m_db.connectionName(), false);
}

DataTransaction::~DataTransaction()
{
    if (!m_open)
        return;
    m_db.rollback();
    openTransactions.remove(m_db.connectionName());
}

bool DataTransaction::commit()
{
    if (!m_open || transactionLost(m_db.connectionName()))
        return false;
    m_open = !m_db.commit();
    if (!m_open)
        openTransactions.remove(m_db.connectionName());
    return !m_open;
}

} // namespace corvela::data
