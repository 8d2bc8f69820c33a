/*
 * The main window stacks a start host and a project host above a fixed band for notices. It builds
 * the start panel in its constructor and runs inicio from a 500 ms single-shot timer. inicio
 * checks the root folder and creates the StartSequence, which the start buttons then drive.
 * conectar opens the code panel or reaches the verified state, and from there iniciar, possibly
 * preceded by a switch through the client list, lazily creates the ProjectWorkspace. A hidden line
 * edit receives maintenance words, and releaseLater deletes hidden windows in batches from a 50 ms
 * timer.
 */
#include "gui/main/MainWindow.h"

#include "core/common/ThemeColour.h"
#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/RootFolder.h"
#include "core/config/Settings.h"
#include "core/context/InstallationContext.h"
#include "core/notify/Notice.h"
#include "core/startup/StartSequence.h"
#include "core/tools/ProgramPublisher.h"
#include "gui/main/ClientCodePanel.h"
#include "gui/main/ClientSwitcherPanel.h"
#include "gui/main/FloatingPanels.h"
#include "gui/main/InputConventions.h"
#include "gui/main/ProjectWorkspace.h"
#include "gui/notify/WidgetNotifier.h"
#include "gui/project/ProjectScreen.h"
#include "gui/widgets/FileDialogs.h"
#include "gui/widgets/OverlayLayout.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace corvela {

namespace {

// Reacts to left and right clicks, as the theme's luminance label does.
class ClickLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // Receives true for a left click and false for a right click; while it is unset, clicks are
    // ignored.
    std::function<void(bool left)> clicked;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (clicked && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
            clicked(event->button() == Qt::LeftButton);
    }
};

// A client area whose screens lie one over another and grow with the window.
QWidget* host(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    // Giving w as the parent makes this layout w's own, which buildStartPanel later reaches
    // through layout().
    new OverlayLayout(w);
    return w;
}

} // namespace

