#pragma once

#include "core/common/Result.h"
#include "core/correction/distribution/Distribution.h"
#include "core/report/PreparedReport.h"
#include "core/report/ReportLayout.h"

#include <QImage>
#include <QString>

#include <atomic>

namespace corvela::correction {

// The data source the built-in layout binds its code lines to.
inline const QString DistributionSource = QStringLiteral("codigos");

struct DistributionReportInfo
{
    QString projectName; // PRV
    QImage logo;         // the main window's two logo pictures
    QImage logoRight;
};

// The layout the system carries for the distribution report.
Result<report::ReportLayout> distributionLayout();

// The variables the layout asks, for the code line `codeRow`: CASO, PRV, PEGA (the number of the
// line's frequencies), MAXI (the number of students), NOU; "." for any other name.
QString distributionVariable(const Distribution& distribution, const DistributionReportInfo& info,
                             int codeRow, const QString& name);

Result<report::PreparedReport> prepareDistributionReport(const Distribution& distribution,
                                                         const DistributionReportInfo& info,
                                                         const std::atomic<bool>* stop = nullptr);

Status exportDistributionPdf(const Distribution& distribution, const DistributionReportInfo& info,
                             const QString& path);

} // namespace corvela::correction
