/*
 * Writes imported cards for one sheet into a batch table in a single transaction. Rows whose x is
 * "a" update existing cards and the rest are inserted: inserts go straight into the table, while
 * updates are first bulk-inserted into a temporary copy of the table and then applied by one join
 * on na. Both lists report through one shared ImportProgress, and the temporary table is dropped
 * again whether the transaction succeeds or fails. batchNumbers reads the table's na to ngi pairs.
 */
#include "core/batch/import/CardImportWriter.h"

#include "core/batch/CardMaps.h"
#include "core/data/DataModule.h"
#include "core/data/DataTransaction.h"
#include "core/data/MultiRowInsert.h"
#include "core/project/ProjectNames.h"

#include <QSqlQuery>

namespace corvela::batch {

namespace {

// Session-scoped staging table for the update rows; dropped before creation so a leftover from an
// earlier import does not block it.
const QString kTemp = QStringLiteral("temp_Kelum");
// Imported cards carry a nine-position booklet map; opening the batch widens it.
const QString kImportedBooklets = QStringLiteral("100000000");
constexpr int kNgiWidth = 15;

// The order here matches the values list built in writeImport; both must change together.
QStringList columns(const ImportTarget& target)
{
    return {QStringLiteral("na"),  QStringLiteral("ngi"), QStringLiteral("tipo"), QStringLiteral("cad"),
            QStringLiteral("tc"),  QStringLiteral("gr"),  QStringLiteral("sl"),   QStringLiteral("fr"),
            QStringLiteral("nfi"), QStringLiteral("x"),   target.sheetColumn};
}

// The temporary table is a helper: failing to make or drop it shows up in the statements that use it.
void runUnchecked(data::DataModule& module, const QString& sql)
{
    static_cast<void>(module.exec(data::Role::Data, sql));
}

} // namespace

Result<QHash<QString, QString>> batchNumbers(data::DataModule& module, const QString& table)
{
    auto q = module.exec(data::Role::Data, QStringLiteral("select na, ngi from ") + table);
    if (!q)
        return Result<QHash<QString, QString>>::failure(q.error());
    QHash<QString, QString> cards;
    QSqlQuery& query = q.value();
    // A na that appears on several cards keeps the ngi of the last row read, since insert replaces
    // the earlier entry.
    while (query.next())
        cards.insert(query.value(0).toString(), query.value(1).toString());
    return cards;
}

Result<CardImportOutcome> writeImport(data::DataModule& module, const ImportTarget& target,
                                      const QList<ImportRow>& rows, const QString& stamp,
                                      const CardImportControl& options)
{
    // One map for every row: only the imported sheet's position is marked.
    const QString sheetMap =
        markPosition(emptySheetMap(), u'.', target.sheet, project::sheetLetter(target.sheet));
    QList<QVariantList> inserts;
    QList<QVariantList> updates;
    for (const ImportRow& row : rows) {
        // Rows without na are skipped and counted in neither list.
        if (row.na.isEmpty())
            continue;
        // A generated ngi of a long number is cut to what the column holds.
        QVariantList values = {row.na,
                               row.ngi.left(kNgiWidth),
                               sheetMap,
                               kImportedBooklets,
                               row.tc,
                               row.gr,
                               row.sl,
                               row.fr,
                               stamp,
                               row.x,
                               answerString(row.a, target.questionCount)};
        (row.x == QStringLiteral("a") ? updates : inserts).append(values);
    }

    // Totals are known up front; the written counts are filled in by the callbacks.
    ImportProgress progress{0, int(inserts.size()), 0, int(updates.size())};
    // Stores the count just written, tells the caller, and returns false once the stop flag is
    // set, which is the answer handed back to insertRows.
    auto report = [&](int* counter, int written) {
        *counter = written;
        if (options.progress)
            options.progress(progress);
        return !(options.stop && options.stop->load());
    };

    if (!updates.isEmpty()) {
        runUnchecked(module, QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + kTemp);
        // LIKE gives the staging table the target's columns, so the same column list serves both
        // inserts.
        auto created = module.exec(data::Role::Data, QStringLiteral("CREATE TEMPORARY TABLE ") + kTemp +
                                                         QStringLiteral(" LIKE ") + target.table);
        if (!created)
            return Result<CardImportOutcome>::failure(created.error());
    }
    const auto result = [&]() -> Result<CardImportOutcome> {
        data::DataTransaction transaction;
        if (!transaction.started())
            return Result<CardImportOutcome>::failure(QStringLiteral("transação não iniciada"));
        const QStringList names = columns(target);
        if (auto done = data::insertRows(module, target.table, names, inserts,
                                         [&](int written) { return report(&progress.inserted, written); });
            !done)
            return Result<CardImportOutcome>::failure(done.error());
        if (!updates.isEmpty()) {
            if (auto done = data::insertRows(module, kTemp, names, updates,
                                             [&](int written) { return report(&progress.updated, written); });
                !done)
                return Result<CardImportOutcome>::failure(done.error());
            const QString column = target.sheetColumn;
            // Only ngi, tipo, cad, tc, gr, sl, fr and the imported sheet's column are copied, so
            // matched cards keep their nfi, x and other sheets' answers.
            auto joined = module.exec(
                data::Role::Data,
                QStringLiteral("UPDATE ") + target.table + QStringLiteral(" m INNER JOIN ") + kTemp +
                    QStringLiteral(
                        " t ON m.na = t.na SET m.ngi=t.ngi, m.tipo=t.tipo, m.cad=t.cad, m.tc=t.tc, "
                        "m.gr=t.gr, m.sl=t.sl, m.fr=t.fr, m.") +
                    column + QStringLiteral("=t.") + column);
            if (!joined)
                return Result<CardImportOutcome>::failure(joined.error());
        }
        if (!transaction.commit())
            return Result<CardImportOutcome>::failure(QStringLiteral("transação não confirmada"));
        return CardImportOutcome{progress.inserted, progress.updated};
    }();
    // Runs after the lambda returns either way, so the staging table goes on success and failure
    // alike.
    if (!updates.isEmpty())
        runUnchecked(module, QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + kTemp);
    return result;
}

} // namespace corvela::batch
