#pragma once

#include "core/common/Result.h"
#include "core/report/ReportLayout.h"

#include <QString>

namespace corvela::report {

// A report layout that ships inside the program (data/reports), by file name: "distribuicao.json".
Result<ReportLayout> builtInLayout(const QString& name);

} // namespace corvela::report
