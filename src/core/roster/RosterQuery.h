#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace corvela::roster {

// One condition field = value; the field is a real column, the value is bound.
struct FieldValue
{
    QString field;
    QString value;

    friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

enum class Activity
{
    Active,   // "ativos"
    Inactive, // "inativos"
};

struct RosterSql
{
    QString text;
    QVariantList bindings;
};

// What the roster screen shows, kept as its parts rather than as text so that every value stays
// bound and each switch can be changed on its own. Field names given here must already be real
// columns of the table (the view checks them); only the free condition and the typed statement
// are operator SQL, and they are the technician's tools.
class RosterQuery
{
public:
    enum class Where
    {
        Activity,     // the activity filter alone
        Cells,        // the accumulated cell filter
        Phrase,       // the combos' conditions
        NameSearch,   // every word inside the name; ignores the activity filter
        NumberSearch, // numbers starting with the text; ignores the activity filter
        Free,         // " where " + the technician's condition
        Check,        // the rows a roster check found: its own where clause, values bound
    };

    explicit RosterQuery(QString table = {});

    const QString& table() const { return m_table; }
    Where where() const { return m_where; }
    Activity activity() const { return m_activity; }
    bool markedOnly() const { return m_markedOnly; }
    bool orderByNumber() const { return m_orderByNumber; }
    const QStringList& extraOrder() const { return m_extraOrder; }
    const QList<FieldValue>& cells() const { return m_cells; }
    // Whether anything beyond the activity filter narrows the rows (lights the clear-filter button).
    bool isFiltered() const;

    void setActivity(Activity activity);
    void setMarkedOnly(bool on);
    void setOrder(bool byNumber, QStringList extraFields);
    // Adds field = value to the accumulated filter; a field already in it starts the filter over.
    void addCell(const FieldValue& condition);
    void setPhrase(QList<FieldValue> conditions);
    // Enter in the search field: words of a name, or the start of a number when the text starts with
    // a digit; an empty text is the activity filter again.
    void setSearch(const QString& text);
    void setFreeCondition(const QString& condition);
    // `clause` is built by the checks (" where ..."), never typed by the operator.
    void setCheck(const QString& clause, const QVariantList& bindings);
    // The SQL box's "sql:": the statement as typed, until a switch or filter replaces it.
    void setTyped(const QString& sql);
    void clearFilters();

    QString orderClause() const;
    RosterSql render() const;

private:
    void structured(Where where);

    QString m_table;
    Where m_where = Where::Activity;
    Activity m_activity = Activity::Active;
    bool m_markedOnly = false;
    bool m_orderByNumber = false;
    QStringList m_extraOrder;
    QList<FieldValue> m_cells;
    QList<FieldValue> m_phrase;
    QStringList m_words;
    QString m_free;
    QString m_check;
    QVariantList m_checkBindings;
    std::optional<QString> m_typed;
};

} // namespace corvela::roster
