/*
 * Builds a small project for database tests. The constructor fills one catalogue row with
 * defaults, the chainable setters replace or add columns in that row and collect roster students,
 * and build() writes it all out. It inserts the row into the project catalogue and, when a roster
 * table was named, recreates that table and inserts the students into it. The row keeps one column
 * per name in insertion order, so a later setter overwrites a column rather than duplicating it.
 */
#include "support/SmallProject.h"

#include "core/roster/RosterSchema.h"
#include "support/DatabaseTestCase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace corvela::test {

// The default reference joins name and id, so "demo" with id 7 gives projr "demo_7".
SmallProject::SmallProject(QString name, int id) : m_name(std::move(name))
{
    set(QStringLiteral("id"), id);
    set(QStringLiteral("atv"), QStringLiteral("A"));
    set(QStringLiteral("cod"), QStringLiteral("00001"));
    set(QStringLiteral("proj"), m_name);
    set(QStringLiteral("projr"), m_name + u'_' + QString::number(id));
    set(QStringLiteral("fls"), QStringLiteral("1"));
    set(QStringLiteral("pontos"), 0);
}

SmallProject& SmallProject::reference(const QString& projr)
{
    set(QStringLiteral("projr"), projr);
    return *this;
}

SmallProject& SmallProject::client(const QString& code)
{
    set(QStringLiteral("cod"), code);
    return *this;
}

SmallProject& SmallProject::sheets(int count)
{
    // The catalogue keeps the number of sheets as text.
    set(QStringLiteral("fls"), QString::number(count));
    return *this;
}

SmallProject& SmallProject::points(int points)
{
    set(QStringLiteral("pontos"), points);
    return *this;
}

SmallProject& SmallProject::column(const QString& name, const QVariant& value)
{
    set(name, value);
    return *this;
}

SmallProject& SmallProject::roster(const QString& table)
{
    m_roster = table;
    return *this;
}

SmallProject& SmallProject::student(const QString& name, const QString& number, const QVariantMap& more)
{
    // The extra columns come after nome and na in the map's key order, and are appended rather
    // than merged with them.
    QList<Column> row{{QStringLiteral("nome"), name}, {QStringLiteral("na"), number}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row.append({it.key(), it.value()});
    m_students.append(row);
    return *this;
}

QString SmallProject::projr() const
{
    const auto it =
        std::find_if(m_row.cbegin(), m_row.cend(), [](const Column& c) { return c.name == u"projr"; });
    // The constructor sets projr and set() never removes a column, so the search always finds it.
    return it->value.toString();
}

Status SmallProject::build(const DatabaseTestCase& db) const
{
    // The catalogue row goes in first; if it fails, the roster is never touched.
    if (Status row = insert(db, QStringLiteral("wwwKelumprojeto"), m_row); !row)
        return row;
    if (m_roster.isEmpty())
        return Status::success();
    // The table is dropped and created afresh, so each build starts from an empty roster in the
    // current layout; failure of either statement is reported as "no roster" with the table name.
    if (!db.run(QStringLiteral("DROP TABLE IF EXISTS ") + m_roster) || !db.createRoster(m_roster))
        return Status::failure(QStringLiteral("no roster ") + m_roster);
    for (const QList<Column>& student : m_students)
        if (Status row = insert(db, m_roster, student); !row)
            return row;
    return Status::success();
}

void SmallProject::set(const QString& name, const QVariant& value)
{
    // An exact-name linear search; an existing column keeps its position and only its value
    // changes.
    const auto it =
        std::find_if(m_row.begin(), m_row.end(), [&name](const Column& c) { return c.name == name; });
    if (it != m_row.end())
        it->value = value;
    else
        m_row.append({name, value});
}

Status SmallProject::insert(const DatabaseTestCase& db, const QString& table, const QList<Column>& row)
{
    QStringList names;
    for (const Column& column : row)
        names << column.name;
    QSqlQuery query(db.root());
    // Table and column names are spliced into the text while values go through positional
    // placeholders bound in the same order. Two columns give "INSERT INTO t (nome,na) VALUES
    // (?,?)".
    query.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')));
    for (const Column& column : row)
        query.addBindValue(column.value);
    if (!query.exec())
        return Status::failure(table + QStringLiteral(": ") + query.lastError().text());
    return Status::success();
}

} // namespace corvela::test
