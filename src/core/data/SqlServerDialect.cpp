/*
 * Supplies the SQL Server texts of the Dialect statements, finding tables through the system
 * objects catalogue and row counts through the index catalogue.
 */
#include "core/data/SqlServerDialect.h"

#include <QSqlQuery>

namespace corvela::data {

QString SqlServerDialect::tableExistsStatement() const
{
    return QStringLiteral("if exists (SELECT * FROM dbo.SYSOBJECTS WHERE XTYPE = 'U' AND NAME = ?) "
                          "select('ok') as sim else select('nao') as sim");
}

bool SqlServerDialect::tableFound(QSqlQuery& answer) const
{
    // The existence statement always returns one row, 'ok' or 'nao', so the value decides rather
    // than the row.
    return answer.next() && answer.value(0).toString() == QLatin1String("ok");
}

QString SqlServerDialect::enrolmentTablesStatement() const
{
    // The index entry with indid below 2 is the heap or the clustered index, which carries the
    // table's row count.
    return QStringLiteral("SELECT I.rows AS QTA, T.name AS [name] FROM sys.tables AS T INNER JOIN "
                          "sys.sysindexes AS I ON T.object_id = I.id AND I.indid < 2 where t.name like "
                          "'%_ft%' ORDER BY NAME");
}

QString SqlServerDialect::createWebTableStatement(const QString& table) const
{
    return QStringLiteral("CREATE TABLE [%1] (id INT IDENTITY(1,1) PRIMARY KEY, na VARCHAR(20), "
                          "proj VARCHAR(30), nfa VARCHAR(10), json NVARCHAR(MAX))")
        .arg(table);
}

} // namespace corvela::data
