#include "main/MainWindow.h"

#include "common/ThemeColour.h"
#include "config/Folders.h"
#include "config/KeyStore.h"
#include "config/RootFolder.h"
#include "config/Settings.h"
#include "main/ClientCodePanel.h"
#include "main/ClientSwitcherPanel.h"
#include "main/FloatingPanels.h"
#include "main/InputConventions.h"
#include "notify/NoticeColours.h"
#include "notify/WidgetNotifier.h"
#include "project/AnswerKeyScreen.h"
#include "project/BatchStructurePanel.h"
#include "project/Catalogue.h"
#include "project/CatalogueBatchCheck.h"
#include "project/CatalogueScreen.h"
#include "project/ProjectScreen.h"
#include "project/SheetCursor.h"
#include "project/SheetSet.h"
#include "roster/ImportTab.h"
#include "roster/RosterOpening.h"
#include "roster/RosterScreen.h"
#include "roster/VerifyPanel.h"
#include "rules/AllocationScreen.h"
#include "rules/BasicRulePanel.h"
#include "rules/RuleEditorScreen.h"
#include "rules/RuleStore.h"
#include "startup/StartSequence.h"
#include "subjects/SubjectArchive.h"
#include "subjects/SubjectCatalogue.h"
#include "subjects/SubjectsScreen.h"
#include "tools/ProgramPublisher.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace corvela {

namespace {

// Reacts to left and right clicks, as the theme's luminance label does.
class ClickLabel : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void(bool left)> clicked;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (clicked && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
            clicked(event->button() == Qt::LeftButton);
    }
};

QWidget* host(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setGeometry(0, 0, MainWindow::Width, MainWindow::Height);
    return w;
}

} // namespace

