#pragma once

#include "core/common/Result.h"

#include <QString>
#include <QVariantList>

namespace corvela::batch {

// A where condition for the batch table: SQL text that names only real columns and holds every
// value as a "?" placeholder, with the values to bind in order.
struct BatchCondition
{
    QString sql;
    QVariantList bindings;

    friend bool operator==(const BatchCondition&, const BatchCondition&) = default;
};

// The count label's statement for a filtered batch: how many cards of the project's batch table
// meet the condition. Fails for a reference name that is not one.
Result<BatchCondition> countStatement(const QString& reference, const BatchCondition& condition);

} // namespace corvela::batch
