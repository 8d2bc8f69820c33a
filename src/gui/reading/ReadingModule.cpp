/*
 * Builds the reading module's window and routes its buttons, list moves and panel signals to the
 * ReadingSession, which does the reading, processing and saving. The module then redraws: most
 * actions emit sheetChanged, which showSheet turns into a redraw of the session's current sheet,
 * and call refreshList, which keeps the grid's current row in step with the session's. m_running,
 * set by setRunning while a batch runs, disables the buttons and makes the grid handlers, rerun
 * and nextImage do nothing. The notifier must exist before the session and the panels that take it
 * by reference.
 */
#include "gui/reading/ReadingModule.h"

#include "core/config/Settings.h"
#include "core/context/InstallationContext.h"
#include "core/data/Role.h"
#include "core/reading/session/ReadingSession.h"
#include "gui/reading/ImageListModel.h"
#include "gui/reading/ModuleNotice.h"
#include "gui/reading/ProgressPanel.h"
#include "gui/reading/diagnostics/CornerPanel.h"
#include "gui/reading/diagnostics/QrTestWindow.h"
#include "gui/reading/diagnostics/TemplatePanel.h"
#include "gui/reading/review/ReviewPanel.h"
#include "gui/reading/review/SheetViewer.h"
#include "gui/reading/sources/FolderBrowser.h"
#include "gui/reading/sources/PdfExtractorWindow.h"
#include "gui/reading/sources/PhonePanel.h"
#include "gui/reading/tools/ChecksPanel.h"
#include "gui/reading/tools/ToolsPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace corvela {

namespace {

// kStartDelayMs defers start until after the constructor returns, kClockMs is the clock's refresh
// period, and kNextMs is the pause before nextImage processes the following image.
constexpr int kStartDelayMs = 300;
constexpr int kClockMs = 2000;
constexpr int kNextMs = 250;

// Creates a named button owned by parent, appends it to layout and returns it so the caller can
// keep and connect it.
QPushButton* button(QWidget* parent, QLayout* layout, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    layout->addWidget(b);
    return b;
}

// The step numbers are plain labels that nothing keeps or connects.
void step(QWidget* parent, QLayout* layout, const QString& text, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    layout->addWidget(label);
}

} // namespace

