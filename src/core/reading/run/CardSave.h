#pragma once

#include "core/batch/CardWriter.h"
#include "core/common/Result.h"
#include "core/reading/pipeline/SheetReader.h"

namespace corvela::reading {

// The sheet the reading module was opened for. Its letter and batch column follow from the index
// and the project, which the card writer knows.
struct ModuleSheet
{
    int index = 1; // 1..10
    int questionCount = 0;
    bool essay = false;
    bool bookletCheck = true; // ck_caderno: off, every card is saved with booklet 0
};

// The card a read sheet makes: its answers (or the points of an essay sheet), its booklet and its
// student. The reading module keeps the card's ngi, so the entry is not a manual one.
batch::CardEntry cardEntry(const SheetReading& reading, const ModuleSheet& sheet);

// Saves a read sheet into its student's card and, once written, adds the number to the batch's
// numbers so that a later sheet with the same number is known as repeated.
Result<batch::SavedCard> salvaCartao(const SheetReading& reading, const ModuleSheet& sheet,
                                     batch::CardWriter& writer, BatchNumbers& numbers);

} // namespace corvela::reading
