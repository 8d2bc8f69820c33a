/*
 * Writes a prepared report as one PDF or as one JPEG per page, both by replaying pages through
 * renderPage. Each file's bytes are built completely in memory and only then handed to
 * saveWholeFile, so a page that fails to render or encode never reaches disk. The PDF takes each
 * page's own size and orientation before drawing it. JPEG pages are painted at the requested
 * resolution on a white background and named by pagePath.
 */
#include "core/report/ReportExport.h"

#include "core/common/SaveFile.h"
#include "core/report/PageRenderer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace corvela::report {

namespace {

QPageLayout pageLayout(const QSizeF& size)
{
    // Page sizes are kept upright; a wide sheet is an upright one turned.
    const bool wide = size.width() > size.height();
    // A 297x210 sheet becomes a 210x297 page marked landscape; margins are zero because the
    // commands already hold their sheet positions.
    return QPageLayout(QPageSize(wide ? size.transposed() : size, QPageSize::Millimeter),
                       wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QString pagePath(const QString& pattern, int number)
{
    if (pattern.contains(QLatin1String("%1")))
        return pattern.arg(number);
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    // "out/rel.jpg" with 2 gives "out/rel-2.jpg"; a dot right after the last slash, as in
    // "out/.x", is not an extension, so it gives "out/.x-2".
    if (dot <= slash + 1)
        dot = pattern.size();
    return pattern.left(dot) + QLatin1Char('-') + QString::number(number) + pattern.mid(dot);
}

} // namespace

Status writePdf(const PreparedReport& report, const QString& path, const QString& title, int dpi)
{
    // Without pages, page(0) below would be out of range.
    if (report.pageCount() == 0)
        return Status::failure(QStringLiteral("relatório sem páginas"));
    // Drawn in memory first: the PDF writer does not notice a short write, and a file is only
    // replaced once every byte of its successor is on disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(dpi);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Corvela"));
    // The first page's layout is set before painting begins; each later page sets its own before
    // newPage, so mixed sizes and orientations come out right.
    pdf.setPageLayout(pageLayout(report.page(0).size));
    QPainter painter;
    if (!painter.begin(&pdf))
        return Status::failure(QStringLiteral("não foi possível gravar ") + path);
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0) {
            pdf.setPageLayout(pageLayout(report.page(i).size));
            pdf.newPage();
        }
        // Returning here leaves the buffer unsaved and any existing file untouched.
        const Status drawn = renderPage(painter, report, i);
        if (!drawn)
            return drawn;
    }
    if (!painter.end())
        return Status::failure(QStringLiteral("não foi possível gravar ") + path);
    return saveWholeFile(path, bytes);
}

Result<QStringList> writeJpeg(const PreparedReport& report, const QString& pathPattern, int dpi, int quality)
{
    QStringList written;
    // At 150 dpi: 150 / 25.4 * 1000 ≈ 5905.5, rounded to 5906.
    const int dotsPerMetre = qRound(dpi / kMmPerInch * 1000);
    for (int i = 0; i < report.pageCount(); ++i) {
        // An A4 page at 150 dpi is 1240.2 x 1753.9, giving a 1240x1754 image.
        const QSizeF size = report.page(i).size * (dpi / kMmPerInch);
        QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        // A new QImage's pixels are undefined and JPEG has no transparency, so the page starts
        // white.
        image.fill(Qt::white);
        QPainter painter(&image);
        const Status drawn = renderPage(painter, report, i);
        painter.end();
        if (!drawn)
            return Result<QStringList>::failure(drawn.error());
        const QString path = pagePath(pathPattern, i + 1);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", quality))
            return Result<QStringList>::failure(QStringLiteral("não foi possível gravar ") + path);
        // Each page is saved as soon as it is encoded; if a later page fails, earlier files stay,
        // but the list of written files is returned only on full success.
        if (Status saved = saveWholeFile(path, bytes); !saved)
            return Result<QStringList>::failure(saved.error());
        written.append(path);
    }
    return written;
}

} // namespace corvela::report