ReadingModule::ReadingModule(const InstallationContext& installation, reading::ModuleStart start,
                             QWidget* parent)
    : QWidget(parent), m_settings(installation.settings()), m_notice(new ModuleNotice(this)),
      m_model(new ImageListModel(this)), m_grid(new QTableView(this)), m_progress(new ProgressPanel(this)),
      m_clock(new QLabel(this)), m_time(new QLabel(this)), m_folder(new QLabel(this)),
      m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("TMScan"));
    setAutoFillBackground(true);
    m_notifier = std::make_unique<ModuleNotifier>(*m_notice, installation.notifier());
    // Copied out here because start is moved into the session on the next line and cannot be read
    // afterwards.
    const QString client = start.layout.clientCode;
    const QString sheet = start.expectedType;
    const QString roster = start.rosterTable;
    // The session is given installation.toldThrough(*m_notifier), which is why the notifier has to
    // be made first.
    m_session =
        std::make_unique<reading::ReadingSession>(installation.toldThrough(*m_notifier), std::move(start));
    m_review = new ReviewPanel(*m_notifier, this);
    m_review->setRoster(data::connectionName(data::Role::Data), roster);
    m_browser = new reading::FolderBrowser(*m_notifier, this);
    m_browser->hide();
    m_phone = new reading::PhonePanel(installation.module(), m_settings, *m_notifier, this);
    m_phone->setClient(client);
    m_phone->setSheet(sheet);
    m_phone->hide();
    m_tools = new ToolsPanel(m_settings, *m_notifier, this);
    // Reparented as a top-level window that the module still owns; the "ajustes" button shows and
    // raises it.
    m_tools->setParent(this, Qt::Window);
    m_tools->hide();
    m_checks = new ChecksPanel(m_settings, *m_notifier, this);
    // Read back from the session because start has been moved into it.
    m_checks->setLetter(m_session->moduleStart().letter);

    m_grid->setObjectName(QStringLiteral("GridImage"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Each column as wide as its header and letters; a long name scrolls the list sideways.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_time->setObjectName(QStringLiteral("Ltempo"));
    // Room for the longest time a sheet takes, so the line does not jump with every sheet.
    m_time->setMinimumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("proc: 00000 ms")));
    m_clock->setObjectName(QStringLiteral("Lrelogio"));
    m_folder->setObjectName(QStringLiteral("Lfolder"));
    m_count->setObjectName(QStringLiteral("Lcontador"));

    // buildDiagnostics has to run before the bottom row is laid out, because m_diagnosticSwitch
    // stays null until it does.
    auto* bar = new QWidget(this);
    buildButtons(bar);
    auto* diagnostics = new QWidget(this);
    buildDiagnostics(diagnostics);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(m_folder);
    listColumn->addWidget(m_grid, 1);
    listColumn->addWidget(m_count);
    listColumn->addWidget(m_checks);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_browser, 1);
    middle->addWidget(m_phone, 1);
    // Stretch factors 1, 1, 2 and 7. The hidden browser and phone panel take no room, so the list
    // and review share the width until one of them shows.
    middle->addLayout(listColumn, 2);
    middle->addWidget(m_review, 7);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_notice, 1);
    bottom->addWidget(m_diagnosticSwitch);
    bottom->addWidget(m_time);
    bottom->addWidget(m_clock);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(diagnostics);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // The panel is in no layout. processBatch places it by geometry and shows it only while a
    // batch runs.
    m_progress->hide();
    connect(m_progress, &ProgressPanel::stopRequested, this, &ReadingModule::stop);
    // Moving through the list shows each row's letters; clicking a row opens it, verified at once
    // while "verifica auto" is on.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) {
                // While a batch runs, the grid must not change the session's current row.
                if (m_running)
                    return;
                // Grid rows and list rows are kept apart by the model, so each grid row is mapped
                // to its list row before it reaches the session.
                m_session->setCurrentRow(m_model->listRow(index.row()));
                emit sheetChanged();
            });
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (m_running)
            return;
        m_session->setCurrentRow(m_model->listRow(index.row()));
        rowChosen();
    });
    connectReview();
    connectSettingsPanels();

    // Called once now so the clock label is not blank during the first 2 s.
    showClock();
    connect(&m_clockTimer, &QTimer::timeout, this, &ReadingModule::showClock);
    m_clockTimer.start(kClockMs);
    // Also reachable earlier through openFolder; m_started makes whichever call comes second do
    // nothing.
    QTimer::singleShot(kStartDelayMs, this, &ReadingModule::start);
}

ReadingModule::~ReadingModule() = default;

