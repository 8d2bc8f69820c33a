/*
 * Rewrites roster names table-wide, each operation in one transaction. capitalizeNames,
 * upperCaseNames and anonymiseRoster each pass a rule to rewriteNames through inTransaction.
 * rewriteNames reads the distinct names and updates the rows of each name the rule changes,
 * matching bytes exactly. It reports progress every few names, checks for a stop and returns the
 * rows changed. anonymiseRoster then also overwrites `turma`, `numero` and `obs` on every row.
 */
#include "core/roster/verify/NameTools.h"

#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/SqlNames.h"
#include "core/roster/verify/NameCase.h"

#include <QSet>
#include <QSqlQuery>

#include <functional>

namespace corvela::roster {

namespace {

using Rule = std::function<QString(const QString&)>;

// Names between progress reports.
constexpr int kCaseEvery = 10;
// Names between progress reports during anonymisation.
constexpr int kAnonymiseEvery = 20;

// Rewrites every distinct name once: the rule depends on the name alone, so all rows sharing it
// change alike. Names are matched byte for byte, since the server's collation would take "DA SILVA"
// and "da silva" for the same name. Runs inside the caller's transaction.
Result<int> rewriteNames(data::DataModule& module, const QString& table, const Rule& rule, int progressEvery,
                         const Progress& progress, const StopRequested& stop)
{
    // Rows with a null name are never read or rewritten.
    auto query = module.exec(data::Role::Data, QStringLiteral("select nome from ") + table +
                                                   QStringLiteral(" where nome is not null"));
    if (!query)
        return Result<int>::failure(query.error());
    // Distinctness is decided by exact string comparison, so "DA SILVA" and "da silva" are
    // separate entries, matching the binary comparison below.
    QSet<QString> seen;
    QStringList names;
    while (query.value().next()) {
        const QString name = query.value().value(0).toString();
        if (!seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    const QString update = QStringLiteral("update ") + table +
                           QStringLiteral(" set nome=? where nome=? and binary nome=binary ?");
    int changed = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const QString rewritten = rule(name);
        // Unchanged names run no update but still count toward progress.
        if (rewritten != name) {
            auto done = module.exec(data::Role::Data, update, {rewritten, name, name});
            if (!done)
                return Result<int>::failure(done.error());
            // Counts rows rather than names: a name shared by 3 rows adds 3.
            changed += done.value().numRowsAffected();
        }
        // Reports after every progressEvery names and after the last one: 25 names with a step of
        // 10 report at 10, 20 and 25.
        if ((i + 1) % progressEvery == 0 || i + 1 == names.size()) {
            if (progress)
                progress(int(i + 1), int(names.size()));
            // A stop returns a failure, so inTransaction does not commit.
            if (stop && stop())
                return Result<int>::failure(QStringLiteral("operação interrompida"));
        }
    }
    return changed;
}

// Validates the table name, opens a transaction and commits only when the work succeeded.
Result<int> inTransaction(const QString& table, const std::function<Result<int>(const QString&)>& work)
{
    auto name = data::tableName(table);
    if (!name)
        return Result<int>::failure(name.error());
    data::DataTransaction transaction;
    if (!transaction.started())
        return Result<int>::failure(QStringLiteral("não inicia transação"));
    auto done = work(name.value());
    // A failed commit turns a successful result into a failure.
    if (done && !transaction.commit())
        return Result<int>::failure(QStringLiteral("nomes não gravados"));
    return done;
}

} // namespace

Result<int> capitalizeNames(data::DataModule& module, const QString& table, const Progress& progress,
                            const StopRequested& stop)
{
    // Progress and stop are both offered to the operator.
    return inTransaction(table, [&](const QString& name) {
        return rewriteNames(module, name, converteMaiuscula, kCaseEvery, progress, stop);
    });
}

Result<int> upperCaseNames(data::DataModule& module, const QString& table, const Progress& progress,
                           const StopRequested& stop)
{
    return inTransaction(table, [&](const QString& name) {
        // Whole names go to upper case, so every name differing from its upper-case form is
        // updated.
        return rewriteNames(
            module, name, [](const QString& text) { return text.toUpper(); }, kCaseEvery, progress, stop);
    });
}

Result<int> anonymiseRoster(data::DataModule& module, const QString& table, const Progress& progress)
{
    return inTransaction(table, [&](const QString& name) -> Result<int> {
        // No stop is offered, so anonymisation runs to the end unless a query fails.
        auto names = rewriteNames(module, name, anonymisedName, kAnonymiseEvery, progress, {});
        if (!names)
            return names;
        // Every row gets `turma` from `gr` plus `sl` with nulls as empty, `numero` copied from
        // `na` and a fixed `obs`. The result is the row count of this update, and the count of
        // renamed rows is dropped.
        auto rest = module.exec(data::Role::Data,
                                QStringLiteral("update ") + name +
                                    QStringLiteral(" set turma=concat(coalesce(gr,''),coalesce(sl,'')), "
                                                   "numero=na, obs=?"),
                                {QStringLiteral("aluno")});
        if (!rest)
            return Result<int>::failure(rest.error());
        return rest.value().numRowsAffected();
    });
}

} // namespace corvela::roster
