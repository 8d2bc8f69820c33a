#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QByteArray>
#include <QChar>

#include <optional>

namespace corvela {
class Notifier;
}

namespace corvela::project {
class SheetSet;
}

namespace corvela::rules {

enum class AllocationPurpose
{
    Load,
    Clear, // "limpa": start from an empty allocation whatever is stored
};

// A question number with leading zeros to three digits (`N`, the sorting form).
QString paddedQuestion(int question);

// The stored form (a memory table image, not packed); an empty image is an empty allocation.
QByteArray allocationImage(const MemTable& allocation);
Result<MemTable> readAllocation(QByteArrayView image);

// The allocation stored for sheet number `sheet`, as it is.
Result<MemTable> storedAllocation(const project::SheetSet& sheets, int sheet);

// Every row lettered with the sheet, and exactly `questions` rows: missing questions appended
// unallocated, rows beyond the count cut. True when the row count changed.
bool fitAllocation(MemTable& allocation, QChar sheet, int questions);

// The allocation of a sheet of the open project, built, fitted to the sheet's question count and
// stored back into the sheet table when it was empty or its size changed.
Result<MemTable> carregaAloca(project::SheetSet& sheets, AllocationPurpose purpose, QChar sheet);
// "Grava" of the allocation screen: the table goes into the sheet table.
void gravaAloca(project::SheetSet& sheets, QChar sheet, const MemTable& allocation);
// "limpa tudo": after the operator's yes, the sheet's allocation rebuilt empty and stored. Gives
// the new allocation, or nothing when the operator declined or the sheet does not exist.
std::optional<MemTable> limpaTudo(project::SheetSet& sheets, QChar sheet, Notifier& notifier);

} // namespace corvela::rules
