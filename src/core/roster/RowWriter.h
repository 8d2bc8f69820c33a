#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QList>
#include <QVariant>

namespace corvela::data {
class DataModule;
}

namespace corvela::roster {

struct FieldChange
{
    int field; // column of the shown rows
    QVariant value;
};

// Roster tables have no key of their own (numbers may repeat until verified), so a shown row is
// found again by all of its values as it was read. The condition's values are added to bindings.
QString shownRowCondition(const MemTable& rows, int row, QVariantList& bindings);

// Writes that one row only.
Status writeShownRow(data::DataModule& module, const QString& table, const MemTable& rows, int row,
                     const QList<FieldChange>& changes);

} // namespace corvela::roster
