#pragma once

#include "core/common/Result.h"
#include "core/correction/CorrectionInput.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace corvela::data {
class DataModule;
}

namespace corvela::correction {

// The reads of the correction's opening, each one forward-only pass over its table. Table and
// column names must have passed the naming rules already.

// Every card of the batch, ordered by `na` and then by the order it was read in, with its answers
// in the order of `answerColumns`; `redacao` only when the project has an essay.
Result<std::vector<CardInput>> readCards(data::DataModule& module, const QString& batchTable,
                                         const QStringList& answerColumns, bool essay);

// The whole roster by `na`; when a number repeats, its first row stands.
Result<QHash<QString, StudentInfo>> readRoster(data::DataModule& module, const QString& rosterTable);

} // namespace corvela::correction
