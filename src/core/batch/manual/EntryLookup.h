#pragma once

#include "core/batch/manual/ManualEntry.h"
#include "core/common/Result.h"

#include <QString>

#include <optional>

namespace corvela::data {
class DataModule;
}

namespace corvela::batch {

// The roster row of a typed number, as the entry panel shows it; none when the roster lacks it.
Result<std::optional<EntryStudent>> rosterStudent(data::DataModule& module, const QString& rosterTable,
                                                  const QString& na);

// The answers a card of the batch holds for one sheet (its column of the batch table); empty when
// the card has none or there is no such card.
Result<QString> cardAnswers(data::DataModule& module, const QString& batchTable, const QString& sheetColumn,
                            const QString& na, const QString& nfi);

} // namespace corvela::batch
