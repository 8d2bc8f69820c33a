#pragma once

#include "core/reading/pipeline/SheetReader.h"

#include <QJsonObject>

namespace corvela::reading {

// One sheet's reading as the technicians' tool prints it. With `grains`, the darkness of every
// grain tested and the paper it was measured against, per region, for tuning the thresholds.
QJsonObject readingJson(const SheetReading& reading, bool grains = false);

} // namespace corvela::reading