// A window the desktop manages: its title bar moves, resizes and maximises it, and the screens
// follow. The notices have a band of their own under the screens.
MainWindow::MainWindow(Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settings),
      m_startHost(host(this, QStringLiteral("hostInicio"))),
      m_projectHost(host(this, QStringLiteral("hostProjeto"))), m_theme(QColor(70, 110, 170))
{
    setObjectName(QStringLiteral("TQorn"));
    setWindowTitle(QStringLiteral("Corvela - Tarnu Sistemas"));
    auto* hosts = new OverlayLayout;
    hosts->addWidget(m_startHost);
    hosts->addWidget(m_projectHost);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addLayout(hosts, 1);
    // This blank space of the notice strip's height keeps notices from covering the screens.
    frame->addSpacing(NoticeStrip::kHeight);
    resize(Width, Height);
    // The window is centred on the primary screen's available area; with no screen it keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The notifier must exist before buildStartPanel, which hands *m_notifier to the
    // ClientCodePanel.
    m_notifier = std::make_unique<WidgetNotifier>(this);
    m_floating = std::make_unique<FloatingPanels>(this);
    m_projectHost->hide();
    buildStartPanel();
    // This needs m_luminanceLabel, which buildStartPanel has just created; it applies the theme's
    // own luminance first.
    applyLuminance(theme::toHls(m_theme).luminance);

    // Each start stores the current time under "data" in the general section, formatted as
    // dd/MM/yyyy HH:mm:ss.
    m_settings.setText(Settings::general(), QStringLiteral("data"),
                       QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));

    // inicio runs half a second after construction, from the event loop, rather than inside the
    // constructor.
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(500);
    connect(&m_startTimer, &QTimer::timeout, this, &MainWindow::inicio);
    m_startTimer.start();

    // Only releaseLater starts this timer. A restart within 50 ms postpones the batch, so several
    // releases are handled together.
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(50);
    connect(&m_releaseTimer, &QTimer::timeout, this, &MainWindow::release);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildStartPanel()
{
    m_startPanel = new QWidget(m_startHost);
    m_startPanel->setObjectName(QStringLiteral("Pinicio"));
    // As a child of the start host's overlay layout, the panel fills the host and grows with it.
    m_startHost->layout()->addWidget(m_startPanel);
    m_startPanel->setAutoFillBackground(true);
    // A press on the panel's bare background drags the main window through InputConventions.
    m_startPanel->setProperty("dragsWindow", true);

    auto* title = new QLabel(QStringLiteral("Corvela"), m_startPanel);
    title->setObjectName(QStringLiteral("Ltitulo"));
    QFont big = title->font();
    big.setPointSize(36);
    big.setBold(true);
    title->setFont(big);

    m_codeLabel = new QLabel(m_startPanel);
    m_codeLabel->setObjectName(QStringLiteral("Lcodigo"));

    const QSize startButton(180, 44);
    m_conectar = new QPushButton(QStringLiteral("conectar"), m_startPanel);
    m_conectar->setObjectName(QStringLiteral("Bconecta"));
    m_conectar->setMinimumSize(startButton);
    connect(m_conectar, &QPushButton::clicked, this, &MainWindow::conectar);

    m_iniciar = new QPushButton(QStringLiteral("iniciar"), m_startPanel);
    m_iniciar->setObjectName(QStringLiteral("Biniciar"));
    m_iniciar->setMinimumSize(startButton);
    m_iniciar->hide();
    connect(m_iniciar, &QPushButton::clicked, this, &MainWindow::iniciar);

    auto* exit = new QPushButton(QStringLiteral("sair"), m_startPanel);
    exit->setObjectName(QStringLiteral("Bsair"));
    exit->setMinimumSize(100, 32);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    m_info = new QPlainTextEdit(m_startPanel);
    m_info->setObjectName(QStringLiteral("Minfo"));
    m_info->setReadOnly(true);
    m_info->setMinimumSize(420, 200);

    auto* versionLabel = new QLabel(version(), m_startPanel);
    versionLabel->setObjectName(QStringLiteral("Lversao"));

    auto* lum = new ClickLabel(m_startPanel);
    lum->setObjectName(QStringLiteral("Lcor"));
    lum->setMinimumWidth(60);
    lum->setToolTip(QStringLiteral("clique: mais claro / botão direito: mais escuro"));
    // stepLuminance gets the current value and whether the click was left; the result is shown and
    // applied to every screen.
    lum->clicked = [this](bool left) { applyLuminance(theme::stepLuminance(m_luminance, left)); };
    m_luminanceLabel = lum;

    // Out of sight, yet able to take the focus and the maintenance words typed into it.
    m_focusSink = new QLineEdit(m_startPanel);
    m_focusSink->setObjectName(QStringLiteral("Efoco"));
    // A 1×1 geometry at negative coordinates keeps the field out of view while it can still take
    // focus.
    m_focusSink->setGeometry(-10, -10, 1, 1);
    connect(m_focusSink, &QLineEdit::returnPressed, this, &MainWindow::maintenanceWord);

    m_publish = new QPushButton(QStringLiteral("UP_SALVA"), m_startPanel);
    m_publish->setObjectName(QStringLiteral("BupSalva"));
    m_publish->setMinimumSize(110, 32);
    m_publish->hide();
    connect(m_publish, &QPushButton::clicked, this, &MainWindow::publish);

    m_codePanel = new ClientCodePanel(*m_notifier, m_startPanel);
    m_codePanel->setMinimumSize(460, 50);
    connect(m_codePanel, &ClientCodePanel::accepted, this, [this](const QString& code) {
        m_settings.setText(Settings::general(), QStringLiteral("codigo"), code);
        // A failed save is reported but does not stop the connection attempt that follows.
        if (!m_settings.lastWrite())
            m_notifier->aviso({Notice::Error, m_settings.lastWrite().error(), Notice::ShortRead});
        // The connection is retried now that the code is stored.
        conectar();
    });
    // conectar hid this button before opening the code panel; giving up on the code brings it
    // back.
    connect(m_codePanel, &ClientCodePanel::closed, this, [this] { m_conectar->show(); });

    // The switcher is offered once the main database has answered: an installation that serves
    // several clients moves between them without typing codes.
    m_clients = new QPushButton(QStringLiteral("clientes"), m_startPanel);
    m_clients->setObjectName(QStringLiteral("Bclientes"));
    m_clients->setMinimumSize(120, 44);
    m_clients->hide();
    connect(m_clients, &QPushButton::clicked, this, &MainWindow::openClients);
    m_switcher = new ClientSwitcherPanel(m_startPanel);
    m_switcher->setMinimumWidth(420);
    connect(m_switcher, &ClientSwitcherPanel::chosen, this, [this](const QString& code) {
        m_codePanel->input()->setText(code);
        // The code label is refreshed whatever the outcome, since the switch may change the stored
        // code.
        const StartSequence::Outcome outcome = m_sequence->switchClient(code);
        m_codeLabel->setText(m_sequence->storedCodeText());
        // askLogin is false here, so after a switch iniciar is shown even for a client with
        // authRequired.
        if (outcome == StartSequence::Outcome::Verified)
            showVerified(false);
        else
            m_conectar->show();
    });

    auto* topRow = new QHBoxLayout;
    topRow->addStretch(1);
    topRow->addWidget(m_publish);
    topRow->addWidget(exit);
    auto* connectRow = new QHBoxLayout;
    connectRow->setSpacing(20);
    connectRow->addWidget(m_conectar);
    connectRow->addWidget(m_clients);
    connectRow->addStretch(1);
    auto* left = new QVBoxLayout;
    left->setSpacing(16);
    left->addLayout(connectRow);
    left->addWidget(m_iniciar, 0, Qt::AlignLeft);
    left->addWidget(m_codePanel, 0, Qt::AlignLeft);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_info);
    right->addWidget(m_switcher, 1);
    right->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(50, 0, 34, 0);
    content->addWidget(title);
    content->addWidget(m_codeLabel);
    content->addSpacing(30);
    content->addLayout(body, 1);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(lum);
    bottomRow->addStretch(1);
    bottomRow->addWidget(versionLabel);
    auto* column = new QVBoxLayout(m_startPanel);
    column->setContentsMargins(10, 10, 10, 6);
    column->addLayout(topRow);
    column->addLayout(content, 1);
    column->addLayout(bottomRow);
}

