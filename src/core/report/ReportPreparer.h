#pragma once

#include "core/common/Result.h"
#include "core/report/PreparedReport.h"
#include "core/report/ReportData.h"

#include <atomic>

namespace corvela::report {

// Lays the layout's bands out over pages with the caller's data. Page header on top of every page,
// the report title under it on the first page, the data bands in the layout's order, the report
// summary after them and the page footer at the foot of every page. A set stop flag ends the work
// with a failure.
Result<PreparedReport> prepareReport(const ReportLayout& layout, const DataSources& sources,
                                     const ReportCallbacks& callbacks = {},
                                     const std::atomic<bool>* stop = nullptr);

} // namespace corvela::report
