/*
 * Deletes cards of a batch after the operator confirms through the installation's notifier. Each
 * public function asks first and returns false without touching the table on a refusal. run checks
 * the table name, executes the delete with the given where clause, and returns true once the
 * statement has run.
 */
#include "core/batch/ops/CardDeletion.h"

#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/SqlNames.h"
#include "core/notify/Notifier.h"

namespace corvela::batch {

namespace {

Result<bool> run(data::DataModule& module, const QString& batchTable, const QString& tail,
                 const QVariantList& bindings = {})
{
    auto table = data::tableName(batchTable);
    if (!table)
        return Result<bool>::failure(table.error());
    auto query =
        module.exec(data::Role::Data, QStringLiteral("delete from ") + table.value() + tail, bindings);
    if (!query)
        return Result<bool>::failure(query.error());
    return true;
}

} // namespace

Result<bool> apagaCartao(const InstallationContext& installation, const QString& batchTable,
                         const QString& na, const QString& nfi)
{
    data::DataModule& module = installation.module();
    Notifier& notifier = installation.notifier();
    if (!notifier.pergunta(QStringLiteral("apagar a  prova de ") + na + QStringLiteral(" ?")))
        return false;
    auto removed = run(module, batchTable, QStringLiteral(" where na=? and nfi=?"), {na, nfi});
    // The done notice appears only when the delete ran; a failure comes back as the error.
    if (removed)
        notifier.aviso({Notice::Done, QStringLiteral("Prova removida"), Notice::Glance});
    return removed;
}

Result<bool> zap(const InstallationContext& installation, const QString& batchTable)
{
    data::DataModule& module = installation.module();
    Notifier& notifier = installation.notifier();
    // Both questions must be answered yes, and the second is asked only after the first.
    if (!notifier.pergunta(QStringLiteral("Deseja apagar todo lote ") + batchTable) ||
        !notifier.pergunta(QStringLiteral("tem certeza?")))
        return false;
    return run(module, batchTable, {});
}

Result<bool> zapTyped(const InstallationContext& installation, const QString& batchTable,
                      const QString& typed)
{
    data::DataModule& module = installation.module();
    Notifier& notifier = installation.notifier();
    // Any text other than ZAP returns false without asking.
    if (typed.compare(QStringLiteral("ZAP"), Qt::CaseInsensitive) != 0 ||
        !notifier.pergunta(QStringLiteral("Deseja remover todos registros do lote?")))
        return false;
    return run(module, batchTable, {});
}

} // namespace corvela::batch
