#pragma once

#include "core/common/Result.h"
#include "core/report/PreparedReport.h"

#include <QStringList>

namespace corvela::report {

// Every page into one PDF file.
Status writePdf(const PreparedReport& report, const QString& path, const QString& title, int dpi = 300);

// One JPEG file per page. "%1" in the pattern is the page number (1, 2, ...); without it the number
// goes before the extension ("rel.jpg" gives "rel-1.jpg", "rel-2.jpg"). Gives the files written.
Result<QStringList> writeJpeg(const PreparedReport& report, const QString& pathPattern, int dpi = 150,
                              int quality = 90);

} // namespace corvela::report
