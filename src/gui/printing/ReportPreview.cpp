/*
 * Shows a prepared report one page at a time as a bitmap drawn at the screen's resolution times
 * the zoom, and sends the same prepared pages to a printer or to a PDF file. The constructor,
 * showPage and setZoom all end in render, which redraws the page and resets the page label, the
 * zoom label and the arrow buttons from m_page and m_zoom. Printing and export draw from the
 * prepared pages through report::renderPage and report::writePdf, and each failure becomes a
 * notice instead of stopping the window. Closing the window deletes it.
 */
#include "gui/printing/ReportPreview.h"

#include "core/notify/Notifier.h"
#include "core/report/PageRenderer.h"
#include "core/report/ReportExport.h"
#include "core/report/ReportLayout.h"
#include "gui/widgets/FileDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvela {

namespace {

// Each "+" or "-" click multiplies or divides the zoom by this step, clamped to the bounds below:
// from 100%, seven clicks of "-" give about 21%, held at 25%, and seven of "+" give about 477%,
// held at 400%.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;

// The printer's page is the prepared page itself, margins included: the layout placed everything.
QPageLayout printerPage(const QSizeF& size)
{
    // A page wider than tall becomes a portrait paper size turned landscape, so a 297 × 210 mm
    // page is sent as a 210 × 297 mm paper in landscape orientation.
    const bool wide = size.width() > size.height();
    return QPageLayout(QPageSize(wide ? size.transposed() : size, QPageSize::Millimeter),
                       wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

ReportPreview::ReportPreview(report::PreparedReport prepared, QString title, Notifier& notifier,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_prepared(std::move(prepared)), m_title(std::move(title)),
      m_notifier(notifier), m_scroll(new QScrollArea(this)), m_view(new QLabel),
      m_pageLabel(new QLabel(this)), m_zoomLabel(new QLabel(this)),
      m_previous(new QPushButton(QStringLiteral("<"), this)),
      m_next(new QPushButton(QStringLiteral(">"), this))
{
    setWindowTitle(m_title);
    // Closing frees the widget and its prepared report, so whoever keeps a pointer to it has to
    // follow it with a QPointer, as PrintPanel does.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* zoomOut = new QPushButton(QStringLiteral("-"), this);
    auto* zoomIn = new QPushButton(QStringLiteral("+"), this);
    auto* print = new QPushButton(QStringLiteral("imprimir"), this);
    auto* pdf = new QPushButton(QStringLiteral("PDF"), this);
    // The arrows need no bounds check here: showPage ignores indices outside the report, and
    // render disables each arrow at its end.
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { setZoom(m_zoom / kZoomStep); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { setZoom(m_zoom * kZoomStep); });
    connect(print, &QPushButton::clicked, this, &ReportPreview::imprime);
    connect(pdf, &QPushButton::clicked, this, [this] { salvaPdf(); });

    auto* tools = new QHBoxLayout;
    // The casts give the initializer list the single element type QWidget*, since the members have
    // different pointer types.
    for (QWidget* widget : {static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_pageLabel),
                            static_cast<QWidget*>(m_next), static_cast<QWidget*>(zoomOut),
                            static_cast<QWidget*>(m_zoomLabel), static_cast<QWidget*>(zoomIn)})
        tools->addWidget(widget);
    tools->addStretch();
    tools->addWidget(print);
    tools->addWidget(pdf);

    m_view->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_scroll, 1);
    resize(900, 1000);
    render();
}

void ReportPreview::showPage(int index)
{
    // Asking for the page already shown skips the redraw; with no pages every index fails, so
    // m_page stays 0.
    if (index < 0 || index >= m_prepared.pageCount() || index == m_page)
        return;
    m_page = index;
    render();
}

void ReportPreview::setZoom(double zoom)
{
    m_zoom = qBound(kMinZoom, zoom, kMaxZoom);
    render();
}

void ReportPreview::render()
{
    const int pages = m_prepared.pageCount();
    // An empty report reads "0 / 0" rather than "1 / 0".
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(pages == 0 ? 0 : m_page + 1).arg(pages));
    m_zoomLabel->setText(QString::number(qRound(m_zoom * 100)) + u'%');
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pages);
    if (pages == 0) {
        m_view->clear();
        return;
    }
    // The zoom scales the dots per inch, and dividing by kMmPerInch turns them into pixels per
    // millimetre of the page: at 96 dpi and zoom 1.25 the page is drawn at 120 dpi.
    const double dpi = logicalDpiX() * m_zoom;
    const QSizeF size = m_prepared.page(m_page).size * (dpi / report::kMmPerInch);
    // At least one pixel each way keeps a zero-sized page from making a null image; the image has
    // no alpha channel and starts uninitialised, hence the white fill.
    QImage image(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())), QImage::Format_RGB32);
    // The image reports the same resolution its pixel size was computed from, so anything that
    // reads the device's dots per inch sees the zoomed value.
    const int dotsPerMetre = qRound(dpi / report::kMmPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    const Status drawn = report::renderPage(painter, m_prepared, m_page);
    painter.end();
    // A failed draw still shows what was painted before the error, after the notice.
    if (!drawn)
        m_notifier.aviso({Notice::Error, drawn.error(), Notice::ShortRead});
    m_view->setPixmap(QPixmap::fromImage(image));
}

void ReportPreview::imprime()
{
    // An empty report has no page 0 to size the printer from, so nothing is printed.
    if (m_prepared.pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    // Full page puts the painter's origin at the paper's corner, not at the printable area's.
    printer.setFullPage(true);
    printer.setPageLayout(printerPage(m_prepared.page(0).size));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_prepared.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // No range chosen prints every page.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? printer.toPage() - 1 : m_prepared.pageCount() - 1;
    QPainter painter;
    for (int page = first; page <= last; ++page) {
        // The paper is set again for every page, before the page is begun, because pages of one
        // report may differ in size or orientation.
        printer.setPageLayout(printerPage(m_prepared.page(page).size));
        // The first page opens the job by beginning the painter; later ones add a sheet. An early
        // return leaves the active painter to its destructor, which ends it.
        if (page == first ? !painter.begin(&printer) : !printer.newPage()) {
            m_notifier.aviso({Notice::Error, QStringLiteral("impressora não responde"), Notice::ShortRead});
            return;
        }
        const Status drawn = report::renderPage(painter, m_prepared, page);
        if (!drawn) {
            m_notifier.aviso({Notice::Error, drawn.error(), Notice::ShortRead});
            return;
        }
    }
    painter.end();
}

void ReportPreview::salvaPdf(const QString& path)
{
    // Without a path the operator is asked, with the title plus ".pdf" suggested; an empty answer
    // ends without writing.
    const QString file = path.isEmpty()
                             ? saveFileName(this, QStringLiteral("PDF"), m_title + QStringLiteral(".pdf"),
                                            QStringLiteral("PDF (*.pdf)"))
                             : path;
    if (file.isEmpty())
        return;
    const Status written = report::writePdf(m_prepared, file, m_title);
    if (!written)
        m_notifier.aviso({Notice::Error, written.error(), Notice::ShortRead});
    else
        m_notifier.aviso({Notice::Done, QStringLiteral("PDF gravado: ") + file, Notice::ShortRead});
}

} // namespace corvela
