/*
 * Finds the first row whose number or name starts with the typed text, ignoring case, with
 * apostrophes turned into accents as stored values have them.
 */
#include "core/roster/RosterLocate.h"

#include "core/roster/RosterSchema.h"
#include "core/roster/RosterText.h"

namespace corvela::roster {

int locateRow(const MemTable& rows, const QString& text)
{
    const QString wanted = withoutQuotes(text.trimmed());
    if (wanted.isEmpty())
        return -1;
    // A leading digit picks the number column, so "12" finds "123". Any other text picks the name
    // column.
    const int field = rows.fieldIndex(wanted.front().isDigit() ? roster_field::number : roster_field::name);
    if (field < 0)
        return -1;
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.value(row, field).toString().startsWith(wanted, Qt::CaseInsensitive))
            return row;
    return -1;
}

} // namespace corvela::roster