void MainWindow::showScreen(QWidget* screen)
{
    // The host is shown first, because a screen inside a hidden host stays invisible.
    screen->parentWidget()->show();
    screen->show();
    screen->raise();
}

void MainWindow::tampa(bool show)
{
    m_notifier->tampa(show);
}

void MainWindow::setCor(const QColor& colour)
{
    // Only the direct children of each host, the screens, get the colour; their own children
    // follow through Qt's palette propagation unless they set a palette of their own.
    for (QWidget* host : {m_startHost, m_projectHost})
        for (QWidget* screen : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QPalette p = screen->palette();
            p.setColor(QPalette::Window, colour);
            screen->setPalette(p);
        }
}

void MainWindow::applyLuminance(int luminance)
{
    // The value is kept so the next click steps from it.
    m_luminance = luminance;
    m_luminanceLabel->setText(QString::number(luminance));
    setCor(theme::withLuminance(m_theme, luminance));
}

void MainWindow::releaseLater(QWidget* window, std::function<void()> then)
{
    // The window disappears now, but deletion waits for the timer and happens outside the current
    // call.
    window->hide();
    m_releases.append({window, std::move(then)});
    m_releaseTimer.start();
}

void MainWindow::release()
{
    // std::exchange empties the queue first, so a callback that calls releaseLater queues for the
    // next round instead of changing this loop.
    const auto releases = std::exchange(m_releases, {});
    for (const auto& [window, then] : releases) {
        // A window already deleted leaves a null QPointer, and deleting null does nothing; its
        // callback still runs.
        delete window.data();
        if (then)
            then();
    }
}

void MainWindow::inicio()
{
    // m_started turns any later call into a no-op once a sequence exists.
    m_startTimer.stop();
    if (m_started)
        return;
    // Outside the root folder, m_started stays false and no sequence is made, so every button that
    // needs m_sequence does nothing.
    if (!folders::isRootFolder(QDir::currentPath())) {
        m_conectar->hide();
        m_notifier->avisoModal(QStringLiteral("sistema não opera fora da pasta raiz!"), rootFolder());
        return;
    }
    m_started = true;
    // The sequence is created once and lives as long as the window.
    m_sequence = std::make_unique<StartSequence>(LocalInstallation{m_settings, *m_notifier, rootFolder()});
    // Waiting for a server runs on this thread: serving events at each of its reports keeps the
    // window painted and its notices shown.
    m_sequence->setStatusReporter([](const QString&) { QCoreApplication::processEvents(); });
    m_codeLabel->setText(m_sequence->storedCodeText());
    showScreen(m_startPanel);
    // Focus goes to the hidden field, so maintenance words typed on the start screen land there.
    m_focusSink->setFocus();
}

void MainWindow::conectar()
{
    // Before inicio has succeeded there is no sequence, and clicks are ignored.
    if (!m_sequence)
        return;
    // The button stays hidden during the attempt. Failed and UnknownClient show it again, NeedCode
    // leaves that to closing the code panel, and Verified leaves it hidden.
    m_conectar->hide();
    m_info->clear();
    m_info->appendPlainText(QStringLiteral("PathRaiz: ") + rootFolder());
    const StartSequence::Outcome outcome = m_sequence->conectar();
    m_codeLabel->setText(m_sequence->storedCodeText());
    switch (outcome) {
    case StartSequence::Outcome::NeedCode:
        m_codePanel->open();
        return;
    case StartSequence::Outcome::UnknownClient:
        // The rejected code is cleared, so it is not offered again when the panel reopens.
        m_codePanel->input()->clear();
        m_conectar->show();
        return;
    case StartSequence::Outcome::Failed:
        m_conectar->show();
        return;
    case StartSequence::Outcome::Verified:
        showVerified(true);
        return;
    }
}

