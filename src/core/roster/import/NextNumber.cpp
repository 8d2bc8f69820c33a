/*
 * Works out student numbers (na) of a fixed digit count for a roster table. numberAfter steps a
 * number by one and keeps its width. nextStudentNumber applies it to the table's largest na, so
 * callers such as addGuests count on from there. numberRange reports the lowest and highest na.
 */
#include "core/roster/import/NextNumber.h"

#include "core/data/DataModule.h"
#include "core/data/SqlNames.h"
#include "core/roster/import/ImportText.h"

#include <QSqlQuery>

namespace corvela::roster {

QString numberAfter(const QString& na, int digitCount)
{
    bool ok = false;
    const qlonglong value = na.toLongLong(&ok);
    const QString next = padNumber(QString::number(value + 1), digitCount);
    // With four digits, "0041" gives "0042", but "9999" gives "10000", which is five long and so
    // returns empty. Non-numeric or negative text also gives empty.
    return ok && value >= 0 && next.size() == digitCount ? next : QString();
}

Result<QString> nextStudentNumber(data::DataModule& module, const RosterTarget& target)
{
    auto table = data::tableName(target.table);
    if (!table)
        return Result<QString>::failure(table.error());
    auto query = module.exec(data::Role::Data, QStringLiteral("select max(na) as v from ") + table.value());
    if (!query)
        return Result<QString>::failure(query.error());
    QString largest = query.value().next() ? query.value().value(0).toString().trimmed() : QString();
    // An empty table starts from "1" padded, so the first number handed out is 2, e.g. "0002".
    if (largest.isEmpty())
        largest = padNumber(QStringLiteral("1"), target.digitCount);
    // A largest na longer than digitCount is refused rather than stepped.
    const QString next =
        largest.size() > target.digitCount ? QString() : numberAfter(largest, target.digitCount);
    if (next.isEmpty())
        return Result<QString>::failure(QStringLiteral("erro tamanho field NA"));
    return next;
}

Result<QString> numberRange(data::DataModule& module, const QString& table)
{
    auto name = data::tableName(table);
    if (!name)
        return Result<QString>::failure(name.error());
    auto query =
        module.exec(data::Role::Data, QStringLiteral("select min(na), max(na) from ") + name.value());
    if (!query)
        return Result<QString>::failure(query.error());
    QSqlQuery& row = query.value();
    if (!row.next())
        return Result<QString>::failure(QStringLiteral("cadastro vazio"));
    return QStringLiteral("mim:") + row.value(0).toString() + QStringLiteral("    max:") +
           row.value(1).toString();
}

} // namespace corvela::roster
