#pragma once

#include <QString>

namespace corvela::roster {

// The roster screen's soft warnings (nothing wrong, nothing done) are amber.
inline const QString amber = QStringLiteral("ambar");

} // namespace corvela::roster
