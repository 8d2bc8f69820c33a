/*
 * Moves a card to another roster student by rewriting its row's na and ngi. Checks run in a fixed
 * order before anything is written: same number, empty card number, the layout's batch table, then
 * BatchStore's check of the roster number. Each stop either reports through the notifier and
 * returns its outcome or returns the error it met. Only after all pass is the operator asked, and
 * only a yes writes.
 */
#include "core/batch/ops/Repassa.h"

#include "core/batch/BatchStore.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/notify/Notifier.h"

namespace corvela::batch {

Result<RepassaOutcome> repassa(const InstallationContext& installation, const BatchLayout& layout,
                               const Reassignment& move)
{
    data::DataModule& module = installation.module();
    Notifier& notifier = installation.notifier();
    // Tested before the empty check, so a card and a roster number that are both empty count as
    // AlreadyOwned.
    if (move.rosterNa == move.cardNa) {
        notifier.aviso(
            {Notice::Done, QStringLiteral("a prova já pertence a ") + move.rosterNa, Notice::Moment});
        return RepassaOutcome::AlreadyOwned;
    }
    if (move.cardNa.isEmpty()) {
        notifier.aviso({Notice::Error, QStringLiteral("não respassa para vazio"), Notice::Glance});
        return RepassaOutcome::EmptyCard;
    }
    auto table = batchTable(layout.reference);
    if (!table)
        return Result<RepassaOutcome>::failure(table.error());
    auto check = BatchStore(installation).verificaNaLote(layout, move.rosterNa, move.digitCount);
    if (!check)
        return Result<RepassaOutcome>::failure(check.error());
    // verificaNaLote answers "k" when the number can take the card; any other text is its reason
    // and is shown as the error.
    if (check.value() != QStringLiteral("k")) {
        notifier.aviso({Notice::Error, check.value(), Notice::ShortRead});
        return RepassaOutcome::Refused;
    }
    if (!notifier.pergunta(QStringLiteral("Deseja atualizar prova de ") + move.cardNa +
                           QStringLiteral("  com novo na=") + move.rosterNa))
        return RepassaOutcome::Declined;
    // The row is picked by the card's old na together with its nfi, and takes the roster student's
    // na and ngi.
    auto written = module.exec(data::Role::Data,
                               QStringLiteral("update ") + table.value() +
                                   QStringLiteral(" set na=?,ngi=? where na=? and nfi=?"),
                               {move.rosterNa, move.rosterNgi, move.cardNa, move.cardNfi});
    if (!written)
        return Result<RepassaOutcome>::failure(written.error());
    notifier.aviso({Notice::Done, QStringLiteral("atualização ok"), Notice::Moment});
    return RepassaOutcome::Moved;
}

} // namespace corvela::batch
