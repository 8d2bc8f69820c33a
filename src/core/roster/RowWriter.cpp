/*
 * Updates one row of a roster table that has no key of its own, by matching every column of the
 * row as it was read into the MemTable. shownRowCondition builds the where clause and appends its
 * values to the caller's bindings. writeShownRow therefore binds the set values first, because the
 * set placeholders come before the where placeholders in the statement. The update stops after one
 * row, and no affected row is reported as a failure.
 */
#include "core/roster/RowWriter.h"

#include "core/data/DataModule.h"
#include "core/roster/RosterText.h"

#include <QSqlQuery>
#include <QStringList>

namespace corvela::roster {

// Each field adds one term, and the terms are joined with "and". A null field cannot use =?
// because SQL null equals nothing, so it is tested with is null instead.
QString shownRowCondition(const MemTable& rows, int row, QVariantList& bindings)
{
    QStringList matches;
    for (int field = 0; field < rows.fieldCount(); ++field) {
        const FieldDef& def = rows.fields().at(field);
        const QString name = quotedColumn(def.name);
        if (!rows.isNull(row, field)) {
            matches << name + QStringLiteral("=?");
            // Values are bound only for non-null fields, in field order, matching the placeholders
            // added in this loop.
            bindings << rows.value(row, field);
        } else if (def.type == FieldType::Text) {
            // The shown copy keeps an empty text as no value at all.
            matches << QStringLiteral("(") + name + QStringLiteral(" is null or ") + name +
                           QStringLiteral("='')");
        } else {
            matches << name + QStringLiteral(" is null");
        }
    }
    return matches.join(QStringLiteral(" and "));
}

Status writeShownRow(data::DataModule& module, const QString& table, const MemTable& rows, int row,
                     const QList<FieldChange>& changes)
{
    QStringList assignments;
    QVariantList bindings;
    for (const FieldChange& change : changes) {
        assignments << quotedColumn(rows.fields().at(change.field).name) + QStringLiteral("=?");
        bindings << change.value;
    }
    // The condition is built after the assignments have been bound, since it appends to the same
    // bindings list; in the other order, the where values would fill the set placeholders.
    const QString condition = shownRowCondition(rows, row, bindings);
    auto written = module.exec(data::Role::Data,
                               QStringLiteral("update ") + table + QStringLiteral(" set ") +
                                   assignments.join(QStringLiteral(", ")) + QStringLiteral(" where ") +
                                   condition + QStringLiteral(" limit 1"),
                               bindings);
    if (!written)
        return Status::failure(written.error());
    // Fewer than one affected row is reported as the record not being found.
    if (written.value().numRowsAffected() < 1)
        return Status::failure(QStringLiteral("registro não localizado"));
    return Status::success();
}

} // namespace corvela::roster
