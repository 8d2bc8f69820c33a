#pragma once

#include "core/common/Result.h"
#include "core/report/ReportLayout.h"

#include <QByteArray>

namespace corvela::report {

// The layout's file format (docs/report-layout.md). Errors name the path of the bad element, for
// example "bands[2].objects[0].rect: esperado [x, y, largura, altura]".
Result<ReportLayout> parseLayout(const QByteArray& json);
QByteArray writeLayout(const ReportLayout& layout);

} // namespace corvela::report
