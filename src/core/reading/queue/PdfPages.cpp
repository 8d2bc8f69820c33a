#include "reading/queue/PdfPages.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>

namespace corvela::reading {

namespace {

constexpr double kDotsPerInch = 300.0;
constexpr double kPointsPerInch = 72.0;
constexpr int kJpegQuality = 95;
// A page bigger than this at 300 dpi (over 1.7 m a side) is a broken or hostile file, not a scan.
constexpr int kMaxSide = 20000;

// Pages without a painted background render transparent, and JPEG has no alpha: such a page would
// come out black instead of paper white.
QImage onWhite(const QImage& page)
{
    QImage sheet(page.size(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, page);
    painter.end();
    return sheet;
}

} // namespace

Result<PdfExtraction> extractPdfPages(const QString& pdfPath, const PdfProgress& progress,
                                      const std::atomic<bool>& stop)
{
    QPdfDocument document;
    if (document.load(pdfPath) != QPdfDocument::Error::None)
        return Result<PdfExtraction>::failure(QStringLiteral("não abre ") + pdfPath);

    const QFileInfo info(pdfPath);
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
        const QSize size = (document.pagePointSize(page - 1) * (kDotsPerInch / kPointsPerInch)).toSize();
        if (size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide)
            return Result<PdfExtraction>::failure(
                QStringLiteral("página %1 inválida em %2").arg(page).arg(pdfPath));
        const QImage rendered = document.render(page - 1, size);
        const QString file = stem + QString::number(page) + QStringLiteral(".jpg");
        if (rendered.isNull() || !onWhite(rendered).save(file, "JPG", kJpegQuality))
            return Result<PdfExtraction>::failure(QStringLiteral("não grava ") + file);
        extraction.files.append(file);
    }
    extraction.message = QStringLiteral("pronto.") + QString::number(extraction.files.size()) +
                         QStringLiteral(" Imagens extraidas ");
    return extraction;
}

} // namespace corvela::reading
