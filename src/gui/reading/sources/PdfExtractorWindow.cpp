/*
 * Picks a PDF and runs extractPdfPages on the GUI thread, turning its per-page callbacks into
 * label text and progress bar steps. Because the callback calls processEvents, a click or another
 * extract call can arrive while one is running; m_running refuses it. Closing the window sets
 * m_stop, which is passed to the extraction. A failure is shown and notified, and a success shows
 * its message and emits the extracted files.
 */
#include "gui/reading/sources/PdfExtractorWindow.h"

#include "core/notify/Notifier.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvela::reading {

PdfExtractorWindow::PdfExtractorWindow(Notifier& notifier, QWidget* parent)
    : QWidget(parent, Qt::Window), m_notifier(notifier),
      m_choose(new QPushButton(QStringLiteral("PDF"), this)), m_message(new QLabel(this)),
      m_progress(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Extrator de imagens PDF"));
    m_choose->setObjectName(QStringLiteral("abrePdf"));
    m_message->setObjectName(QStringLiteral("mensagem"));
    m_progress->setObjectName(QStringLiteral("progresso"));
    // An empty bar until the first page reports its progress.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_choose);
    layout->addWidget(m_message);
    layout->addWidget(m_progress);
    layout->addStretch();

    connect(m_choose, &QPushButton::clicked, this, &PdfExtractorWindow::choosePdf);
}

void PdfExtractorWindow::choosePdf()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("pdf"), m_startFolder,
                                                      QStringLiteral("pdf (*.pdf *.PDF)"));
    // The result is dropped here; extract has already shown and notified any failure.
    if (!path.isEmpty())
        static_cast<void>(extract(path));
}

Result<PdfExtraction> PdfExtractorWindow::extract(const QString& pdfPath)
{
    if (m_running)
        return Result<PdfExtraction>::failure(QStringLiteral("extração em andamento"));
    m_running = true;
    // Cleared so a close during an earlier run does not stop this one.
    m_stop = false;
    // Kept off while running, since processEvents would otherwise let the button start a second
    // extraction.
    m_choose->setEnabled(false);
    auto extraction = extractPdfPages(
        pdfPath,
        [this](const QString& message, int page, int pageCount) { progress(message, page, pageCount); },
        m_stop);
    m_choose->setEnabled(true);
    m_running = false;
    if (!extraction) {
        m_message->setText(extraction.error());
        m_notifier.aviso({Notice::Error, extraction.error(), Notice::Read});
        return extraction;
    }
    // progress leaves the bar one page short, for example 9 of 10 on the last page, so a success
    // fills it.
    m_progress->setValue(m_progress->maximum());
    m_message->setText(extraction.value().message);
    emit extracted(extraction.value().files);
    return extraction;
}

void PdfExtractorWindow::progress(const QString& message, int page, int pageCount)
{
    m_message->setText(message);
    m_progress->setRange(0, pageCount);
    // page counts from 1, so page 3 of 10 shows 2 of 10 done.
    m_progress->setValue(page - 1);
    // Lets the window repaint, and a close reach the stop flag, between pages.
    QCoreApplication::processEvents();
}

void PdfExtractorWindow::closeEvent(QCloseEvent* event)
{
    // Raises the stop flag and still lets the window close.
    m_stop = true;
    QWidget::closeEvent(event);
}

} // namespace corvela::reading
