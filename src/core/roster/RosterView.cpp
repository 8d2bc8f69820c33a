/*
 * Holds the roster screen's rows and the query that produced them. Each operation copies the
 * current query, changes the copy and hands it to apply. apply runs the copy and keeps it and its
 * rows only on success. On failure it shows a notice and returns that notice's text as the error,
 * leaving m_query and m_rows as they were. Field names from the operator are mapped to the table's
 * own spelling through column before they reach the query.
 */
#include "core/roster/RosterView.h"

#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/data/TableFile.h"
#include "core/notify/Notifier.h"

#include <QSqlQuery>

namespace corvela::roster {

namespace {

const QString filterError = QStringLiteral("filtro ERRO...");
const QString orderError = QStringLiteral("ordernador extra esta com erro!!!");

} // namespace

RosterView::RosterView(const InstallationContext& installation)
    : m_module(installation.module()), m_notifier(installation.notifier())
{
}

// Shows the notice and returns its text, so a caller notifies and fails in one step.
QString RosterView::refuse(const Notice& notice)
{
    m_notifier.aviso(notice);
    return notice.text;
}

QString RosterView::column(const QString& field) const
{
    // Matching ignores case and surrounding spaces; an empty result means the table has no such
    // column.
    for (const QString& name : m_columns)
        if (name.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

Status RosterView::abre(const QString& table, QStringList columns)
{
    m_columns = std::move(columns);
    RosterQuery opened(table);
    // A default query: active rows, ordered by name, no filter.
    auto rows = run(opened);
    if (!rows)
        return Status::failure(refuse({Notice::Error, rows.error(), Notice::LongRead}));
    m_query = opened;
    m_rows = std::move(rows).value();
    return Status::success();
}

Result<MemTable> RosterView::run(const RosterQuery& query)
{
    const RosterSql sql = query.render();
    auto answer = m_module.exec(data::Role::Data, sql.text, sql.bindings);
    if (!answer)
        return Result<MemTable>::failure(answer.error());
    return data::tableOfQuery(answer.value());
}

Status RosterView::apply(const RosterQuery& next, Failure failure, bool refuseEmpty)
{
    auto rows = run(next);
    if (!rows) {
        // Filter and order failures have their own messages, and the order kind also sounds an
        // attention cue. A typed statement gets the plain "sql erro".
        switch (failure) {
        case Failure::Filter:
            return Status::failure(refuse({Notice::Error, filterError, Notice::ShortRead}));
        case Failure::Order:
            m_notifier.cue(Notice::Attention);
            return Status::failure(refuse({Notice::Error, orderError, Notice::ShortRead}));
        case Failure::Typed:
            break;
        }
        return Status::failure(refuse({Notice::Error, QStringLiteral("sql erro"), Notice::ShortRead}));
    }
    // An empty result is refused only when asked for, so the rows shown before stay on screen.
    if (refuseEmpty && rows.value().isEmpty())
        return Status::failure(
            refuse({Notice::Note, QStringLiteral("filtro não retorna registros"), Notice::Glance}));
    m_query = next;
    m_rows = std::move(rows).value();
    return Status::success();
}

Result<QString> RosterView::countLabel()
{
    auto total =
        m_module.exec(data::Role::Data, QStringLiteral("select count(na) as total  from ") + table());
    if (!total)
        return Result<QString>::failure(total.error());
    // When the count returns no row, it reads as zero.
    const int all = total.value().next() ? total.value().value(0).toInt() : 0;
    return QString::number(contaCada()) + QStringLiteral(" / ") + QString::number(all);
}

Status RosterView::toggleActivity()
{
    if (m_query.markedOnly())
        return Status::failure(refuse({Notice::Note, QStringLiteral("desligue marcados"), Notice::Glance}));
    RosterQuery next = m_query;
    next.setActivity(m_query.activity() == Activity::Active ? Activity::Inactive : Activity::Active);
    return apply(next, Failure::Filter);
}

Status RosterView::setMarkedOnly(bool on)
{
    RosterQuery next = m_query;
    next.setMarkedOnly(on);
    // Only switching on refuses an empty result, so switching off applies whenever the query runs.
    return apply(next, Failure::Filter, on);
}

Status RosterView::toggleOrder()
{
    RosterQuery next = m_query;
    // The extra order fields are kept when the key flips.
    next.setOrder(!m_query.orderByNumber(), m_query.extraOrder());
    return apply(next, Failure::Order);
}

Status RosterView::setExtraOrder(const QString& typed)
{
    QStringList fields;
    // Blank parts are skipped: "gr, ,sl" gives gr and sl. One unknown name refuses the whole list
    // before any query runs, and with no parts left the extra order is removed.
    for (const QString& part : typed.split(u',', Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        const QString name = column(part);
        if (name.isEmpty()) {
            m_notifier.cue(Notice::Attention);
            return Status::failure(refuse({Notice::Error, orderError, Notice::ShortRead}));
        }
        fields << name;
    }
    RosterQuery next = m_query;
    next.setOrder(m_query.orderByNumber(), fields);
    return apply(next, Failure::Order);
}

Status RosterView::montaFiltro(const QString& field, const QString& value)
{
    const QString name = column(field);
    if (name.isEmpty())
        return Status::failure(refuse({Notice::Error, filterError, Notice::ShortRead}));
    RosterQuery next = m_query;
    next.addCell({name, value});
    // Refusing empty results undoes a cell filter that finds nothing.
    return apply(next, Failure::Filter, true);
}

Status RosterView::montaFiltroFrase(const QList<FieldValue>& conditions)
{
    QList<FieldValue> checked;
    // The first unknown field refuses all the conditions.
    for (const FieldValue& condition : conditions) {
        const QString name = column(condition.field);
        if (name.isEmpty())
            return Status::failure(refuse({Notice::Error, filterError, Notice::ShortRead}));
        checked.append({name, condition.value});
    }
    RosterQuery next = m_query;
    next.setPhrase(checked);
    return apply(next, Failure::Filter);
}

Status RosterView::filtroLike(const QString& text)
{
    RosterQuery next = m_query;
    next.setSearch(text);
    return apply(next, Failure::Filter);
}

Status RosterView::filtroLivre(const QString& condition)
{
    // A blank condition does the same as clearing the filters.
    if (condition.trimmed().isEmpty())
        return clearFilters();
    RosterQuery next = m_query;
    next.setFreeCondition(condition);
    return apply(next, Failure::Filter);
}

Status RosterView::showCheckRows(const QString& clause, const QVariantList& bindings)
{
    RosterQuery next = m_query;
    next.setCheck(clause, bindings);
    return apply(next, Failure::Filter);
}

Status RosterView::sql(const QString& statement)
{
    RosterQuery next = m_query;
    next.setTyped(statement);
    return apply(next, Failure::Typed);
}

Status RosterView::clearFilters()
{
    RosterQuery next = m_query;
    next.clearFilters();
    return apply(next, Failure::Filter);
}

Status RosterView::refresh()
{
    // While filtered, refresh clears instead of reading again, and shows no "Refresh realizado".
    if (m_query.isFiltered())
        return clearFilters();
    const Status read = reload();
    if (read)
        m_notifier.aviso({Notice::Done, QStringLiteral("Refresh realizado"), Notice::Glance});
    return read;
}

Status RosterView::reload()
{
    // Runs the same query again and accepts an empty result.
    return apply(m_query, Failure::Filter);
}

Result<MemTable> RosterView::snapshot()
{
    // Reads the table again without changing the shown rows or the query.
    return run(m_query);
}

} // namespace corvela::roster
