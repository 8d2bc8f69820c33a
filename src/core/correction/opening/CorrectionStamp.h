#pragma once

#include "core/common/Result.h"

#include <QDateTime>
#include <QString>

namespace corvela::data {
class DataModule;
}

namespace corvela::correction {

// Closing the screen after a run: the project's `nfac` takes the long stamp of that moment, which
// tells publication that there is a newer correction.
Status stampCorrection(data::DataModule& module, const QString& reference,
                       const QDateTime& moment = QDateTime::currentDateTime());

} // namespace corvela::correction
