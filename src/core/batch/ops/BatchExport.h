#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringList>

namespace corvela::data {
class DataModule;
}

namespace corvela::batch {

// Writes the cards of a batch, in `na` order, to an .xlsx file: the given columns (those the
// operator sees), or all of them when none are given.
Status exportaLote(data::DataModule& module, const QString& batchTable, const QStringList& columns,
                   const QString& path);

} // namespace corvela::batch
