#include "core/data/MySqlDialect.h"

#include <QSqlQuery>

namespace corvela::data {

QString MySqlDialect::tableExistsStatement() const
{
    return QStringLiteral("SELECT table_name as nome FROM INFORMATION_SCHEMA.TABLES WHERE table_schema = "
                          "DATABASE() AND table_name = ?");
}

bool MySqlDialect::tableFound(QSqlQuery& answer) const
{
    return answer.next();
}

QString MySqlDialect::enrolmentTablesStatement() const
{
    // The underscore is escaped: unescaped it is a LIKE wildcard and "craft" would pass as an
    // enrolment table. '!' rather than backslash, which NO_BACKSLASH_ESCAPES would change.
    return QStringLiteral("SELECT table_rows AS QTA, table_name AS name FROM INFORMATION_SCHEMA.TABLES "
                          "WHERE table_schema = DATABASE() AND table_name LIKE '%!_ft%' ESCAPE '!' "
                          "ORDER BY name");
}

QString MySqlDialect::createWebTableStatement(const QString& table) const
{
    return QStringLiteral("CREATE TABLE `%1` (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, na VARCHAR(20), "
                          "proj VARCHAR(30), nfa VARCHAR(10), json TEXT)")
        .arg(table);
}

} // namespace corvela::data
