/*
 * Fills in missing `ngi` values of a roster table and builds the notice text shown while that
 * runs. arrumaNgi first reads every row whose `ngi` is short or null, then updates those rows one
 * by one inside a single DataTransaction, reporting progress and polling for a stop every fifty
 * students. It commits only after the last update succeeds; any failure or stop returns before the
 * commit.
 */
#include "core/roster/verify/NgiRepair.h"

#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/SqlNames.h"

#include <QSqlQuery>

namespace corvela::roster {

namespace {

// Progress and the stop request are handled only on every 50th student and on the last one; for
// 120 students that is at 50, 100 and 120.
constexpr int kProgressEvery = 50;
// Shared by the read and the update, so the update only matches rows the read would still select.
const QString kShortNgi = QStringLiteral(" where (length(ngi)<2 or ngi is null)");

struct Student
{
    QString na;
    QString cpf;
};

} // namespace

QString ngiRepairNotice(int count)
{
    return count == 0 ? QStringLiteral("ngi existe problema ngi")
                      : QStringLiteral("ESPERE... ESPERE... arrumando ") + QString::number(count) +
                            QStringLiteral(" ngis");
}

// The table name goes through data::tableName before it is joined into any SQL; a rejected name
// fails before the transaction starts.
Result<int> arrumaNgi(data::DataModule& module, const RosterTarget& target, bool cpfToNgi,
                      const Progress& progress, const StopRequested& stop)
{
    auto table = data::tableName(target.table);
    if (!table)
        return Result<int>::failure(table.error());
    data::DataTransaction transaction;
    if (!transaction.started())
        return Result<int>::failure(QStringLiteral("não inicia transação"));
    auto query =
        module.exec(data::Role::Data, QStringLiteral("SELECT na,ngi,cpf from ") + table.value() + kShortNgi);
    if (!query)
        return Result<int>::failure(query.error());
    QList<Student> students;
    // Each student keeps only `na` (column 0) and `cpf` (column 2), both trimmed; the `ngi` column
    // is read but not used.
    while (query.value().next())
        students << Student{query.value().value(0).toString().trimmed(),
                            query.value().value(2).toString().trimmed()};

    // Only rows still short are touched: a repeated `na` must not overwrite its twin's good `ngi`.
    const QString update = QStringLiteral("update ") + table.value() + QStringLiteral(" set ngi=?") +
                           kShortNgi + QStringLiteral(" and na=?");
    for (qsizetype i = 0; i < students.size(); ++i) {
        QString cpf = students.at(i).cpf;
        // An 11-character CPF gains a leading "0", so "12345678901" becomes "012345678901"; any
        // CPF that is then 12 characters long is used as is when cpfToNgi is set.
        if (cpf.size() == 11)
            cpf.prepend(u'0');
        const QString ngi = cpfToNgi && cpf.size() == 12 ? cpf : target.clientCode + students.at(i).na;
        auto done = module.exec(data::Role::Data, update, {ngi, students.at(i).na});
        if (!done)
            return Result<int>::failure(done.error());
        if ((i + 1) % kProgressEvery == 0 || i + 1 == students.size()) {
            if (progress)
                progress(int(i + 1), int(students.size()));
            if (stop && stop())
                return Result<int>::failure(QStringLiteral("operação interrompida"));
        }
    }
    if (!transaction.commit())
        return Result<int>::failure(QStringLiteral("ngi não gravado"));
    // The count is the number of students selected, not the number of rows each update touched.
    return int(students.size());
}

} // namespace corvela::roster
