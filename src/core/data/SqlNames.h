#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela::data {

// Table names built from context (client codes, operator input) are the only text that reaches
// SQL unbound, so they pass through here first: letters, digits and underscore, 1 to 64 characters
// (the longest name both servers accept).
Result<QString> tableName(const QString& name);

} // namespace corvela::data
