#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QList>
#include <QString>

namespace corvela {
class Notifier;
}

namespace corvela::project {
class SheetSet;
}

namespace corvela::rules {

inline const QString IncompleteAllocation =
    QStringLiteral("   Alocação incompleta, setores não localizados ");
inline const QString IncompleteAllocationButton = QStringLiteral("Verifique matérias");
inline const QString CompleteAllocation = QStringLiteral("Complete Alocação de folha.");

struct Reconstruction
{
    MemTable rules;
    // Some questions are unallocated or sit on sectors the subjects table does not know.
    bool incomplete = false;
};

// The rule sheet rebuilt from the allocations of all sheets: one leaf per sector and sheet, one
// item per subject (`subjects` is the full subjects table), the root over the subjects in
// automatic mode, and the essay rows when `essay` is on.
Reconstruction reconstruirRegra(const QList<MemTable>& allocations, const MemTable& subjects, bool essay,
                                bool automatic);
// Every sheet's allocation, lettered with its sheet. A sheet whose allocation cannot be read fails.
Result<QList<MemTable>> sheetAllocations(const project::SheetSet& sheets);
// The two messages of an incomplete allocation.
void notifyIncomplete(Notifier& notifier);

} // namespace corvela::rules