void ReadingModule::buildButtons(QWidget* bar)
{
    // Two rows, so that every button keeps its whole caption at the window's default width: the
    // three steps of a reading and the exit above, the list's tools and sources below.
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* tools = new QHBoxLayout;
    rows->addLayout(row);
    rows->addLayout(tools);
    step(bar, row, QStringLiteral("1º"), QStringLiteral("Lpasso1"));
    m_open = button(bar, row, QStringLiteral("Imagens"), QStringLiteral("BabreImagens"));
    row->addSpacing(12);
    step(bar, row, QStringLiteral("2º"), QStringLiteral("Lpasso2"));
    m_verify = button(bar, row, QStringLiteral("Verifica"), QStringLiteral("Bverifica"));
    m_one = button(bar, row, QStringLiteral("um"), QStringLiteral("Bum"));
    m_autoVerify = button(bar, row, QStringLiteral("verifica auto"), QStringLiteral("LedVerificaAuto"));
    row->addSpacing(12);
    step(bar, row, QStringLiteral("3º"), QStringLiteral("Lpasso3"));
    m_batch = button(bar, row, QStringLiteral("processa"), QStringLiteral("b_processalote"));
    m_all = button(bar, row, QStringLiteral("não processadas"), QStringLiteral("Btodas"));
    row->addStretch(1);
    m_close = button(bar, row, QStringLiteral("fecha"), QStringLiteral("Bfecha"));
    m_reconcile = button(bar, tools, QStringLiteral("conciliar cadastro lote"), QStringLiteral("Bconcilia"));
    m_clear = button(bar, tools, QStringLiteral("limpar lista"), QStringLiteral("Blimpa"));
    m_trash = button(bar, tools, QStringLiteral("Joga imagem lixo"), QStringLiteral("B_TRASH"));
    m_pdfButton = button(bar, tools, QStringLiteral("PDF"), QStringLiteral("Bpdf"));
    m_phoneButton = button(bar, tools, QStringLiteral("download"), QStringLiteral("BdownFolhas"));
    m_toolsButton = button(bar, tools, QStringLiteral("ajustes"), QStringLiteral("Bferramentas"));
    tools->addStretch(1);

    m_all->setCheckable(true);
    m_autoVerify->setCheckable(true);
    // The switch state is kept in the config under "verificaauto" and read back each time the
    // module is built.
    m_autoVerify->setChecked(m_settings.flag(Settings::config(), QStringLiteral("verificaauto")));
    connect(m_autoVerify, &QPushButton::toggled, this,
            [this](bool on) { m_settings.setFlag(Settings::config(), QStringLiteral("verificaauto"), on); });
    // Single-shot, so each processOne that ends clean under "proximo auto" restarts it, giving a
    // 250 ms pause before the next image.
    m_nextTimer.setSingleShot(true);
    m_nextTimer.setInterval(kNextMs);
    connect(&m_nextTimer, &QTimer::timeout, this, &ReadingModule::nextImage);
    connect(m_open, &QPushButton::clicked, this, &ReadingModule::chooseFolder);
    connect(m_verify, &QPushButton::clicked, this, &ReadingModule::verify);
    connect(m_one, &QPushButton::clicked, this, &ReadingModule::processOne);
    connect(m_batch, &QPushButton::clicked, this, &ReadingModule::processBatch);
    // Connected to toggled rather than clicked, so setOnlyUnprocessed receives the new checked
    // state. start blocks this signal while it copies the session's state onto the button.
    connect(m_all, &QPushButton::toggled, this, &ReadingModule::setOnlyUnprocessed);
    connect(m_reconcile, &QPushButton::clicked, this, &ReadingModule::reconcile);
    connect(m_clear, &QPushButton::clicked, this, &ReadingModule::clearList);
    connect(m_trash, &QPushButton::clicked, this, &ReadingModule::discard);
    connect(m_pdfButton, &QPushButton::clicked, this, &ReadingModule::extractPdf);
    // Goes straight to the phone panel. chooseFolder hides that panel when the browser opens, so
    // the two never show together from there.
    connect(m_phoneButton, &QPushButton::clicked, m_phone, &reading::PhonePanel::toggle);
    connect(m_toolsButton, &QPushButton::clicked, this, [this] {
        m_tools->show();
        m_tools->raise();
    });
    connect(m_close, &QPushButton::clicked, this, &ReadingModule::closed);
}

