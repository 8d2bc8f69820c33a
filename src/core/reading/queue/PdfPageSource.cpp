#include "core/reading/queue/PdfPageSource.h"

#include "core/reading/image/ImageDecoder.h"

#include <QPainter>
#include <QPdfDocument>

namespace corvela::reading {

namespace {

constexpr double kDotsPerInch = 300.0;
constexpr double kPointsPerInch = 72.0;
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

struct PdfPageSource::Document
{
    QPdfDocument pdf;
};

PdfPageSource::PdfPageSource() : m_document(std::make_unique<Document>()) {}

PdfPageSource::~PdfPageSource() = default;

Status PdfPageSource::open(const QString& path)
{
    m_path = path;
    if (m_document->pdf.load(path) != QPdfDocument::Error::None)
        return Status::failure(QStringLiteral("não abre ") + path);
    return Status::success();
}

int PdfPageSource::pageCount() const
{
    return m_document->pdf.pageCount();
}

Result<QImage> PdfPageSource::render(int page)
{
    const QSize size = (m_document->pdf.pagePointSize(page) * (kDotsPerInch / kPointsPerInch)).toSize();
    if (size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide ||
        qint64(size.width()) * size.height() > kMaxImagePixels)
        return Result<QImage>::failure(QStringLiteral("página %1 inválida em %2").arg(page + 1).arg(m_path));
    const QImage rendered = m_document->pdf.render(page, size);
    if (rendered.isNull())
        return Result<QImage>::failure(QStringLiteral("página %1 ilegível em %2").arg(page + 1).arg(m_path));
    return onWhite(rendered);
}

} // namespace corvela::reading
