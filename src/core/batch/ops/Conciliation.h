#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela {
class InstallationContext;
} // namespace corvela

namespace corvela::batch {

// What the cards take from the roster: the student's unit, grade and class, or the ngi.
enum class ConciliationKind
{
    FrGrSl,
    Ngi
};

// Brings the cards of a batch in line with the roster, matched on `na`, after the operator agrees.
// A card whose `na` is not in the roster and whose ngi is missing gets `fr` + `na` instead. All
// cards are written in one transaction, so a failure leaves the batch as it was.
Status conciliaCadastro(const InstallationContext& installation, const QString& batchTable,
                        const QString& rosterTable, ConciliationKind kind);

} // namespace corvela::batch
