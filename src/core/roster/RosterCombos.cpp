/*
 * Supplies the roster screen's filter combos: the fixed list of combo fields, each field's
 * distinct values read from the table, and the condition list and caption built from the
 * operator's choices.
 */
#include "core/roster/RosterCombos.h"

#include "core/data/DataModule.h"
#include "core/roster/RosterSchema.h"

#include <QSqlQuery>

namespace corvela::roster {

QStringList comboFields()
{
    return {roster_field::unit.toString(), roster_field::grade.toString(),
            roster_field::classLetter.toString(), roster_field::className.toString(),
            roster_field::course.toString()};
}

Result<QStringList> comboValues(data::DataModule& module, const QString& table, const QString& field)
{
    // Only the fixed combo fields are named in the statement.
    if (!comboFields().contains(field))
        return Result<QStringList>::failure(QStringLiteral("campo não existe: ") + field.left(64));
    // The values come back sorted by the field itself, in the server's own order.
    auto values =
        module.exec(data::Role::Data, QStringLiteral("SELECT distinct ") + field + QStringLiteral(" FROM ") +
                                          table + QStringLiteral(" order by ") + field);
    if (!values)
        return Result<QStringList>::failure(values.error());
    // The empty first item is the "any" entry. Empty and null values read from the table are
    // dropped, so that entry stays the only empty one; for example, values '', 'A', 'B' give ['',
    // 'A', 'B'].
    QStringList items{QString()};
    while (values.value().next()) {
        const QString value = values.value().value(0).toString();
        if (!value.isEmpty())
            items << value;
    }
    return items;
}

ComboPhrase comboPhrase(const QList<FieldValue>& choices)
{
    ComboPhrase phrase;
    QStringList shown;
    for (const FieldValue& choice : choices) {
        // An empty choice means "any" for that combo and adds no condition.
        if (choice.value.isEmpty())
            continue;
        phrase.conditions.append(choice);
        // The caption is for display only, with values shown as typed; for example, two choices
        // give "<field>='A' and <field>='3'".
        shown << choice.field + QStringLiteral("='") + choice.value + u'\'';
    }
    phrase.caption = shown.join(QStringLiteral(" and "));
    return phrase;
}

} // namespace corvela::roster
