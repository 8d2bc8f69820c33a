#pragma once

#include "data/Role.h"

#include <QSqlDatabase>

namespace corvela::project {

// Writes of the data database that must stand or fall together: rolled back unless committed.
// Table creation and drops commit on their own in MySQL, so they stay outside.
class CatalogueTransaction
{
public:
    CatalogueTransaction() : m_db(QSqlDatabase::database(data::connectionName(data::Role::Data), false))
    {
        m_open = m_db.transaction();
    }
    ~CatalogueTransaction()
    {
        if (m_open)
            m_db.rollback();
    }
    CatalogueTransaction(const CatalogueTransaction&) = delete;
    CatalogueTransaction& operator=(const CatalogueTransaction&) = delete;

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

} // namespace corvela::project
