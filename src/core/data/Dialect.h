#pragma once

#include "core/data/Role.h"

#include <QString>

class QSqlQuery;

namespace corvela::data {

// The statements whose text differs between the two servers. Table names given here have been
// through tableName(); every value is a bound parameter.
class Dialect
{
public:
    virtual ~Dialect() = default;

    // Asks whether a table exists; the table name is the one bound parameter.
    virtual QString tableExistsStatement() const = 0;
    // Reads the answer of tableExistsStatement() (the query is positioned before its first row).
    virtual bool tableFound(QSqlQuery& answer) const = 0;
    // The enrolment tables (names containing "_ft") with their row counts, columns QTA and name.
    virtual QString enrolmentTablesStatement() const = 0;
    // Creates one of the client's two web tables.
    virtual QString createWebTableStatement(const QString& table) const = 0;
};

const Dialect& dialectFor(Provider provider);

} // namespace corvela::data
