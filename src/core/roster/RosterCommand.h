#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela {
class InstallationContext;
} // namespace corvela

namespace corvela::roster {

class RosterView;

// The SQL box's "cmd:": a technician's statement run as typed on the data connection, then the
// shown rows read again.
Status comandoCada(const InstallationContext& installation, RosterView& view, const QString& statement);

} // namespace corvela::roster