void MainWindow::showVerified(bool askLogin)
{
    // The client's files are what the operator opens and saves from here on.
    const QString clientFolder = folders::client(m_sequence->client().code);
    // mkpath creates any missing parents and succeeds when the folder already exists.
    QDir().mkpath(clientFolder);
    setDialogFolder(clientFolder);
    // After conectar, iniciar appears at once only for a client without authRequired.
    m_iniciar->setVisible(!askLogin || !m_sequence->client().authRequired);
    // The client list becomes reachable only from here, which is why openClients can rely on
    // m_sequence.
    m_clients->show();
    m_focusSink->setFocus();
}

void MainWindow::maintenanceWord()
{
    const QString word = m_focusSink->text().trimmed();
    // The field is emptied on every Enter, whether or not the word matched.
    m_focusSink->clear();
    if (word.isEmpty())
        return;
    // The key store is read again for each word; if it cannot be loaded, the word is dropped
    // silently.
    auto keys = KeyStore::load(rootFolder() + KeyStore::fileName());
    if (!keys)
        return;
    // Each word toggles its setting, so entering the same word again undoes it.
    if (word == keys.value().maintenanceWord(QStringLiteral("apagar")) && m_conventions) {
        m_conventions->setDeletionAllowed(!m_conventions->deletionAllowed());
        m_notifier->aviso({Notice::ActionNeeded,
                           m_conventions->deletionAllowed() ? QStringLiteral("apagar ligado")
                                                            : QStringLiteral("apagar desligado"),
                           Notice::Glance});
    } else if (word == keys.value().maintenanceWord(QStringLiteral("publicar"))) {
        m_publish->setVisible(!m_publish->isVisible());
    } else if (word == keys.value().maintenanceWord(QStringLiteral("lote"))) {
        // The flag is also kept here, because showProjectScreen applies it to a workspace created
        // later.
        m_batchMaintenance = !m_batchMaintenance;
        if (m_workspace)
            m_workspace->setBatchMaintenance(m_batchMaintenance);
        m_notifier->aviso({Notice::ActionNeeded,
                           m_batchMaintenance ? QStringLiteral("cópia de lote ligada")
                                              : QStringLiteral("cópia de lote desligada"),
                           Notice::Glance});
    }
}

void MainWindow::publish()
{
    if (!m_sequence)
        return;
    // The main database must be connected first; on failure the error is shown and nothing is
    // published.
    if (const Status main = m_sequence->connectMain(); !main) {
        m_notifier->aviso({Notice::Error, main.error(), Notice::ShortRead});
        return;
    }
    // The running executable is published under this program's version, through the sequence's
    // data module.
    const Status done = publishProgram(*m_sequence->dataModule(), version(),
                                       QCoreApplication::applicationFilePath(), *m_notifier);
    if (!done)
        m_notifier->aviso({Notice::Error, done.error(), Notice::ShortRead});
}

void MainWindow::openClients()
{
    auto clients = m_sequence->clients();
    if (!clients) {
        m_notifier->aviso({Notice::Error, clients.error(), Notice::ShortRead});
        return;
    }
    // The cursor starts on the code stored as "ultimocliente", or on the first row when it is not
    // in the list.
    m_switcher->open(clients.value(), m_settings.text(Settings::general(), QStringLiteral("ultimocliente")));
}

void MainWindow::iniciar()
{
    // Ignored while the code panel is open or before the sequence exists.
    if (m_codePanel->isVisible() || !m_sequence)
        return;
    m_iniciar->hide();
    // On failure the button returns so the operator can try again.
    if (!m_sequence->iniciar()) {
        m_iniciar->show();
        return;
    }
    showProjectScreen();
    // The signal is emitted only after the project screen is shown.
    emit iniciarRequested();
}

ProjectScreen* MainWindow::projectScreen() const
{
    return m_workspace ? m_workspace->projectScreen() : nullptr;
}

void MainWindow::showProjectScreen()
{
    // The workspace is built on the first successful iniciar and reused afterwards. It shares both
    // hosts and brings screens forward through showScreen.
    if (!m_workspace)
        m_workspace = std::make_unique<ProjectWorkspace>(
            *m_sequence, InstallationContext::connected(*m_sequence), m_startHost, m_projectHost,
            [this](QWidget* screen) { showScreen(screen); });
    // The batch flag is pushed each time, so toggles made on the start screen reach an existing
    // workspace.
    m_workspace->setBatchMaintenance(m_batchMaintenance);
    m_workspace->showProjectScreen();
}

} // namespace corvela
