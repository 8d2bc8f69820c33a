#include "batch/ops/Repassa.h"

#include "batch/BatchStore.h"
#include "context/InstallationContext.h"
#include "data/DataModule.h"
#include "notify/NoticeColours.h"
#include "notify/Notifier.h"

namespace corvela::batch {

Result<RepassaOutcome> repassa(const InstallationContext& installation, const BatchLayout& layout,
                               const Reassignment& move)
{
    data::DataModule& module = installation.module();
    Notifier& notifier = installation.notifier();
    if (move.rosterNa == move.cardNa) {
        notifier.aviso(QStringLiteral("a prova já pertence a ") + move.rosterNa, notice::green, 1000);
        return RepassaOutcome::AlreadyOwned;
    }
    if (move.cardNa.isEmpty()) {
        notifier.aviso(QStringLiteral("não respassa para vazio"), notice::red, 2000);
        return RepassaOutcome::EmptyCard;
    }
    auto table = batchTable(layout.reference);
    if (!table)
        return Result<RepassaOutcome>::failure(table.error());
    auto check = BatchStore(installation).verificaNaLote(layout, move.rosterNa, move.digitCount);
    if (!check)
        return Result<RepassaOutcome>::failure(check.error());
    if (check.value() != QStringLiteral("k")) {
        notifier.aviso(check.value(), notice::red, 3000);
        return RepassaOutcome::Refused;
    }
    if (!notifier.pergunta(QStringLiteral("Deseja atualizar prova de ") + move.cardNa +
                           QStringLiteral("  com novo na=") + move.rosterNa))
        return RepassaOutcome::Declined;
    auto written = module.exec(data::Role::Data,
                               QStringLiteral("update ") + table.value() +
                                   QStringLiteral(" set na=?,ngi=? where na=? and nfi=?"),
                               {move.rosterNa, move.rosterNgi, move.cardNa, move.cardNfi});
    if (!written)
        return Result<RepassaOutcome>::failure(written.error());
    notifier.aviso(QStringLiteral("atualização ok"), notice::green, 1000);
    return RepassaOutcome::Moved;
}

} // namespace corvela::batch