void ReadingModule::buildDiagnostics(QWidget* bar)
{
    // Each view is a window of its own, kept hidden until asked for.
    auto window = [this]<typename View>(View* view) {
        // Qt::Window makes each view a separate top-level window, while the module still owns it
        // and deletes it with itself.
        view->setParent(this, Qt::Window);
        view->hide();
        return view;
    };
    m_templatePanel = window(new TemplatePanel);
    m_cornerPanel = window(new CornerPanel);
    m_qrWindow = window(new QrTestWindow);

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* corners = button(bar, row, QStringLiteral("cantos"), QStringLiteral("Bcantos"));
    auto* model = button(bar, row, QStringLiteral("modelo"), QStringLiteral("ShowModelo"));
    auto* qr = button(bar, row, QStringLiteral("Ver Qr"), QStringLiteral("BverQr"));
    row->addStretch(1);
    // Stays hidden until the "diagnóstico" switch is checked; the switch's toggled signal drives
    // setVisible.
    bar->hide();
    // Kept out of the operator's way: the row shows after the diagnostic switch of the bottom line.
    auto* toggle = new QPushButton(QStringLiteral("diagnóstico"), this);
    toggle->setObjectName(QStringLiteral("Bdiagnostico"));
    toggle->setCheckable(true);
    toggle->setFlat(true);
    connect(toggle, &QPushButton::toggled, bar, &QWidget::setVisible);
    m_diagnosticSwitch = toggle;

    connect(corners, &QPushButton::clicked, this, [this] {
        m_cornerPanel->show();
        m_cornerPanel->raise();
        showCorners(false);
    });
    connect(model, &QPushButton::clicked, this, [this] {
        m_templatePanel->setTemplate(m_session->openTemplate());
        m_templatePanel->show();
        m_templatePanel->raise();
    });
    connect(qr, &QPushButton::clicked, this, [this] { m_qrWindow->setVisible(!m_qrWindow->isVisible()); });
    // A right click reads the code of the sheet now shown, as the reader looks for it.
    qr->setContextMenuPolicy(Qt::CustomContextMenu);
    // Does nothing when no sheet is current.
    connect(qr, &QPushButton::customContextMenuRequested, this, [this] {
        if (const reading::SheetReading* sheet = m_session->current())
            m_qrWindow->decodeTopLeft(sheet->sheet.image, *m_notifier);
    });
    // Both warp requests from the corner panel verify the current row again, and that redraws the
    // review.
    connect(m_cornerPanel, &CornerPanel::verCantosOriginal, this, [this] { showCorners(true); });
    connect(m_cornerPanel, &CornerPanel::desintorta, this, &ReadingModule::verify);
    connect(m_cornerPanel, &CornerPanel::cortaDesintorta, this, &ReadingModule::verify);
    connect(m_cornerPanel, &CornerPanel::verCartao, this, [this] { m_review->viewer()->show(); });
}

// The corners found on the sheet now read, over the image as it was before the warp; `original`
// shows them even with the panel's switch off.
void ReadingModule::showCorners(bool original)
{
    const reading::SheetReading* sheet = m_session->current();
    // Nothing is shown without a prepared image for the current row. With no current reading, an
    // empty Corners value goes to the panel.
    auto prepared = m_session->preparedImage(m_session->currentRow());
    if (!prepared)
        return;
    const reading::Corners corners = sheet ? sheet->sheet.corners : reading::Corners{};
    if (original)
        m_cornerPanel->showCorners(prepared.value(), corners);
    else
        m_cornerPanel->showWarpCorners(prepared.value(), corners);
}

void ReadingModule::connectSettingsPanels()
{
    // The tools panel asks this before it reruns. A running batch is reported first, then a
    // missing list or the lack of a current row.
    m_tools->setBlockQuery([this] {
        if (m_running)
            return RerunBlock::Rerunning;
        if (!m_session->list() || m_session->currentRow() < 0)
            return RerunBlock::NoImage;
        return RerunBlock::None;
    });
    connect(m_tools, &ToolsPanel::rerunRequested, this, [this] {
        // The new values reach the session before rerun, so a verify started by rerun reads with
        // them.
        m_session->setNormalise(m_tools->settings());
        rerun();
    });
    connect(m_checks, &ChecksPanel::checksChanged, this, [this] {
        m_session->setChecks(m_checks->checks());
        rerun();
    });
    connect(m_checks, &ChecksPanel::forcedLetterChanged, this, [this](bool on) {
        m_session->setForcedLetter(on);
        rerun();
    });
}