MainWindow::MainWindow(Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), m_settings(settings),
      m_startHost(host(this, QStringLiteral("hostInicio"))),
      m_projectHost(host(this, QStringLiteral("hostProjeto"))), m_sheetCursor(new SheetCursor(this)),
      m_theme(QColor(70, 110, 170))
{
    setObjectName(QStringLiteral("TQorn"));
    setWindowTitle(QStringLiteral("Corvela - Tarnu Sistemas"));
    setFixedSize(Width, Height);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_notifier = std::make_unique<WidgetNotifier>(this);
    m_floating = std::make_unique<FloatingPanels>(this);
    m_projectHost->hide();
    buildStartPanel();
    applyLuminance(theme::toHls(m_theme).luminance);

    m_settings.setText(Settings::general(), QStringLiteral("data"),
                       QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));

    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(500);
    connect(&m_startTimer, &QTimer::timeout, this, &MainWindow::inicio);
    m_startTimer.start();

    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(50);
    connect(&m_releaseTimer, &QTimer::timeout, this, &MainWindow::release);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildStartPanel()
{
    m_startPanel = new QWidget(m_startHost);
    m_startPanel->setObjectName(QStringLiteral("Pinicio"));
    m_startPanel->setGeometry(m_startHost->rect());
    m_startPanel->setAutoFillBackground(true);
    m_startPanel->setProperty("dragsWindow", true);

    auto* title = new QLabel(QStringLiteral("Corvela"), m_startPanel);
    title->setObjectName(QStringLiteral("Ltitulo"));
    QFont big = title->font();
    big.setPointSize(36);
    big.setBold(true);
    title->setFont(big);
    title->setGeometry(60, 60, 600, 80);

    m_codeLabel = new QLabel(m_startPanel);
    m_codeLabel->setObjectName(QStringLiteral("Lcodigo"));
    m_codeLabel->setGeometry(60, 150, 400, 30);

    m_conectar = new QPushButton(QStringLiteral("conectar"), m_startPanel);
    m_conectar->setObjectName(QStringLiteral("Bconecta"));
    m_conectar->setGeometry(60, 220, 180, 44);
    connect(m_conectar, &QPushButton::clicked, this, &MainWindow::conectar);

    m_iniciar = new QPushButton(QStringLiteral("iniciar"), m_startPanel);
    m_iniciar->setObjectName(QStringLiteral("Biniciar"));
    m_iniciar->setGeometry(60, 280, 180, 44);
    m_iniciar->hide();
    connect(m_iniciar, &QPushButton::clicked, this, &MainWindow::iniciar);

    auto* exit = new QPushButton(QStringLiteral("sair"), m_startPanel);
    exit->setObjectName(QStringLiteral("Bsair"));
    exit->setGeometry(Width - 110, 10, 100, 32);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    m_info = new QPlainTextEdit(m_startPanel);
    m_info->setObjectName(QStringLiteral("Minfo"));
    m_info->setReadOnly(true);
    m_info->setGeometry(560, 220, 420, 200);

    auto* versionLabel = new QLabel(version(), m_startPanel);
    versionLabel->setObjectName(QStringLiteral("Lversao"));
    versionLabel->setGeometry(Width - 120, Height - 30, 110, 24);

    auto* lum = new ClickLabel(m_startPanel);
    lum->setObjectName(QStringLiteral("Lcor"));
    lum->setGeometry(10, Height - 30, 60, 24);
    lum->setToolTip(QStringLiteral("clique: mais claro / botão direito: mais escuro"));
    lum->clicked = [this](bool left) { applyLuminance(theme::stepLuminance(m_luminance, left)); };
    m_luminanceLabel = lum;

    m_focusSink = new QLineEdit(m_startPanel);
    m_focusSink->setObjectName(QStringLiteral("Efoco"));
    m_focusSink->setGeometry(-10, -10, 1, 1);
    connect(m_focusSink, &QLineEdit::returnPressed, this, &MainWindow::maintenanceWord);

    m_publish = new QPushButton(QStringLiteral("UP_SALVA"), m_startPanel);
    m_publish->setObjectName(QStringLiteral("BupSalva"));
    m_publish->setGeometry(Width - 230, 10, 110, 32);
    m_publish->hide();
    connect(m_publish, &QPushButton::clicked, this, &MainWindow::publish);

    m_codePanel = new ClientCodePanel(*m_notifier, m_startPanel);
    m_codePanel->setGeometry(60, 340, 460, 50);
    connect(m_codePanel, &ClientCodePanel::accepted, this, [this](const QString& code) {
        m_settings.setText(Settings::general(), QStringLiteral("codigo"), code);
        if (!m_settings.lastWrite())
            m_notifier->aviso(m_settings.lastWrite().error(), notice::red, 3000);
        conectar();
    });
    connect(m_codePanel, &ClientCodePanel::closed, this, [this] { m_conectar->show(); });

    // The switcher is offered once the main database has answered: an installation that serves
    // several clients moves between them without typing codes.
    m_clients = new QPushButton(QStringLiteral("clientes"), m_startPanel);
    m_clients->setObjectName(QStringLiteral("Bclientes"));
    m_clients->setGeometry(260, 220, 120, 44);
    m_clients->hide();
    connect(m_clients, &QPushButton::clicked, this, &MainWindow::openClients);
    m_switcher = new ClientSwitcherPanel(m_startPanel);
    m_switcher->setGeometry(560, 220, 420, 420);
    connect(m_switcher, &ClientSwitcherPanel::chosen, this, [this](const QString& code) {
        m_codePanel->input()->setText(code);
        const StartSequence::Outcome outcome = m_sequence->switchClient(code);
        m_codeLabel->setText(m_sequence->storedCodeText());
        if (outcome == StartSequence::Outcome::Verified)
            showVerified(false);
        else
            m_conectar->show();
    });
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    // The window keeps its height whatever resizes it.
    QWidget::resizeEvent(event);
    if (height() != Height)
        resize(width(), Height);
}

void MainWindow::showScreen(QWidget* screen)
{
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
    for (QWidget* host : {m_startHost, m_projectHost})
        for (QWidget* screen : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QPalette p = screen->palette();
            p.setColor(QPalette::Window, colour);
            screen->setPalette(p);
        }
}

void MainWindow::applyLuminance(int luminance)
{
    m_luminance = luminance;
    m_luminanceLabel->setText(QString::number(luminance));
    setCor(theme::withLuminance(m_theme, luminance));
}

void MainWindow::releaseLater(QWidget* window, std::function<void()> then)
{
    window->hide();
    m_releases.append({window, std::move(then)});
    m_releaseTimer.start();
}

void MainWindow::release()
{
    const auto releases = std::exchange(m_releases, {});
    for (const auto& [window, then] : releases) {
        delete window.data();
        if (then)
            then();
    }
}

