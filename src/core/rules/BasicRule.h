#pragma once

#include "core/memtable/MemTable.h"

#include <QList>
#include <QStringList>

namespace corvela::project {
class SheetSet;
}

namespace corvela::rules {

// The basic rule sheet: the root over one leaf per sheet, each leaf holding all its questions.
// questionCounts[i] is the question count of sheet i + 1.
MemTable basicRuleSheet(const QList<int>& questionCounts);
MemTable basicRuleSheet(const project::SheetSet& sheets);

// The lines of the basic summary panel: per rule row its title, its members and a blank line.
QStringList basicSummary(const MemTable& rules);

} // namespace corvela::rules
