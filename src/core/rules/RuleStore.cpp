/*
 * Reads and writes a project's rule sheet in the catalogue table, found by its reference name in
 * `projr`. Opening a rule unpacks the `regra` blob with the project key, conforms it to the
 * current layout and makes sure the root comes first. Every store orders the rows and packs them
 * with that same key. Failures become short error notices through reported(), which also turns a
 * Status into the bool that callers return. Rebuilding asks the operator, rebuilds from the sheet
 * allocations, stores the result and then empties the correction file.
 */
#include "core/rules/RuleStore.h"

#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/memtable/TablePacking.h"
#include "core/notify/Notifier.h"
#include "core/project/CatalogueRow.h"
#include "core/rules/BasicRule.h"
#include "core/rules/RuleFields.h"
#include "core/rules/RulePoints.h"
#include "core/rules/RuleReconstruction.h"
#include "core/rules/RuleSheet.h"

#include <QFile>
#include <QSqlQuery>

namespace corvela::rules {

namespace {

// The catalogue table's name comes from a Latin-1 constant, so it is converted on each use.
QString catalogue()
{
    return QString::fromLatin1(project::CatalogueTable);
}

} // namespace

RuleStore::RuleStore(const InstallationContext& installation)
    : m_module(installation.module()), m_notifier(installation.notifier()),
      m_projectKey(installation.projectKey())
{
}

// Gives the query's error as a failure and shows no notice; callers decide whether to report it.
Status RuleStore::write(const QString& sql, const QVariantList& bindings)
{
    auto query = m_module.exec(data::Role::Data, sql, bindings);
    return query ? Status::success() : Status::failure(query.error());
}

// Shows a short error notice only for a failed status, then gives whether it succeeded.
bool RuleStore::reported(const Status& status)
{
    if (!status)
        m_notifier.aviso({Notice::Error, status.error(), Notice::ShortRead});
    return status.ok();
}

std::optional<StoredRule> RuleStore::abreRegra(const QString& reference)
{
    auto query = m_module.exec(data::Role::Data,
                               QStringLiteral("select id,cod,proj,projr,regra,pontos from ") + catalogue() +
                                   QStringLiteral(" where projr = ?"),
                               {reference});
    if (!query) {
        m_notifier.aviso({Notice::Error, query.error(), Notice::ShortRead});
        return std::nullopt;
    }
    QSqlQuery& q = query.value();
    if (!q.next()) {
        m_notifier.aviso({Notice::Error, QStringLiteral("não localiza projeto"), Notice::ShortRead});
        return std::nullopt;
    }
    StoredRule stored;
    // Columns are read by their place in the select list: 5 is `pontos` and 4 is `regra`.
    stored.points = q.value(5).toInt();
    QByteArray blob = q.value(4).toByteArray();
    // A project with no stored rule gets a root-only sheet, written back at once so the next open
    // finds it stored; if that write fails, nothing is returned.
    if (blob.isEmpty()) {
        stored.rules = newRuleSheet();
        if (!reported(gravaRegra(reference, stored.rules)))
            return std::nullopt;
        return stored;
    }
    MemTable table;
    // No notice is raised here on failure; compressMem is given the notifier itself.
    if (!compressMem(PackMode::Decompress, m_projectKey, blob, table, m_notifier))
        return std::nullopt;
    stored.rules = conformRules(table);
    // When row 0 is not the root, every "GER" row is deleted, scanning from the end so deletions
    // do not shift rows still to visit, and then one fresh root is appended. This sheet is only
    // returned, not stored.
    if (stored.rules.isEmpty() || stored.rules.text(0, rule_field::code) != RootCode) {
        for (int row = stored.rules.rowCount() - 1; row >= 0; --row)
            if (stored.rules.text(row, rule_field::code) == RootCode)
                stored.rules.removeRow(row);
        appendRoot(stored.rules);
    }
    return stored;
}

Status RuleStore::gravaRegra(const QString& reference, MemTable rules)
{
    // The rules are taken by value, so ordering them leaves the caller's table as it was.
    orderRules(rules);
    return write(QStringLiteral("update ") + catalogue() + QStringLiteral(" set regra = ? where projr = ?"),
                 {packTable(rules, m_projectKey), reference});
}

Status RuleStore::gravaRegraEPontos(const QString& reference, MemTable rules, int points)
{
    orderRules(rules);
    // A single update statement changes the rule and the points together.
    return write(QStringLiteral("update ") + catalogue() +
                     QStringLiteral(" set regra = ?, pontos = ? where projr = ?"),
                 {packTable(rules, m_projectKey), points, reference});
}

bool RuleStore::salvaRegraBasico(const QString& reference, const project::SheetSet& sheets)
{
    return reported(gravaRegra(reference, basicRuleSheet(sheets)));
}

std::optional<int> RuleStore::gravaEditor(const QString& reference, const QString& projectName,
                                          MemTable& copy)
{
    // The editor's copy is cleaned in place, so the caller also loses the invalid rows, and the
    // points are counted from the cleaned rows.
    dropInvalidLevels(copy);
    const int points = calculaPontos(copy);
    // This waiting notice lasts until the done notice replaces it, or the error notice from
    // reported() does.
    m_notifier.aviso({Notice::Waiting,
                      QStringLiteral("salvando ESPERE... ") + projectName + QStringLiteral("seg  SALVA"),
                      Notice::UntilReplaced});
    if (!reported(gravaRegraEPontos(reference, copy, points)))
        return std::nullopt;
    m_notifier.aviso({Notice::Done, QStringLiteral("regra:") + projectName + QStringLiteral("     SALVA"),
                      Notice::Moment});
    return points;
}

bool RuleStore::bmakeRegra(const QString& reference, const project::SheetSet& sheets,
                           const MemTable& subjects, bool essay, bool automatic, const QString& projectFolder)
{
    // Confirmation comes before any work, so a "no" returns false with nothing changed.
    if (!m_notifier.pergunta(
            QStringLiteral("Atenção, este procedimento apagará a regra atual\ndeseja continuar?")))
        return false;
    auto allocations = sheetAllocations(sheets);
    if (!allocations) {
        m_notifier.aviso({Notice::Error, allocations.error(), Notice::ShortRead});
        return false;
    }
    const Reconstruction rebuilt = reconstruirRegra(allocations.value(), subjects, essay, automatic);
    // An incomplete rebuild is still stored; the operator only gets a notice about it.
    if (rebuilt.incomplete)
        notifyIncomplete(m_notifier);
    if (!reported(gravaRegra(reference, rebuilt.rules)))
        return false;
    // A failure to empty the correction file is reported, but the result stays true because the
    // rule itself was stored.
    reported(esvaziaCorrecao(projectFolder, reference));
    return true;
}

Status esvaziaCorrecao(const QString& projectFolder, const QString& reference)
{
    // The path is plain concatenation, so projectFolder has to end with a path separator.
    QFile file(projectFolder + reference + QStringLiteral(".corr"));
    if (!file.exists())
        return Status::success();
    // Opening with Truncate cuts the file to zero bytes; QFile closes it when it goes out of
    // scope.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Status::failure(QStringLiteral("não esvazia ") + file.fileName());
    return Status::success();
}

} // namespace corvela::rules
