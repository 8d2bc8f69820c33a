/*
 * Turns the roster screen's query, kept as parts, into SQL text plus bound values. setActivity,
 * setMarkedOnly and setOrder drop a typed statement directly; the other setters except setTyped do
 * so through structured. A typed statement therefore lasts only until the next switch or filter.
 * render gives a typed statement first priority, then a check clause, then builds the where clause
 * from m_where. The name, number and free modes leave out the activity and marked-only conditions.
 */
#include "core/roster/RosterQuery.h"

#include "core/roster/RosterText.h"

#include <algorithm>

namespace corvela::roster {

namespace {

QString activityClause(Activity activity)
{
    // A null activity counts as active; only "d" is inactive.
    return activity == Activity::Active ? QStringLiteral("(a<>'d' or a is null)") : QStringLiteral("a='d'");
}

// A typed % or _ means itself, not any text.
QString likeLiteral(QString text)
{
    // Backslashes are doubled first, otherwise the escapes added for % and _ would be doubled too:
    // "50%_a" becomes "50\%\_a".
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
}

void addConditions(const QList<FieldValue>& conditions, QString& where, QVariantList& bindings)
{
    for (const FieldValue& condition : conditions) {
        where += QStringLiteral(" and ") + quotedColumn(condition.field) + QStringLiteral("=?");
        bindings << condition.value;
    }
}

} // namespace

RosterQuery::RosterQuery(QString table) : m_table(std::move(table)) {}

bool RosterQuery::isFiltered() const
{
    // A typed statement counts as a filter; a change of activity or order alone does not.
    return m_typed || m_markedOnly || m_where != Where::Activity;
}

void RosterQuery::structured(Where where)
{
    m_where = where;
    m_typed.reset();
}

void RosterQuery::setActivity(Activity activity)
{
    m_activity = activity;
    m_typed.reset();
}

void RosterQuery::setMarkedOnly(bool on)
{
    m_markedOnly = on;
    m_typed.reset();
}

void RosterQuery::setOrder(bool byNumber, QStringList extraFields)
{
    m_orderByNumber = byNumber;
    m_extraOrder = std::move(extraFields);
    m_typed.reset();
}

void RosterQuery::addCell(const FieldValue& condition)
{
    // Cells accumulate while their fields differ: nome=A then gr=3 keeps both, but a second gr, in
    // any case, leaves only the new condition.
    const bool repeated = std::any_of(m_cells.cbegin(), m_cells.cend(), [&](const FieldValue& held) {
        return held.field.compare(condition.field, Qt::CaseInsensitive) == 0;
    });
    if (repeated)
        m_cells.clear();
    m_cells.append(condition);
    structured(Where::Cells);
}

void RosterQuery::setPhrase(QList<FieldValue> conditions)
{
    m_phrase = std::move(conditions);
    // An empty phrase falls back to the activity filter.
    structured(m_phrase.isEmpty() ? Where::Activity : Where::Phrase);
}

void RosterQuery::setSearch(const QString& text)
{
    // simplified trims and collapses spaces, so the split below never yields empty words.
    const QString simple = withoutQuotes(text.simplified());
    if (simple.isEmpty()) {
        m_words.clear();
        structured(Where::Activity);
        return;
    }
    if (simple.front().isDigit()) {
        m_words = {simple};
        structured(Where::NumberSearch);
        return;
    }
    // Each word must occur somewhere in the name: "ana silva" gives nome like %ana% and nome like
    // %silva%.
    m_words = simple.split(u' ');
    structured(Where::NameSearch);
}

void RosterQuery::setFreeCondition(const QString& condition)
{
    m_free = condition;
    structured(Where::Free);
}

void RosterQuery::setCheck(const QString& clause, const QVariantList& bindings)
{
    m_check = clause;
    m_checkBindings = bindings;
    structured(Where::Check);
}

void RosterQuery::setTyped(const QString& sql)
{
    m_typed = sql;
}

void RosterQuery::clearFilters()
{
    m_cells.clear();
    m_phrase.clear();
    m_words.clear();
    m_free.clear();
    m_markedOnly = false;
    // Activity, order, extra order fields and the check clause survive clearing.
    structured(Where::Activity);
}

QString RosterQuery::orderClause() const
{
    const QString key = m_orderByNumber ? QStringLiteral("na") : QStringLiteral("nome");
    QStringList fields;
    for (const QString& field : m_extraOrder)
        fields << quotedColumn(field);
    // The extra fields sort first and the key last: "gr, sl" ordered by name gives `gr`, `sl`,
    // nome.
    fields << key;
    return fields.join(QStringLiteral(", "));
}

RosterSql RosterQuery::render() const
{
    if (m_typed)
        return {*m_typed, {}};
    // The check clause brings its own " where ", so none is added here, and the activity filter
    // does not apply.
    if (m_where == Where::Check)
        return {QStringLiteral("select * from ") + m_table + m_check + QStringLiteral(" order by ") +
                    orderClause(),
                m_checkBindings};
    RosterSql sql{QStringLiteral("select * from ") + m_table + QStringLiteral(" where "), {}};
    switch (m_where) {
    case Where::NameSearch: {
        QStringList likes;
        for (const QString& word : m_words) {
            likes << QStringLiteral("nome like ?");
            sql.bindings << u'%' + likeLiteral(word) + u'%';
        }
        sql.text += likes.join(QStringLiteral(" and "));
        break;
    }
    case Where::NumberSearch:
        sql.text += QStringLiteral("na like ?");
        // Only the start of the number is matched: "12" binds "12%".
        sql.bindings << likeLiteral(m_words.value(0)) + u'%';
        break;
    case Where::Free:
        sql.text += m_free;
        break;
    case Where::Check:
        break;
    case Where::Activity:
    case Where::Cells:
    case Where::Phrase:
        sql.text += activityClause(m_activity);
        // Marked-only becomes a bound m = 'X' condition, placed after the activity clause and
        // before any cells or phrase.
        if (m_markedOnly)
            addConditions({{QStringLiteral("m"), QStringLiteral("X")}}, sql.text, sql.bindings);
        if (m_where == Where::Cells)
            addConditions(m_cells, sql.text, sql.bindings);
        else if (m_where == Where::Phrase)
            addConditions(m_phrase, sql.text, sql.bindings);
        break;
    }
    sql.text += QStringLiteral(" order by ") + orderClause();
    return sql;
}

} // namespace corvela::roster
