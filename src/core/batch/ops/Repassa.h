#pragma once

#include "core/batch/BatchLayout.h"
#include "core/common/Result.h"

#include <QString>

namespace corvela {
class InstallationContext;
} // namespace corvela

namespace corvela::batch {

// The card being moved (`na` and `nfi` name its row) and the roster student it is moved to.
struct Reassignment
{
    QString cardNa;
    QString cardNfi;
    QString rosterNa;
    QString rosterNgi;
    int digitCount = 0;
};

enum class RepassaOutcome
{
    AlreadyOwned,
    EmptyCard,
    Refused,
    Declined,
    Moved
};

// Hands a card to another student of the roster, after the operator agrees. A card without a
// number, or a number that cannot take a card (wrong length, or it has a card already), is
// refused with the reason, and the batch is left alone.
Result<RepassaOutcome> repassa(const InstallationContext& installation, const BatchLayout& layout,
                               const Reassignment& move);

} // namespace corvela::batch
