/*
 * Builds the batch count report for a reference. The reference resolves to its batch table, two
 * count queries give the number of cards and the number of na values that repeat, and verifica
 * lays those out as report lines. Any failure along the way is passed on as the failed Result.
 */
#include "core/correction/opening/BatchVerify.h"

#include "core/batch/BatchLayout.h"
#include "core/data/DataModule.h"

namespace corvela::correction {

namespace {

struct BatchCounts
{
    int cards = 0;
    int repeated = 0;
};

Result<BatchCounts> countBatch(data::DataModule& module, const QString& table)
{
    using Answer = Result<BatchCounts>;
    BatchCounts counts;
    auto cards = module.exec(data::Role::Data, QStringLiteral("select count(*) from ") + table);
    if (!cards)
        return Answer::failure(cards.error());
    // A count query that returns no row leaves the count at 0.
    if (cards.value().next())
        counts.cards = cards.value().value(0).toInt();
    // Counts the na values that occur more than once, not the extra rows: three cards with one na
    // count as 1.
    auto repeated =
        module.exec(data::Role::Data, QStringLiteral("select count(*) from (select na from ") + table +
                                          QStringLiteral(" group by na having count(na)>1) as rp"));
    if (!repeated)
        return Answer::failure(repeated.error());
    if (repeated.value().next())
        counts.repeated = repeated.value().value(0).toInt();
    return counts;
}

} // namespace

Result<QStringList> verifica(data::DataModule& module, const QString& reference)
{
    auto table = batch::batchTable(reference);
    if (!table)
        return Result<QStringList>::failure(table.error());
    auto counts = countBatch(module, table.value());
    if (!counts)
        return Result<QStringList>::failure(counts.error());
    const QString cards = QString::number(counts.value().cards);
    const QString repeated = QString::number(counts.value().repeated);
    // The lote lines and the abre lines repeat the same two counts, with the empty string and a
    // rule of 29 dashes as separators.
    return QStringList{
        QStringLiteral("CONTAGEM DE LOTE"),         QString(),         QStringLiteral("Lote qta =") + cards,
        QStringLiteral("Rp lote qta =") + repeated, QString(29, u'-'), QStringLiteral("Abre qta =") + cards,
        QStringLiteral("Rp abre qta =") + repeated};
}

} // namespace corvela::correction
