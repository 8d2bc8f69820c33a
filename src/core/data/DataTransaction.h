#pragma once

#include "data/Role.h"

#include <QSqlDatabase>

namespace corvela::data {

// Writes of the data database that must stand or fall together: rolled back unless committed.
// Table creation and drops commit on their own in MySQL, so they stay outside.
class DataTransaction
{
public:
    DataTransaction() : DataTransaction(QSqlDatabase::database(data::connectionName(data::Role::Data), false))
    {
    }
    // On another connection, e.g. one a worker thread opened for itself.
    explicit DataTransaction(QSqlDatabase db) : m_db(std::move(db)) { m_open = m_db.transaction(); }
    ~DataTransaction()
    {
        if (m_open)
            m_db.rollback();
    }
    DataTransaction(const DataTransaction&) = delete;
    DataTransaction& operator=(const DataTransaction&) = delete;

    bool started() const { return m_open; }
    bool commit()
    {
        m_open = !m_db.commit();
        return !m_open;
    }

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace corvela::data