void ReadingModule::rerun()
{
    // There is nothing to read again during a batch, without an active session or without a
    // current row. With "verifica auto" off, the new setting takes effect only at the next verify.
    if (m_running || !m_session->active() || m_session->currentRow() < 0)
        return;
    if (m_autoVerify->isChecked())
        verify();
}

void ReadingModule::connectReview()
{
    // Save starts off. It is switched on by a successful verify, by processOne holding a card, by
    // lookUp, by reviewNext finding a held sheet, and by a finished batch that left a sheet
    // current.
    m_review->setSaveEnabled(false);
    connect(this, &ReadingModule::sheetChanged, this, &ReadingModule::showSheet);
    connect(m_review, &ReviewPanel::saveRequested, this, &ReadingModule::saveCard);
    connect(m_review, &ReviewPanel::numberEntered, this, &ReadingModule::lookUp);
    connect(m_review, &ReviewPanel::referenceToggled, this,
            [this](bool on) { m_settings.setFlag(Settings::config(), QStringLiteral("ArrumaRef"), on); });
    connect(m_browser, &reading::FolderBrowser::fileChosen, this,
            [this](const QString& folder, const QString& file) {
                m_browser->hide();
                // The browser gives folder and file name separately; the joined path tells the
                // session which image the list opens at.
                openFolder(folder, QDir(folder).filePath(file));
            });
    connect(m_phone, &reading::PhonePanel::imageChosen, this, [this](const QByteArray& jpeg) {
        // The phone image is only displayed here; testPhoneImage is what reads one.
        m_review->viewer()->setImage(QImage::fromData(jpeg));
        m_review->viewer()->show();
    });
    connect(m_phone, &reading::PhonePanel::testRequested, this, &ReadingModule::testPhoneImage);
}

void ReadingModule::showSheet()
{
    reading::SheetReading* sheet = m_session->current();
    if (!sheet) {
        m_review->clearSheet();
        return;
    }
    // Along with the sheet, the review needs the open template, the mark settings and the checks
    // to draw it.
    m_review->showSheet(sheet, m_session->openTemplate(), m_session->markSettings(),
                        m_session->readingSettings().checks);
    // For example, a totalMs of 1234.6 shows "proc: 1235 ms".
    m_time->setText(QStringLiteral("proc: ") + QString::number(qRound(sheet->totalMs)) +
                    QStringLiteral(" ms"));
}

void ReadingModule::rowChosen()
{
    // Verifying needs an active session; otherwise the row is only redrawn as it stands.
    if (m_autoVerify->isChecked() && m_session->active())
        verify();
    else
        emit sheetChanged();
}

void ReadingModule::nextImage()
{
    // The timer can fire after a batch has started or after the grid has lost its current row, and
    // both cases skip processing.
    if (!m_running && currentRow() >= 0)
        processOne();
}

void ReadingModule::takeAdjustments()
{
    // Unless the review keeps them, the mark offsets go back to 0 before the session takes them.
    if (!m_review->keepAdjustments())
        m_review->resetAdjustments();
    m_session->setAdjustments(m_review->adjustedMarks());
}

void ReadingModule::start()
{
    if (m_started)
        return;
    m_started = true;
    // A failed start is reported on the notice line, but the switch below is still set from the
    // session.
    if (const Status started = m_session->start(); !started)
        m_notice->showNotice({Notice::Error, started.error(), Notice::UntilReplaced});
    // Blocked so that setting the check does not call setOnlyUnprocessed, which would write the
    // value back to the session and refresh the list.
    const QSignalBlocker blocker(m_all);
    m_all->setChecked(m_session->onlyUnprocessed());
    m_all->setText(m_session->onlyUnprocessed() ? QStringLiteral("não processadas")
                                                : QStringLiteral("mostra todas"));
}

