#pragma once

#include "core/memtable/MemTable.h"

namespace corvela {

// The rows of a stored table in the given layout: columns matched by name, the ones the stored
// table lacks left empty, so tables written by older layouts or other systems read safely.
MemTable conformTo(MemTable layout, const MemTable& stored);

} // namespace corvela
