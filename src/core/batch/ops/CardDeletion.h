#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela {
class InstallationContext;
} // namespace corvela

namespace corvela::batch {

// Each removal asks the operator first; a "no" leaves the batch as it was. True when rows went.

// The one card named by its `na` and `nfi`.
Result<bool> apagaCartao(const InstallationContext& installation, const QString& batchTable,
                         const QString& na, const QString& nfi);
// Every card, after two confirmations.
Result<bool> zap(const InstallationContext& installation, const QString& batchTable);
// The tools field's way: "ZAP" in any case asks once and empties the batch; other text does
// nothing, and the caller clears the field.
Result<bool> zapTyped(const InstallationContext& installation, const QString& batchTable,
                      const QString& typed);

} // namespace corvela::batch
