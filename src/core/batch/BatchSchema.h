#pragma once

#include "core/batch/BatchLayout.h"

#include <QString>

namespace corvela::batch {

// The CREATE TABLE statement of a batch table: the fixed card columns, then each sheet's answer
// column followed by its check column, the essay columns, and the card's check column.
QString createStatement(const QString& table, const BatchLayout& layout);

} // namespace corvela::batch