void MainWindow::inicio()
{
    m_startTimer.stop();
    if (m_started)
        return;
    if (!folders::isRootFolder(QDir::currentPath())) {
        m_conectar->hide();
        m_notifier->avisoModal(QStringLiteral("sistema não opera fora da pasta raiz!"), rootFolder());
        return;
    }
    m_started = true;
    m_sequence = std::make_unique<StartSequence>(m_settings, *m_notifier);
    m_codeLabel->setText(m_sequence->storedCodeText());
    showScreen(m_startPanel);
    m_focusSink->setFocus();
}

void MainWindow::conectar()
{
    if (!m_sequence)
        return;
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
    m_iniciar->setVisible(!askLogin || !m_sequence->client().authRequired);
    m_clients->show();
    m_focusSink->setFocus();
}

void MainWindow::maintenanceWord()
{
    const QString word = m_focusSink->text().trimmed();
    m_focusSink->clear();
    if (word.isEmpty())
        return;
    auto keys = KeyStore::load(rootFolder() + KeyStore::fileName());
    if (!keys)
        return;
    if (word == keys.value().maintenanceWord(QStringLiteral("apagar")) && m_conventions) {
        m_conventions->setDeletionAllowed(!m_conventions->deletionAllowed());
        m_notifier->aviso(m_conventions->deletionAllowed() ? QStringLiteral("apagar ligado")
                                                           : QStringLiteral("apagar desligado"),
                          notice::yellow, 2000);
    } else if (word == keys.value().maintenanceWord(QStringLiteral("publicar"))) {
        m_publish->setVisible(!m_publish->isVisible());
    }
}

void MainWindow::publish()
{
    if (!m_sequence)
        return;
    if (const Status main = m_sequence->connectMain(); !main) {
        m_notifier->aviso(main.error(), notice::red, 3000);
        return;
    }
    const Status done = publishProgram(*m_sequence->dataModule(), version(),
                                       QCoreApplication::applicationFilePath(), *m_notifier);
    if (!done)
        m_notifier->aviso(done.error(), notice::red, 3000);
}

void MainWindow::openClients()
{
    auto clients = m_sequence->clients();
    if (!clients) {
        m_notifier->aviso(clients.error(), notice::red, 3000);
        return;
    }
    m_switcher->open(clients.value(), m_settings.text(Settings::general(), QStringLiteral("ultimocliente")));
}

void MainWindow::iniciar()
{
    if (m_codePanel->isVisible() || !m_sequence)
        return;
    m_iniciar->hide();
    if (!m_sequence->iniciar()) {
        m_iniciar->show();
        return;
    }
    showProjectScreen();
    emit iniciarRequested();
}

void MainWindow::showProjectScreen()
{
    if (!m_projectScreen) {
        const ClientInfo& client = m_sequence->client();
        m_catalogue = std::make_unique<project::Catalogue>(*m_sequence->dataModule(), *m_notifier, m_settings,
                                                           client.code, folders::client(client.code));
        m_projectScreen = new ProjectScreen(*m_catalogue, *m_sheetCursor, *m_notifier, m_startHost);
        m_projectScreen->setGeometry(m_startHost->rect());
        connect(m_projectScreen, &ProjectScreen::answerKeysRequested, this, &MainWindow::openAnswerKeys);
        connect(m_projectScreen, &ProjectScreen::projectOpened, this, &MainWindow::adoptProject);
        connect(m_projectScreen, &ProjectScreen::structureCheckRequested, this,
                &MainWindow::checkBatchStructure);
        if (const KeyStore* keys = m_sequence->keys())
            m_projectScreen->catalogueScreen()->setMaintenanceWord(
                keys->maintenanceWord(QStringLiteral("catalogo")));
    }
    const ProjectStart& start = m_sequence->project();
    if (start.offerLastProject)
        m_projectScreen->offerLastProject(start.name);
    showScreen(m_projectScreen);
}

