#pragma once

#include "core/batch/filter/BatchCondition.h"
#include "core/common/Result.h"

#include <QString>
#include <QStringList>

namespace corvela::data {
class DataModule;
}

namespace corvela::batch {

// Writes the cards of a batch, in `na` order, to an .xlsx file: the given columns (those the
// operator sees), or all of them when none are given; with a condition, only the cards the
// operator's filter keeps.
Status exportaLote(data::DataModule& module, const QString& batchTable, const QStringList& columns,
                   const QString& path, const BatchCondition& condition = {});

} // namespace corvela::batch
