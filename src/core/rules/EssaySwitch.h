#pragma once

#include "core/memtable/MemTable.h"

namespace corvela {
class Notifier;
}

namespace corvela::rules {

// "Redação" of the rule editor: offers to remove the essay when the sheet has it, to include it
// otherwise. True when the sheet changed.
bool redacao(MemTable& rules, Notifier& notifier);

} // namespace corvela::rules
