/*
 * Creates, upgrades, checks and queries a project's batch table through the installation's data
 * module, and reports problems through its notifier. abreLote is the entry point. It resolves the
 * table name and creates the table when it is absent. It then upgrades it: booklet maps, the na
 * index, the ngi column and the essay columns. Last, it checks that no answer column is narrower
 * than its sheet's key. contaLote counts cards, and verificaNaLote tells whether a student number
 * can still be used.
 */
#include "core/batch/BatchStore.h"

#include "core/batch/BatchSchema.h"
#include "core/batch/CardMaps.h"
#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/TableColumns.h"
#include "core/data/TableIndex.h"
#include "core/notify/Notifier.h"
#include "core/project/CatalogueBatchCheck.h"
#include "core/project/ProjectNames.h"

namespace corvela::batch {

BatchStore::BatchStore(const InstallationContext& installation)
    : m_installation(installation), m_module(installation.module()), m_notifier(installation.notifier())
{
}

// Only success matters to callers of run, so the query result is dropped.
Status BatchStore::run(const QString& sql, const QVariantList& bindings)
{
    auto query = m_module.exec(data::Role::Data, sql, bindings);
    return query ? Status::success() : Status::failure(query.error());
}

Status BatchStore::criaLote(const BatchLayout& layout)
{
    auto table = batchTable(layout.reference);
    if (!table)
        return Status::failure(table.error());
    auto exists = m_module.tableExists(data::Role::Data, table.value());
    if (!exists)
        return Status::failure(exists.error());
    // An existing table is left as it is here; upgrade and checkStructure deal with its contents
    // and widths.
    if (exists.value())
        return Status::success();
    return run(createStatement(table.value(), layout));
}

Result<QSet<QString>> BatchStore::columns(const QString& table)
{
    auto columns = data::tableColumns(m_module, data::Role::Data, table);
    if (!columns)
        return Result<QSet<QString>>::failure(columns.error());
    QSet<QString> names;
    for (const data::TableColumn& column : columns.value())
        names.insert(column.name);
    return names;
}

Status BatchStore::upgrade(const QString& table, const BatchLayout& layout)
{
    // Cards of older versions may lack a booklet map or carry a short one; the writers index it
    // by sheet position, so it is made whole first.
    Status repaired = run(QStringLiteral("update ") + table +
                              QStringLiteral(" set cad=? where (cad is null) or (length(cad)<10)"),
                          {emptyBookletMap()});
    if (!repaired)
        return repaired;
    // Cards are found by student: tables of older versions get the index here.
    if (Status indexed =
            data::ensureIndex(m_module, data::Role::Data, table, QStringLiteral("na"), QStringLiteral("na"));
        !indexed)
        return indexed;
    auto present = columns(table);
    if (!present)
        return Status::failure(present.error());
    // A missing ngi column is added and then filled for every card. For example, client code "AB"
    // and na "123" give "AB123".
    if (!present.value().contains(QStringLiteral("ngi"))) {
        Status added = run(QStringLiteral("alter table ") + table + QStringLiteral(" add ngi varchar(15)"));
        if (!added)
            return added;
        Status filled = run(QStringLiteral("update ") + table + QStringLiteral(" set ngi=concat(?,na)"),
                            {layout.clientCode});
        if (!filled)
            return filled;
    }
    if (!layout.essay)
        return Status::success();
    const std::pair<const char*, const char*> essayColumns[] = {{"redacao", "varchar(10)"}, {"chkr", "int"}};
    // Each essay column is added only if absent, and each addition raises its own notice, so two
    // missing columns give two notices.
    for (const auto& [name, type] : essayColumns) {
        if (present.value().contains(QLatin1String(name)))
            continue;
        Status added = run(QStringLiteral("alter table ") + table + QStringLiteral(" add ") +
                           QLatin1String(name) + u' ' + QLatin1String(type));
        if (!added)
            return added;
        m_notifier.aviso({Notice::Change, QStringLiteral("criou campos para redação"), Notice::ShortRead});
    }
    return Status::success();
}

Status BatchStore::checkStructure(const BatchLayout& layout)
{
    QList<project::BatchSheet> required;
    for (const project::BatchSheet& sheet : layout.sheets)
        required.append({sheet.index, qMax(1, sheet.keyLength)});
    project::CatalogueBatchCheck check(m_installation);
    auto states = check.state(layout.projectName, layout.reference, required);
    if (!states)
        return Status::failure(states.error());
    for (const project::BatchColumnState& state : states.value()) {
        // The first column narrower than its key stops the open with a modal warning and a
        // failure.
        if (state.width < state.keyLength) {
            const QString message = QStringLiteral("houve modificação estrutural  do lote");
            m_notifier.avisoModal(message, QStringLiteral("restruturar projeto"));
            return Status::failure(message);
        }
    }
    return Status::success();
}

Status BatchStore::abreLote(const BatchLayout& layout, int sheet)
{
    auto table = batchTable(layout.reference);
    if (!table)
        return Status::failure(table.error());
    // A freshly created table also goes through upgrade; upgrade runs only when creation
    // succeeded.
    Status ready = criaLote(layout);
    if (ready)
        ready = upgrade(table.value(), layout);
    // The sheet number is used only to name the sheet in the error notice.
    if (!ready) {
        m_notifier.avisoModal(QStringLiteral("NÃO ATIVA LOTE ") + table.value(), QStringLiteral("atenção"));
        m_notifier.aviso({Notice::Error,
                          QStringLiteral("não abre lote.") + project::sheetName(layout.projectName, sheet),
                          Notice::Stay});
        return ready;
    }
    return checkStructure(layout);
}

Result<int> BatchStore::contaLote(const BatchLayout& layout)
{
    auto table = batchTable(layout.reference);
    if (!table)
        return Result<int>::failure(table.error());
    auto query = m_module.exec(data::Role::Data, QStringLiteral("select count(*) from ") + table.value());
    if (!query)
        return Result<int>::failure(query.error());
    if (!query.value().next())
        return Result<int>::failure(QStringLiteral("sem contagem: ") + table.value());
    return query.value().value(0).toInt();
}

Result<QString> BatchStore::verificaNaLote(const BatchLayout& layout, const QString& na, int digitCount)
{
    // The result's value is text: "k" when na is free, otherwise a message. For example, 6 digits
    // expected and "12345" gives "12345  número digitos erro" without querying. Failures are kept
    // for table or database errors.
    if (na.size() != digitCount)
        return na + QStringLiteral("  número digitos erro");
    auto table = batchTable(layout.reference);
    if (!table)
        return Result<QString>::failure(table.error());
    auto query = m_module.exec(
        data::Role::Data,
        QStringLiteral("select count(na) from ") + table.value() + QStringLiteral(" where na=?"), {na});
    if (!query)
        return Result<QString>::failure(query.error());
    if (!query.value().next())
        return Result<QString>::failure(QStringLiteral("sem contagem: ") + table.value());
    return query.value().value(0).toInt() > 0 ? na + QStringLiteral("  já existe no lote")
                                              : QStringLiteral("k");
}

} // namespace corvela::batch
