/*
 * Loads the roster and the numbers already in the batch into in-memory lookups, with one query
 * each through the data module. Table and column names pass through data::tableName before they
 * enter the query text. A rejected name or a failed query comes back as the Result's failure.
 */
#include "core/reading/identify/RosterByNumber.h"

#include "core/data/DataModule.h"
#include "core/data/SqlNames.h"

#include <QSqlQuery>

namespace corvela::reading {

RosterByNumber::RosterByNumber(const QList<RosterStudent>& students)
{
    // Only the first student with a number is kept. Because load passes them ordered by name, a
    // later duplicate number is dropped.
    for (const RosterStudent& s : students)
        if (!m_byNumber.contains(s.na))
            m_byNumber.insert(s.na, s);
}

Result<RosterByNumber> RosterByNumber::load(data::DataModule& module, const QString& rosterTable)
{
    auto table = data::tableName(rosterTable);
    if (!table)
        return Result<RosterByNumber>::failure(table.error());
    auto query = module.exec(data::Role::Data, QStringLiteral("select  nome,na,ngi,fr,gr,sl from ") +
                                                   table.value() + QStringLiteral(" order by nome"));
    if (!query)
        return Result<RosterByNumber>::failure(query.error());
    QList<RosterStudent> students;
    QSqlQuery& rows = query.value();
    // The select's column order is the RosterStudent field order: nome, na, ngi, fr, gr, sl.
    while (rows.next())
        students.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                         rows.value(3).toString(), rows.value(4).toString(), rows.value(5).toString()});
    return RosterByNumber(students);
}

const RosterStudent* RosterByNumber::find(const QString& na) const
{
    const auto it = m_byNumber.constFind(na);
    // The pointer addresses the hash entry itself and stays valid as long as this roster lives.
    return it == m_byNumber.cend() ? nullptr : &it.value();
}

Result<BatchNumbers> BatchNumbers::load(data::DataModule& module, const QString& batchTable,
                                        const QString& sheetColumn)
{
    auto table = data::tableName(batchTable);
    if (!table)
        return Result<BatchNumbers>::failure(table.error());
    auto column = data::tableName(sheetColumn);
    if (!column)
        return Result<BatchNumbers>::failure(column.error());
    // Only cards whose sheet column is filled count, so a card holding just another sheet of the
    // exam is not a repeat.
    auto query = module.exec(data::Role::Data, QStringLiteral("select na from ") + table.value() +
                                                   QStringLiteral(" where ") + column.value() +
                                                   QStringLiteral(" is not null order by na"));
    if (!query)
        return Result<BatchNumbers>::failure(query.error());
    BatchNumbers numbers;
    QSqlQuery& rows = query.value();
    while (rows.next())
        numbers.m_numbers.insert(rows.value(0).toString());
    return numbers;
}

} // namespace corvela::reading
