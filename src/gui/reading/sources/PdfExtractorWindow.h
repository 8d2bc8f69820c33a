#pragma once

#include "core/common/Result.h"
#include "core/reading/queue/PdfPages.h"

#include <QStringList>
#include <QWidget>

#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvela {
class Notifier;
}

namespace corvela::reading {

// "Extrator de imagens PDF": turns the pages of a PDF the operator chooses into JPEG files beside
// it, which then enter the image list like any scan. Closing the window stops after the page
// being written.
class PdfExtractorWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PdfExtractorWindow(Notifier& notifier, QWidget* parent = nullptr);

    // Where the file dialog starts: the image folder.
    void setStartFolder(const QString& folder) { m_startFolder = folder; }
    // Asks for a PDF and extracts it.
    void choosePdf();
    Result<PdfExtraction> extract(const QString& pdfPath);

signals:
    void extracted(const QStringList& files);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void progress(const QString& message, int page, int pageCount);

    Notifier& m_notifier;
    QString m_startFolder;
    std::atomic<bool> m_stop = false;
    bool m_running = false;

    QPushButton* m_choose;
    QLabel* m_message;
    QProgressBar* m_progress;
};

} // namespace corvela::reading
