#pragma once

#include "core/common/Result.h"

#include <QString>

namespace corvela {

class Notifier;
namespace data {
class DataModule;
}

// Publishes the running program as the current version in the main database (table `upd`, row
// "CorvelaGr"): version text, time stamp and the program file, for installations to download.
Status publishProgram(data::DataModule& module, const QString& version, const QString& programPath,
                      Notifier& notifier);

} // namespace corvela