void ReadingModule::showClock()
{
    m_clock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

int ReadingModule::currentRow() const
{
    return m_model->listRow(m_grid->currentIndex().row());
}

bool ReadingModule::openFolder(const QString& folder, const QString& file)
{
    // Makes sure the session has started even when a folder is opened within the first 300 ms.
    start();
    const bool opened = m_session->openFolder(folder, file).ok();
    // The booklet check is offered only when the list opened and the session reads booklets.
    m_checks->setBookletAvailable(opened && m_session->readsBooklets());
    // The folder label is empty when the session has no list, for example after an open that
    // failed.
    m_folder->setText(m_session->list() ? m_session->list()->folder() : QString());
    m_model->setList(m_session->list());
    refreshList();
    return opened;
}

void ReadingModule::chooseFolder()
{
    // The current sheet is cleared and the review emptied before the browser shows.
    m_session->clearCurrent();
    emit sheetChanged();
    m_phone->hide();
    m_browser->setFolder(m_settings.text(Settings::config(), QStringLiteral("imagens")));
    m_browser->show();
}

void ReadingModule::extractPdf()
{
    // Built on first use and kept afterwards, owned by the module but shown as its own window.
    if (!m_pdf) {
        m_pdf = new reading::PdfExtractorWindow(*m_notifier, this);
        m_pdf->setWindowFlag(Qt::Window);
    }
    // Opens at the open list's folder, or at the remembered "imagens" folder when no list is open.
    m_pdf->setStartFolder(m_session->list() ? m_session->list()->folder()
                                            : m_settings.text(Settings::config(), QStringLiteral("imagens")));
    m_pdf->show();
    m_pdf->choosePdf();
}

void ReadingModule::testPhoneImage(const QByteArray& jpeg)
{
    takeAdjustments();
    // A failure shows as a short notice. Either way save is switched off, since a test image is
    // never saved.
    if (const auto tested = m_session->testImage(jpeg); !tested)
        m_notifier->aviso({Notice::Error, tested.error(), Notice::ShortRead});
    m_review->setSaveEnabled(false);
    emit sheetChanged();
}

void ReadingModule::verify()
{
    takeAdjustments();
    // Save is enabled only when the verify succeeded.
    m_review->setSaveEnabled(m_session->verify(currentRow()).ok());
    emit sheetChanged();
}

void ReadingModule::processOne()
{
    takeAdjustments();
    const auto processed = m_session->processOne(currentRow());
    // A true value is the clean case: save stays off and, with "proximo auto", nextImage follows
    // 250 ms later. A false value leaves the card for review with save on. A failure leaves save
    // off.
    m_review->setSaveEnabled(processed.ok() && !processed.value());
    if (processed.ok() && processed.value() && m_session->nextAutomatically())
        m_nextTimer.start();
    refreshList();
    emit sheetChanged();
}

void ReadingModule::processBatch()
{
    if (m_running)
        return;
    takeAdjustments();
    setRunning(true);
    // Reset before the run. stop sets it when "I" is pressed during the processEvents calls
    // between images, and the session reads it by reference.
    m_stop = false;
    m_progress->begin();
    // Placed over the middle half of the module: in an 800x600 module the panel is 400x300 at
    // (200, 150).
    m_progress->setGeometry(rect().adjusted(width() / 4, height() / 4, -width() / 4, -height() / 4));
    m_progress->show();
    m_progress->raise();
    // The run stays on this thread; the events served between images let "I" be pressed.
    const reading::BatchOutcome outcome = m_session->processBatch(
        m_stop, [this](const reading::BatchProgress& p) { m_progress->showProgress(p); },
        [] { QCoreApplication::processEvents(); });
    // The buttons come back only after processBatch returns. setRunning(false) turns save on, and
    // the next line narrows it to whether a sheet is current.
    m_progress->finish(outcome);
    m_progress->hide();
    setRunning(false);
    m_review->setSaveEnabled(m_session->current() != nullptr);
    refreshList();
    emit sheetChanged();
}

void ReadingModule::stop()
{
    m_stop = true;
}

void ReadingModule::setRunning(bool running)
{
    m_running = running;
    // The tools button and the diagnostic buttons are left enabled; the tools panel's block query
    // and the grid handlers check m_running instead.
    for (QPushButton* b : {m_open, m_verify, m_one, m_batch, m_all, m_reconcile, m_clear, m_trash,
                           m_autoVerify, m_pdfButton, m_phoneButton, m_close})
        b->setEnabled(!running);
    m_review->setSaveEnabled(!running);
}

void ReadingModule::saveCard()
{
    // After a failed save the list and sheet are redrawn and the review stays on the same card.
    if (!m_session->saveCard().ok()) {
        refreshList();
        emit sheetChanged();
        return;
    }
    reviewNext();
}

void ReadingModule::discard()
{
    const int row = currentRow();
    const reading::ImageList* list = m_session->list();
    if (!list || row < 0)
        return;
    // The question names the image from the row's "nome" column; answering no leaves the image
    // where it is.
    if (!m_notifier->pergunta(QStringLiteral("Joga imagem ") + list->table().text(row, u"nome") +
                              QStringLiteral(" no lixo?")))
        return;
    // A failed discard leaves the screen unchanged.
    if (!m_session->discard(row).ok())
        return;
    reviewNext();
}

// After a sheet was saved or thrown away the review goes on with the next held one; "proximo auto"
// goes on processing instead.
void ReadingModule::reviewNext()
{
    m_review->setSaveEnabled(false);
    if (m_session->nextAutomatically()) {
        refreshList();
        emit sheetChanged();
        // The list is refreshed before the timer starts, so the currentRow that nextImage reads
        // comes from the updated grid.
        m_nextTimer.start();
        return;
    }
    // Save is switched on only when the session found another held sheet to review.
    const bool held = m_session->reviewNextHeld();
    refreshList();
    m_review->setSaveEnabled(held);
    emit sheetChanged();
}

void ReadingModule::lookUp(const QString& number)
{
    (void)m_session->lookUp(number);
    m_review->setSaveEnabled(true);
    refreshList();
    emit sheetChanged();
}

void ReadingModule::reconcile()
{
    (void)m_session->reconcile();
    // The session's current row is carried over to the refreshed grid, as in every other action.
    refreshList();
}

void ReadingModule::clearList()
{
    (void)m_session->clearList();
    refreshList();
    emit sheetChanged();
}

void ReadingModule::setOnlyUnprocessed(bool only)
{
    m_session->setOnlyUnprocessed(only);
    // Same captions as start uses, so the button reads the same however the state was set.
    m_all->setText(only ? QStringLiteral("não processadas") : QStringLiteral("mostra todas"));
    refreshList();
}

void ReadingModule::selectRow(int listRow)
{
    // When the list row has no grid row (gridRow gives a negative value), the selection is left as
    // it is.
    const int row = m_model->gridRow(listRow);
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

void ReadingModule::refreshList()
{
    // Read before the refresh, since the refreshed model may no longer show that row.
    const int current = m_session->currentRow();
    m_model->refresh();
    m_count->setText(m_model->countText());
    const int row = m_model->gridRow(current);
    // Blocked so that moving the grid's index does not fire currentRowChanged, which would set the
    // session's row again and emit sheetChanged.
    const QSignalBlocker blocker(m_grid->selectionModel());
    // When the session's row is not shown, the grid moves to its first row and the session follows
    // it. With an empty grid, index(0, 0) is invalid and the session keeps its row.
    m_grid->setCurrentIndex(row >= 0 ? m_model->index(row, 0) : m_model->index(0, 0));
    if (row < 0 && m_model->rowCount() > 0)
        m_session->setCurrentRow(m_model->listRow(0));
}

} // namespace corvela
