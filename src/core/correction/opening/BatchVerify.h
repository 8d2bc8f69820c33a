#pragma once

#include "core/common/Result.h"

#include <QString>
#include <QStringList>

namespace corvela::data {
class DataModule;
}

namespace corvela::correction {

// "verifica": the log lines counting the batch's cards and the numbers that occur on more than
// one card, shown for the batch and again for what the run opens, which is the same batch.
Result<QStringList> verifica(data::DataModule& module, const QString& reference);

} // namespace corvela::correction
