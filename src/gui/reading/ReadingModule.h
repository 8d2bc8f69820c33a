#pragma once

#include "core/reading/run/BatchRun.h"
#include "core/reading/session/ModuleStart.h"

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace corvela {

class ChecksPanel;
class CornerPanel;
class ImageListModel;
class InstallationContext;
class ModuleNotice;
class ModuleNotifier;
class ProgressPanel;
class QrTestWindow;
class ReviewPanel;
class TemplatePanel;
class ToolsPanel;
class Settings;
namespace reading {
class FolderBrowser;
class PdfExtractorWindow;
class PhonePanel;
class ReadingSession;
} // namespace reading

// The reading module's window ("ler folhas"): the folder browser and the phone images, the folder's
// image list, the buttons that check and process, the review of the sheet read last, the progress
// panel of a batch and the module's notice line.
class ReadingModule : public QWidget
{
    Q_OBJECT

public:
    ReadingModule(const InstallationContext& installation, reading::ModuleStart start,
                  QWidget* parent = nullptr);
    ~ReadingModule() override;

    reading::ReadingSession& session() { return *m_session; }
    ModuleNotice* notice() const { return m_notice; }
    ImageListModel* imageModel() const { return m_model; }
    QTableView* imageGrid() const { return m_grid; }
    ProgressPanel* progressPanel() const { return m_progress; }
    ReviewPanel* review() const { return m_review; }
    reading::FolderBrowser* folderBrowser() const { return m_browser; }
    reading::PhonePanel* phonePanel() const { return m_phone; }
    ToolsPanel* toolsPanel() const { return m_tools; }
    ChecksPanel* checksPanel() const { return m_checks; }
    bool running() const { return m_running; }
    // The list row of the grid's current row, -1 when none.
    int currentRow() const;

public slots:
    // The module's start: the switches, the batch's numbers and the roster. Runs once, 300 ms
    // after the module is built, or earlier when called.
    void start();
    // Opens the folder with the chosen image and shows its list.
    bool openFolder(const QString& folder, const QString& file);
    // "Imagens": the folder browser at the remembered folder.
    void chooseFolder();
    void extractPdf();
    // "teste" of the phone panel: the image is read as a phone upload, nothing is saved.
    void testPhoneImage(const QByteArray& jpeg);
    void verify();
    void processOne();
    void processBatch();
    void stop();
    void saveCard();
    void discard();
    void lookUp(const QString& number);
    void reconcile();
    void clearList();
    void setOnlyUnprocessed(bool only);
    void selectRow(int listRow);
    // The list changed under the grid (a review saved a card, a source added images).
    void refreshList();

signals:
    void closed();
    // A sheet was read, saved, thrown away, or another row became current: the review panel
    // shows session().current().
    void sheetChanged();

private:
    void buildButtons(QWidget* bar);
    // The technicians' views: the template, the corners and the QR test window.
    void buildDiagnostics(QWidget* bar);
    void showCorners(bool original);
    // The tools panel (normalising values) and the checks panel (what holds a sheet).
    void connectSettingsPanels();
    // After a setting changed: the current image is read again, or only shown when "verifica auto"
    // is off.
    void rerun();
    void connectReview();
    void setRunning(bool running);
    void showClock();
    // Verifying and processing start from 0 offsets unless the operator keeps them.
    void takeAdjustments();
    void showSheet();
    // A row made current is verified at once while "verifica auto" is on.
    void rowChosen();
    // "proximo auto": after "um" saved a clean card the next unprocessed image follows.
    void nextImage();
    void reviewNext();

    Settings& m_settings;
    std::unique_ptr<ModuleNotifier> m_notifier;
    std::unique_ptr<reading::ReadingSession> m_session;
    ModuleNotice* m_notice;
    ImageListModel* m_model;
    QTableView* m_grid;
    ProgressPanel* m_progress;
    ReviewPanel* m_review;
    reading::FolderBrowser* m_browser;
    reading::PhonePanel* m_phone;
    reading::PdfExtractorWindow* m_pdf = nullptr;
    TemplatePanel* m_templatePanel;
    CornerPanel* m_cornerPanel;
    QrTestWindow* m_qrWindow;
    QPushButton* m_diagnosticSwitch = nullptr;
    ToolsPanel* m_tools;
    ChecksPanel* m_checks;
    QPushButton* m_toolsButton = nullptr;
    QLabel* m_clock;
    QLabel* m_time;
    QLabel* m_folder;
    QLabel* m_count;
    QPushButton* m_open = nullptr;
    QPushButton* m_verify = nullptr;
    QPushButton* m_one = nullptr;
    QPushButton* m_batch = nullptr;
    QPushButton* m_autoVerify = nullptr;
    QPushButton* m_pdfButton = nullptr;
    QPushButton* m_phoneButton = nullptr;
    QPushButton* m_all = nullptr;
    QPushButton* m_reconcile = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_trash = nullptr;
    QPushButton* m_close = nullptr;
    QTimer m_clockTimer;
    QTimer m_nextTimer;
    std::atomic<bool> m_stop = false;
    bool m_started = false;
    bool m_running = false;
};

} // namespace corvela
