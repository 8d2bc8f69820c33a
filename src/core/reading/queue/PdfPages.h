#pragma once

#include "core/common/Result.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace corvela::reading {

struct PdfExtraction
{
    QStringList files;
    bool stopped = false;
    QString message; // "pronto." + pages written + " Imagens extraidas "
};

// Called before each page: "EXPERE " + page + "/" + page count, with the page from 1.
using PdfProgress = std::function<void(const QString& message, int page, int pageCount)>;

// Renders every page of a PDF at 300 dpi into a JPEG of quality 95 beside it: PDF folder + base
// name + "_pj" + page + ".jpg". The stop flag is looked at before each page; the pages written
// so far stay.
Result<PdfExtraction> extractPdfPages(const QString& pdfPath, const PdfProgress& progress,
                                      const std::atomic<bool>& stop);

} // namespace corvela::reading
