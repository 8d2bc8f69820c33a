/*
 * Turns a PDF into numbered JPEG files. Each page is rendered through PdfPageSource, encoded in
 * memory and written whole with saveWholeFile. Pages count from 1 for file names and progress, but
 * from 0 for render. A render, encode or write failure ends the whole extraction with that error.
 * A stop request instead returns the files written so far, with `stopped` set.
 */
#include "core/reading/queue/PdfPages.h"

#include "core/common/SaveFile.h"
#include "core/reading/queue/PdfPageSource.h"

#include <QBuffer>
#include <QFileInfo>

namespace corvela::reading {

namespace {

constexpr int kJpegQuality = 95;

} // namespace

Result<PdfExtraction> extractPdfPages(const QString& pdfPath, const PdfProgress& progress,
                                      const std::atomic<bool>& stop)
{
    PdfPageSource document;
    if (Status opened = document.open(pdfPath); !opened)
        return Result<PdfExtraction>::failure(opened.error());

    const QFileInfo info(pdfPath);
    // completeBaseName drops only the last suffix: "a.b.pdf" gives "a.b_pj" + page + ".jpg".
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("_pj");
    const int pages = document.pageCount();
    PdfExtraction extraction;
    for (int page = 1; page <= pages; ++page) {
        if (stop.load()) {
            extraction.stopped = true;
            break;
        }
        if (progress)
            progress(QStringLiteral("EXPERE %1/%2").arg(page).arg(pages), page, pages);
        auto rendered = document.render(page - 1);
        if (!rendered)
            return Result<PdfExtraction>::failure(rendered.error());
        const QString file = stem + QString::number(page) + QStringLiteral(".jpg");
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Encoding into a memory buffer first means a failed encode leaves no file behind.
        if (!rendered.value().save(&buffer, "JPG", kJpegQuality))
            return Result<PdfExtraction>::failure(QStringLiteral("não grava ") + file);
        if (Status saved = saveWholeFile(file, jpeg); !saved)
            return Result<PdfExtraction>::failure(saved.error());
        extraction.files.append(file);
    }
    // The count is of files written, so after a stop it is lower than the page count.
    extraction.message = QStringLiteral("pronto.") + QString::number(extraction.files.size()) +
                         QStringLiteral(" Imagens extraidas ");
    return extraction;
}

} // namespace corvela::reading
