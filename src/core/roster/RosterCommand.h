#pragma once

#include "common/Result.h"

#include <QString>

namespace corvela {
class Notifier;
namespace data {
class DataModule;
}
} // namespace corvela

namespace corvela::roster {

class RosterView;

// The SQL box's "cmd:": a technician's statement run as typed on the data connection, then the
// shown rows read again.
Status comandoCada(data::DataModule& module, Notifier& notifier, RosterView& view, const QString& statement);

} // namespace corvela::roster
