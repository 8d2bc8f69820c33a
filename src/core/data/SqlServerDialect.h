/*
 * The SQL Server form of each Dialect statement; dialectFor returns one shared instance of it for
 * the SqlServer provider.
 */
#pragma once

#include "core/data/Dialect.h"

namespace corvela::data {

class SqlServerDialect : public Dialect
{
public:
    QString tableExistsStatement() const override;
    bool tableFound(QSqlQuery& answer) const override;
    QString enrolmentTablesStatement() const override;
    QString createWebTableStatement(const QString& table) const override;
};

} // namespace corvela::data
