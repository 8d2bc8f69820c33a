#pragma once

#include "core/common/Result.h"
#include "core/report/PreparedReport.h"

class QPainter;

namespace corvela::report {

// Replays one prepared page on any paint device, the sheet's top-left corner at the painter's origin
// and millimetres turned into the device's own units; a transform set on the painter (zoom) applies.
Status renderPage(QPainter& painter, const PreparedReport& report, int pageIndex);

} // namespace corvela::report
