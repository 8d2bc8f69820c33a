/*
 * Builds and runs the roster name search, and finds the row to jump to while typing. Each typed
 * word becomes one bound LIKE condition joined with "and", so a name must contain every word, in
 * any order. Only the table name is written into the SQL.
 */
#include "core/reading/review/NameSearch.h"

#include "core/data/SqlNames.h"
#include "core/data/TableFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace corvela::reading {

QStringList searchWords(const QString& typed)
{
    return typed.trimmed().split(u' ', Qt::SkipEmptyParts);
}

Result<BoundQuery> nameSearchQuery(const QString& rosterTable, const QString& typed)
{
    // The table name cannot be bound, so it comes from data::tableName. Its failure ends the
    // search before any SQL is built.
    auto table = data::tableName(rosterTable);
    if (!table)
        return Result<BoundQuery>::failure(table.error());
    BoundQuery query;
    QStringList conditions;
    for (const QString& word : searchWords(typed)) {
        conditions << QStringLiteral("nome like ?");
        // Example: "  ana  souza " gives "select * from T where nome like ? and nome like ? order
        // by nome", bound with "%ana%" and "%souza%".
        query.binds << u'%' + word + u'%';
    }
    query.sql = QStringLiteral("select * from ") + table.value();
    if (!conditions.isEmpty())
        query.sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    query.sql += QStringLiteral(" order by nome");
    return query;
}

Result<MemTable> searchRoster(const QString& connection, const QString& rosterTable, const QString& typed)
{
    const auto built = nameSearchQuery(rosterTable, typed);
    if (!built)
        return Result<MemTable>::failure(built.error());
    QSqlQuery query(QSqlDatabase::database(connection));
    query.setForwardOnly(true);
    if (!query.prepare(built.value().sql))
        return Result<MemTable>::failure(query.lastError().text());
    // Values are added in the order of their placeholders, which matches the order of the
    // conditions.
    for (const QString& value : built.value().binds)
        query.addBindValue(value);
    if (!query.exec())
        return Result<MemTable>::failure(query.lastError().text());
    return data::tableOfQuery(query);
}

int incrementalJump(const QList<RosterEntry>& rows, const QString& text)
{
    if (text.isEmpty())
        return -1;
    // The first character alone decides whether the whole text is matched against `na` or against
    // `nome`.
    const bool byNumber = text.front().isDigit();
    for (int i = 0; i < rows.size(); ++i) {
        const QString& field = byNumber ? rows.at(i).na : rows.at(i).nome;
        // The first row that matches, in list order, is returned.
        if (field.startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace corvela::reading