// Opening a project loads its sheets, so every letter button shows its first sheet at once.
void MainWindow::adoptProject(const project::ProjectContext& context)
{
    m_openProject = context;
    closeProjectScreens();
    m_sheetCursor->setSheets(nullptr);
    m_sheets.reset();
    auto key = m_sequence->keys() ? m_sequence->keys()->blobKey(QStringLiteral("project"))
                                  : Result<QByteArray>::failure(QString());
    if (!key)
        return;
    auto sheets = std::make_unique<project::SheetSet>(*m_sequence->dataModule(), *m_notifier, key.value());
    if (!sheets->abreFolhas(context.proj, context.projr))
        return;
    m_sheets = std::move(sheets);
    // The project's roster is made ready (created, older layouts completed) for the screens that
    // look students up in it. A roster that cannot be opened has been reported by the opener.
    (void)roster::RosterOpener(*m_sequence->dataModule(), *m_notifier, m_settings, m_sequence->client().code)
        .abreCadastro(context.rosterTable, roster::OpenMode::Verifica);
    m_rules = std::make_unique<rules::RuleStore>(*m_sequence->dataModule(), *m_notifier, key.value());
    // A basic rule sheet is one leaf per sheet, so it follows every save of the keys.
    if (context.sectorisation == QStringLiteral("básica"))
        m_sheets->setBasicRuleRebuild(
            [this, reference = context.projr] { m_rules->salvaRegraBasico(reference, *m_sheets); });
    m_sheetCursor->setSheets(m_sheets.get());
}

void MainWindow::openAnswerKeys()
{
    if (!m_sheets)
        return;
    delete m_answerKeys;
    m_answerKeys = new AnswerKeyScreen(*m_sheetCursor, *m_notifier, m_projectHost);
    m_answerKeys->setGeometry(m_projectHost->rect());
    connect(m_answerKeys, &AnswerKeyScreen::closed, this, [this] {
        m_projectHost->hide();
        showScreen(m_projectScreen);
    });
    showScreen(m_answerKeys);
}

void MainWindow::checkBatchStructure()
{
    if (!m_sheets)
        return;
    if (!m_structurePanel) {
        m_batchCheck = std::make_unique<project::CatalogueBatchCheck>(*m_sequence->dataModule(), *m_notifier);
        m_structurePanel = new BatchStructurePanel(*m_batchCheck, m_startHost);
        m_structurePanel->setGeometry(m_startHost->rect().adjusted(150, 100, -150, -100));
    }
    QList<project::BatchSheet> sheets;
    for (int sheet = 1; sheet <= m_sheets->sheetCount(); ++sheet)
        sheets.append({sheet, m_sheets->questionCount(sheet)});
    m_structurePanel->abre(m_openProject.proj, m_openProject.projr, sheets);
}

// The screens below work on the open project's sheets and rules: another project gets new ones.
void MainWindow::closeProjectScreens()
{
    for (QWidget* screen :
         std::initializer_list<QWidget*>{m_answerKeys, m_allocation, m_ruleEditor, m_basicRule})
        delete screen;
    m_answerKeys = nullptr;
    m_allocation = nullptr;
    m_ruleEditor = nullptr;
    m_basicRule = nullptr;
}

subjects::SubjectCatalogue& MainWindow::subjectCatalogue()
{
    if (!m_subjects)
        m_subjects = std::make_unique<subjects::SubjectCatalogue>(*m_sequence->dataModule(), *m_notifier);
    return *m_subjects;
}

void MainWindow::openSectorisation()
{
    if (m_openProject.projr.isEmpty() || !m_sheets || !m_rules) {
        m_notifier->aviso(QStringLiteral("Não existe projeto associado. Use Novo"), notice::red, 3000);
        return;
    }
    // The keys may have been saved since the project opened: the catalogue has the current points.
    auto row = m_catalogue->find(m_openProject.projr);
    const int points = row && row.value() ? row.value()->pontos : m_openProject.points;
    if (points == 0) {
        m_notifier->aviso(QStringLiteral("Defina gabaritos de folha antes de setorizar"), notice::red, 4000);
        return;
    }
    m_openProject.points = points;
    const QString& mode = m_openProject.sectorisation;
    if (mode == QStringLiteral("manual")) {
        openRuleEditor(points);
    } else if (mode == QStringLiteral("básica")) {
        if (!m_basicRule) {
            m_basicRule = new BasicRulePanel(*m_rules, m_startHost);
            m_basicRule->setGeometry(m_startHost->rect().adjusted(250, 80, -250, -80));
        }
        if (m_basicRule->isVisible())
            m_basicRule->fecha();
        else
            m_basicRule->abre(m_openProject.projr);
    } else {
        if (!m_allocation) {
            m_allocation =
                new AllocationScreen(*m_sheets, *m_sheetCursor, subjectCatalogue(), *m_rules,
                                     *m_sequence->dataModule(), m_settings, *m_notifier, m_projectHost);
            m_allocation->setGeometry(m_projectHost->rect());
            connect(m_allocation, &AllocationScreen::advancedRequested, this,
                    [this] { openRuleEditor(m_openProject.points); });
            connect(m_allocation, &AllocationScreen::closed, this, [this] {
                m_projectHost->hide();
                showScreen(m_projectScreen);
            });
        }
        if (m_allocation->isVisible() && m_projectHost->isVisible()) {
            m_allocation->fecha();
            return;
        }
        m_allocation->abre(m_openProject);
        showScreen(m_allocation);
    }
}

