/*
 * Reads the batch's cards and the roster over a DataModule's data connection, each through a
 * forward-only query that visits every row once. readCards first counts the rows to reserve its
 * vector, then maps each row by position: na, ngi and cad, one answer per answer column, and the
 * essay text last. A failure to connect, to execute or to step through the rows becomes a failed
 * Result carrying the driver's error text.
 */
#include "core/correction/opening/BatchReading.h"

#include "core/data/DataModule.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace corvela::correction {

namespace {

// A forward-only query on the data database: a batch of a hundred thousand cards is read once,
// without the driver keeping every row for going back.
Result<QSqlQuery> forwardOnly(data::DataModule& module, const QString& sql)
{
    if (!module.conecta(data::Role::Data))
        return Result<QSqlQuery>::failure(QStringLiteral("sem conexão dados"));
    // conecta must have succeeded before the named connection is fetched, and the false argument
    // asks database() not to open it again.
    QSqlQuery query(QSqlDatabase::database(data::connectionName(data::Role::Data), false));
    // Forward-only mode is set before exec, since it only takes effect there.
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return Result<QSqlQuery>::failure(query.lastError().text());
    return query;
}

} // namespace

Result<std::vector<CardInput>> readCards(data::DataModule& module, const QString& batchTable,
                                         const QStringList& answerColumns, bool essay)
{
    using Answer = Result<std::vector<CardInput>>;
    auto count = module.exec(data::Role::Data, QStringLiteral("select count(*) from ") + batchTable);
    if (!count)
        return Answer::failure(count.error());
    // The count only sizes the reservation. The loop reads whatever rows the query returns, and a
    // count with no row reserves nothing.
    const qsizetype expected = count.value().next() ? count.value().value(0).toLongLong() : 0;

    QStringList columns{QStringLiteral("na"), QStringLiteral("ngi"), QStringLiteral("cad")};
    columns += answerColumns;
    if (essay)
        columns.append(QStringLiteral("redacao"));
    // Ordering by na and then id puts the cards of a repeated number next to each other, in id
    // order.
    auto query =
        forwardOnly(module, QStringLiteral("select ") + columns.join(u',') + QStringLiteral(" from ") +
                                batchTable + QStringLiteral(" order by na, id"));
    if (!query)
        return Answer::failure(query.error());
    QSqlQuery& rows = query.value();
    const int sheets = int(answerColumns.size());
    std::vector<CardInput> cards;
    cards.reserve(size_t(expected));
    while (rows.next()) {
        CardInput card;
        card.na = rows.value(0).toString();
        card.ngi = rows.value(1).toString();
        card.cad = rows.value(2).toString();
        card.answers.reserve(sheets);
        // Answer i sits in column 3 + i, after na, ngi and cad, and the essay follows the last
        // answer, at column 3 + sheets.
        for (int sheet = 0; sheet < sheets; ++sheet)
            card.answers.append(rows.value(3 + sheet).toString());
        if (essay)
            card.essay = rows.value(3 + sheets).toString();
        cards.push_back(std::move(card));
    }
    // An error while stepping ends the loop just as the last row does, so it is checked only after
    // the loop.
    if (rows.lastError().isValid())
        return Answer::failure(rows.lastError().text());
    return cards;
}

Result<QHash<QString, StudentInfo>> readRoster(data::DataModule& module, const QString& rosterTable)
{
    using Answer = Result<QHash<QString, StudentInfo>>;
    auto query =
        forwardOnly(module, QStringLiteral("select na, nome, numero, fr, gr, sl from ") + rosterTable);
    if (!query)
        return Answer::failure(query.error());
    QSqlQuery& rows = query.value();
    QHash<QString, StudentInfo> roster;
    while (rows.next()) {
        const QString na = rows.value(0).toString();
        // The first row read for an na stands and later ones are skipped. The query has no order
        // by, so which row comes first is up to the database.
        if (roster.contains(na))
            continue;
        // The values are braced in the column order nome, numero, fr, gr, sl.
        roster.insert(na, {rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString(),
                           rows.value(4).toString(), rows.value(5).toString()});
    }
    if (rows.lastError().isValid())
        return Answer::failure(rows.lastError().text());
    return roster;
}

} // namespace corvela::correction
