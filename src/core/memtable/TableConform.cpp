/*
 * Copies each stored row into the given layout, filling each layout column from the stored column
 * of that name and leaving unmatched ones null; values pass through setValue, so they take the
 * layout's types.
 */
#include "core/memtable/TableConform.h"

namespace corvela {

MemTable conformTo(MemTable layout, const MemTable& stored)
{
    QList<int> source;
    for (const FieldDef& field : layout.fields())
        source.append(stored.fieldIndex(field.name));
    layout.reserveRows(stored.rowCount());
    for (int row = 0; row < stored.rowCount(); ++row) {
        const int added = layout.appendRow();
        for (int field = 0; field < layout.fieldCount(); ++field)
            if (source.at(field) >= 0)
                layout.setValue(added, field, stored.value(row, source.at(field)));
    }
    return layout;
}

} // namespace corvela