void MainWindow::openRuleEditor(int points)
{
    if (!m_ruleEditor) {
        m_ruleEditor = new RuleEditorScreen(*m_rules, *m_sheets, *m_notifier, m_projectHost);
        m_ruleEditor->setGeometry(m_projectHost->rect());
        connect(m_ruleEditor, &RuleEditorScreen::saved, this, [this](int saved) {
            m_openProject.points = saved;
            m_projectScreen->setPoints(saved);
        });
        // Opened from the allocation screen, the editor goes back to it.
        connect(m_ruleEditor, &RuleEditorScreen::closed, this, [this] {
            if (m_allocation && m_allocation->isVisible()) {
                showScreen(m_allocation);
                return;
            }
            m_projectHost->hide();
            showScreen(m_projectScreen);
        });
    }
    m_ruleEditor->abre(m_openProject.proj, m_openProject.projr, points, m_sequence->client().code);
    showScreen(m_ruleEditor);
}

void MainWindow::openSubjects()
{
    if (!m_sequence || !m_sequence->dataModule())
        return;
    if (!m_subjectsScreen) {
        const QString client = m_sequence->client().code;
        m_subjectArchive = std::make_unique<subjects::SubjectArchive>(*m_sequence->dataModule(), *m_notifier,
                                                                      folders::backup(client));
        const SubjectsScreen::CodeWords words =
            m_sequence->keys() ? SubjectsScreen::codeWords(*m_sequence->keys()) : SubjectsScreen::CodeWords{};
        m_subjectsScreen =
            new SubjectsScreen(*m_subjects, *m_subjectArchive, *m_notifier, words, m_projectHost);
        m_subjectsScreen->setGeometry(m_projectHost->rect());
        connect(m_subjectsScreen, &SubjectsScreen::closed, this, [this] {
            m_projectHost->hide();
            showScreen(m_projectScreen);
        });
    }
    m_subjectsScreen->abre();
    showScreen(m_subjectsScreen);
}

void MainWindow::openRoster()
{
    if (!m_sequence || !m_sequence->dataModule())
        return;
    if (!m_rosterScreen) {
        data::DataModule& module = *m_sequence->dataModule();
        const QString client = m_sequence->client().code;
        m_rosterScreen = new RosterScreen(module, m_settings, *m_notifier, client, m_projectHost);
        m_rosterScreen->setGeometry(m_projectHost->rect());
        auto* importTab = new ImportTab(module, m_settings, *m_notifier);
        auto* verify = new VerifyPanel(module, m_settings, *m_notifier);
        m_rosterScreen->addTab(importTab, QStringLiteral("importa"));
        m_rosterScreen->addTab(verify, QStringLiteral("verifica"));
        connect(m_rosterScreen, &RosterScreen::rosterOpened, this,
                [importTab, verify, client](const QString& table, int digits) {
                    const roster::RosterTarget target{table, digits, client};
                    importTab->setTarget(target);
                    verify->setTarget(target);
                });
        connect(importTab, &ImportTab::imported, m_rosterScreen, &RosterScreen::reload);
        connect(verify, &VerifyPanel::rosterChanged, m_rosterScreen, &RosterScreen::reload);
        connect(verify, &VerifyPanel::rowsFound, m_rosterScreen, &RosterScreen::showCheckRows);
        auto* close = new QPushButton(QStringLiteral("fechar"), m_rosterScreen);
        m_rosterScreen->tabs()->setCornerWidget(close);
        connect(close, &QPushButton::clicked, this, [this] {
            m_rosterScreen->hide();
            m_projectHost->hide();
            showScreen(m_projectScreen);
        });
    }
    m_rosterScreen->abre(m_openProject.rosterTable, m_openProject.proj);
    showScreen(m_rosterScreen);
}

} // namespace corvela
