/*
 * Builds and routes the project work screens. The constructor makes the client's catalogue and the
 * project screen, then wires each of the project screen's requests to an open method. adoptProject
 * drops the screens tied to the previous project and loads the new project's sheet set and rule
 * store, which most work screens hold by reference. Screens are built on first request, placed
 * hidden in a host and brought forward through the `show` callback. A screen's close usually hides
 * the project host and returns to the project screen, and every deleted screen pointer is set back
 * to null so the next request rebuilds it.
 */
#include "gui/main/ProjectWorkspace.h"

#include "core/batch/ProjectBatch.h"
#include "core/config/Folders.h"
#include "core/config/KeyStore.h"
#include "core/config/Settings.h"
#include "core/correction/CorrectionOpening.h"
#include "core/notify/Notifier.h"
#include "core/project/Catalogue.h"
#include "core/project/CatalogueBatchCheck.h"
#include "core/project/SheetSet.h"
#include "core/roster/RosterOpening.h"
#include "core/roster/RosterView.h"
#include "core/rules/RuleStore.h"
#include "core/startup/StartSequence.h"
#include "core/subjects/SubjectArchive.h"
#include "core/subjects/SubjectCatalogue.h"
#include "core/templates/TemplateStore.h"
#include "gui/batch/SheetManagerScreen.h"
#include "gui/correction/CorrectionScreen.h"
#include "gui/printing/PrintPanel.h"
#include "gui/project/AnswerKeyScreen.h"
#include "gui/project/BatchStructurePanel.h"
#include "gui/project/CatalogueScreen.h"
#include "gui/project/ProjectScreen.h"
#include "gui/project/SheetCursor.h"
#include "gui/reading/ReadingModule.h"
#include "gui/roster/ImportTab.h"
#include "gui/roster/RosterScreen.h"
#include "gui/roster/VerifyPanel.h"
#include "gui/rules/AllocationScreen.h"
#include "gui/rules/BasicRulePanel.h"
#include "gui/rules/RuleEditorScreen.h"
#include "gui/subjects/SubjectsScreen.h"

#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

namespace corvela {

namespace {

// A screen fills its host and grows with the window. It shows when it is brought to the front,
// not when the layout takes it.
void place(QWidget* host, QWidget* screen)
{
    // Hidden first so that the layout taking the widget does not show it; only `m_show` makes a
    // screen visible.
    screen->hide();
    host->layout()->addWidget(screen);
}

// A panel over the screens keeps the size it opens with, `inset` in from the host's edges, and
// stays centred.
void placeCentred(QWidget* host, QWidget* panel, QSize inset)
{
    // Twice the inset comes off each dimension: an inset of {150, 100} on a 1000 x 600 host gives
    // a 700 x 400 panel.
    panel->resize(host->size() - 2 * inset);
    place(host, panel);
    // The alignment is set only after `place`, because a layout can align only a widget it already
    // holds.
    host->layout()->setAlignment(panel, Qt::AlignCenter);
}

} // namespace

ProjectWorkspace::ProjectWorkspace(StartSequence& sequence, const InstallationContext& installation,
                                   QWidget* startHost, QWidget* projectHost,
                                   std::function<void(QWidget*)> show)
    : m_sequence(sequence), m_installation(installation), m_settings(installation.settings()),
      m_notifier(installation.notifier()), m_startHost(startHost), m_projectHost(projectHost),
      m_show(std::move(show)), m_sheetCursor(new SheetCursor(this))
{
    // The catalogue lives on the client's folder and outlives every project; refreshPoints reads
    // the current points from it.
    m_catalogue =
        std::make_unique<project::Catalogue>(m_installation, folders::client(m_installation.clientCode()));
    // The project screen goes in the start host, not the project host, so hiding the project host
    // after a work screen closes uncovers it.
    m_projectScreen = new ProjectScreen(*m_catalogue, *m_sheetCursor, m_notifier, m_startHost);
    place(m_startHost, m_projectScreen);
    connect(m_projectScreen, &ProjectScreen::answerKeysRequested, this, &ProjectWorkspace::openAnswerKeys);
    connect(m_projectScreen, &ProjectScreen::projectOpened, this, &ProjectWorkspace::adoptProject);
    connect(m_projectScreen, &ProjectScreen::structureCheckRequested, this,
            &ProjectWorkspace::checkBatchStructure);
    connect(m_projectScreen, &ProjectScreen::subjectsRequested, this, &ProjectWorkspace::openSubjects);
    connect(m_projectScreen, &ProjectScreen::rosterRequested, this, &ProjectWorkspace::openRoster);
    connect(m_projectScreen, &ProjectScreen::sectorisationRequested, this,
            &ProjectWorkspace::openSectorisation);
    connect(m_projectScreen, &ProjectScreen::sheetManagerRequested, this,
            &ProjectWorkspace::openSheetManager);
    connect(m_projectScreen, &ProjectScreen::correctionRequested, this, &ProjectWorkspace::openCorrection);
    // Without a key file the catalogue screen gets no maintenance word at all.
    if (const KeyStore* keys = m_installation.keyFile())
        m_projectScreen->catalogueScreen()->setMaintenanceWord(
            keys->maintenanceWord(QStringLiteral("catalogo")));
}

// The screens live in the main window's hosts but work on what this object owns: they go first.
ProjectWorkspace::~ProjectWorkspace()
{
    // Deleting a null pointer does nothing, so screens that were never built need no check here;
    // the objects held in unique_ptr members are destroyed only after this body.
    closeProjectScreens();
    delete m_structurePanel;
    delete m_subjectsScreen;
    delete m_rosterScreen;
    delete m_projectScreen;
}

void ProjectWorkspace::showProjectScreen()
{
    // The start sequence decides whether the last project is offered, and under what name.
    const ProjectStart& start = m_sequence.project();
    if (start.offerLastProject)
        m_projectScreen->offerLastProject(start.name);
    m_show(m_projectScreen);
}

// Opening a project loads its sheets, so every letter button shows its first sheet at once.
void ProjectWorkspace::adoptProject(const project::ProjectContext& context)
{
    // The context is stored before anything can fail, so a project whose sheets do not load is
    // still the open one, with `m_sheets` left null; the methods that need sheets then do nothing.
    m_openProject = context;
    closeProjectScreens();
    // The cursor lets go of the sheets before they are destroyed, so it never points at a freed
    // set.
    m_sheetCursor->setSheets(nullptr);
    m_sheets.reset();
    m_rules.reset();
    // Without the "project" key, neither sheets nor rules are loaded for the new project.
    if (!m_installation.key(QStringLiteral("project")))
        return;
    // The sheets load into a local first: a failed abreFolhas leaves `m_sheets` null instead of
    // holding a half-loaded set.
    auto sheets = std::make_unique<project::SheetSet>(m_installation);
    if (!sheets->abreFolhas(context.proj, context.projr))
        return;
    m_sheets = std::move(sheets);
    // The project's roster is made ready (created, older layouts completed) for the screens that
    // look students up in it. A roster that cannot be opened has been reported by the opener.
    (void)roster::RosterOpener(m_installation).abreCadastro(context.rosterTable, roster::OpenMode::Verifica);
    m_rules = std::make_unique<rules::RuleStore>(m_installation);
    // A basic rule sheet is one leaf per sheet, so it follows every save of the keys.
    if (context.sectorisation == QStringLiteral("básica"))
        m_sheets->setBasicRuleRebuild(
            [this, reference = context.projr] { m_rules->salvaRegraBasico(reference, *m_sheets); });
    // The cursor receives the sheets only after they are fully set up.
    m_sheetCursor->setSheets(m_sheets.get());
}

void ProjectWorkspace::openAnswerKeys()
{
    if (!m_sheets)
        return;
    // Unlike the other screens, the answer key screen is rebuilt on every request, and the old one
    // is deleted first.
    delete m_answerKeys;
    m_answerKeys = new AnswerKeyScreen(*m_sheetCursor, m_notifier, m_projectHost);
    place(m_projectHost, m_answerKeys);
    connect(m_answerKeys, &AnswerKeyScreen::closed, this, [this] {
        m_projectHost->hide();
        m_show(m_projectScreen);
    });
    m_show(m_answerKeys);
}

void ProjectWorkspace::checkBatchStructure()
{
    if (!m_sheets)
        return;
    // The panel and its batch check are built once; the panel keeps a reference to `m_batchCheck`,
    // which the destructor outlives by deleting the panel first.
    if (!m_structurePanel) {
        m_batchCheck = std::make_unique<project::CatalogueBatchCheck>(m_installation);
        m_structurePanel = new BatchStructurePanel(*m_batchCheck, m_startHost);
        placeCentred(m_startHost, m_structurePanel, {150, 100});
    }
    // The batch layout is recomputed from the current sheets on every request, so edits made since
    // the last check show.
    m_structurePanel->abre(
        m_openProject.proj, m_openProject.projr,
        batch::projectBatchLayout(m_openProject, *m_sheets, m_installation.clientCode()).sheets);
    // The panel is raised rather than passed to `m_show`, so it sits over the start host's screens
    // without replacing them.
    m_structurePanel->raise();
}

// The screens below work on the open project's sheets and rules: another project gets new ones.
void ProjectWorkspace::closeProjectScreens()
{
    // Every pointer is set back to null after the loop; a stale one would make the next open
    // method reuse a freed screen.
    for (QWidget* screen :
         std::initializer_list<QWidget*>{m_answerKeys, m_allocation, m_ruleEditor, m_basicRule,
                                         m_readingModule, m_sheetManager, m_correction})
        delete screen;
    m_correction = nullptr;
    m_readingModule = nullptr;
    m_sheetManager = nullptr;
    m_answerKeys = nullptr;
    m_allocation = nullptr;
    m_ruleEditor = nullptr;
    m_basicRule = nullptr;
}

subjects::SubjectCatalogue& ProjectWorkspace::subjectCatalogue()
{
    // Built on first use and shared by the allocation and subjects screens.
    if (!m_subjects)
        m_subjects = std::make_unique<subjects::SubjectCatalogue>(m_installation);
    return *m_subjects;
}

void ProjectWorkspace::setBatchMaintenance(bool on)
{
    // Kept so that a sheet manager built later starts with the same setting.
    m_batchMaintenance = on;
    if (m_sheetManager)
        m_sheetManager->setMaintenance(on);
}

// The keys may have been saved since the project opened: the catalogue has the current points.
int ProjectWorkspace::refreshPoints()
{
    // The points change only when a row is found and holds a value; otherwise the points last
    // known are returned unchanged.
    auto row = m_catalogue->find(m_openProject.projr);
    if (row && row.value())
        m_openProject.points = row.value()->pontos;
    return m_openProject.points;
}

void ProjectWorkspace::openSheetManager()
{
    // An open project with loaded sheets is needed; otherwise the request is ignored.
    if (m_openProject.projr.isEmpty() || !m_sheets)
        return;
    if (!m_sheetManager) {
        m_sheetManager = new SheetManagerScreen(m_installation, *m_sheetCursor, m_projectHost);
        place(m_projectHost, m_sheetManager);
        m_sheetManager->setMaintenance(m_batchMaintenance);
        // Connected once, since the sheet manager is built once and reused across projects until
        // closeProjectScreens deletes it.
        connect(m_sheetManager, &SheetManagerScreen::closed, this, [this] {
            m_projectHost->hide();
            m_show(m_projectScreen);
        });
        connect(m_sheetManager, &SheetManagerScreen::readRequested, this,
                &ProjectWorkspace::openReadingModule);
    }
    refreshPoints();
    // The screen shows only when abre accepts the project; on refusal it stays hidden.
    if (m_sheetManager->abre(m_openProject, m_installation.clientCode()))
        m_show(m_sheetManager);
}

// The reading module works on the sheet open in the sheet manager and gives it back when closed,
// opened again so that it shows the cards just read.
void ProjectWorkspace::openReadingModule()
{
    // At most one reading module exists at a time, and only while a sheet manager exists and a key
    // file is present.
    if (!m_sheetManager || m_readingModule || !m_installation.keyFile())
        return;
    auto key = m_installation.key(QStringLiteral("report"));
    if (!key) {
        // The error text of the failed key lookup is shown to the operator as it is.
        m_notifier.aviso({Notice::Error, key.error(), Notice::ShortRead});
        return;
    }
    // The start is copied from the sheet manager's current sheet, then completed with the root
    // folder and the report key.
    reading::ModuleStart start = m_sheetManager->readingStart();
    start.rootFolder = m_installation.rootFolder();
    start.reportKey = key.value();
    m_readingModule = new ReadingModule(m_installation, std::move(start), m_projectHost);
    place(m_projectHost, m_readingModule);
    connect(m_readingModule, &ReadingModule::closed, this, [this] {
        m_readingModule->hide();
        // The module emitted `closed` itself, so it is released later rather than deleted in its
        // own handler; the pointer is cleared at once so the guard above lets a new module open.
        m_readingModule->deleteLater();
        m_readingModule = nullptr;
        // Reopening the sheet manager reloads the sheet, so the cards just read appear.
        openSheetManager();
    });
    m_show(m_readingModule);
}

// The correction grades what the opening loaded; the screen goes when it is closed, and a project
// opened meanwhile takes it with the other screens of the old one.
void ProjectWorkspace::openCorrection()
{
    // A second request while the correction is open is ignored.
    if (m_correction)
        return;
    refreshPoints();
    correction::OpenProject project;
    // With no project open, an empty OpenProject goes to the opening, which decides whether
    // correction can start without one.
    if (!m_openProject.projr.isEmpty())
        project = {&m_openProject, m_sheets.get(), m_rules.get()};
    correction::Opening opening = correction::CorrectionOpening(m_installation).abreCorrecao(project);
    // On refusal the reason is shown and no screen is built.
    if (!opening.ok()) {
        correction::showRefusal(opening.refusal, m_notifier);
        return;
    }
    m_correction = new CorrectionScreen(m_installation.module(), m_settings, m_notifier,
                                        std::move(*opening.input), m_projectHost);
    place(m_projectHost, m_correction);
    connect(m_correction, &CorrectionScreen::closed, this, &ProjectWorkspace::closeCorrection);
    m_show(m_correction);
}

// The screen asked to close from its own button: it is released once that click is over.
void ProjectWorkspace::closeCorrection()
{
    // A close that arrives after the screen is already gone does nothing.
    if (!m_correction)
        return;
    m_correction->hide();
    // The screen is released later because `closed` comes from its own click handler.
    m_correction->deleteLater();
    m_correction = nullptr;
    if (m_ruleEditor)
        m_ruleEditor->hide();
    m_projectHost->hide();
    m_projectScreen->refreshResults();
    m_show(m_projectScreen);
}

void ProjectWorkspace::openSectorisation()
{
    // Sectorisation needs all three parts of an open project: the reference, the sheets and the
    // rules.
    if (m_openProject.projr.isEmpty() || !m_sheets || !m_rules) {
        m_notifier.aviso(
            {Notice::Error, QStringLiteral("Não existe projeto associado. Use Novo"), Notice::ShortRead});
        return;
    }
    const int points = refreshPoints();
    // Zero points means the sheets have no answer keys yet, so there is nothing to sectorise.
    if (points == 0) {
        m_notifier.aviso(
            {Notice::Error, QStringLiteral("Defina gabaritos de folha antes de setorizar"), Notice::Read});
        return;
    }
    const QString& mode = m_openProject.sectorisation;
    // "manual" goes straight to the rule editor, "básica" toggles the centred basic rule panel,
    // and any other mode uses the allocation screen.
    if (mode == QStringLiteral("manual")) {
        openRuleEditor(points);
    } else if (mode == QStringLiteral("básica")) {
        if (!m_basicRule) {
            m_basicRule = new BasicRulePanel(*m_rules, m_startHost);
            placeCentred(m_startHost, m_basicRule, {250, 80});
        }
        // A second request closes a visible panel, so the request works as a toggle.
        if (m_basicRule->isVisible())
            m_basicRule->fecha();
        else if (m_basicRule->abre(m_openProject.projr))
            m_basicRule->raise();
    } else {
        if (!m_allocation) {
            // subjectCatalogue() builds the subject catalogue here if the subjects screen has not
            // already done so.
            m_allocation =
                new AllocationScreen(*m_sheets, *m_sheetCursor, subjectCatalogue(), *m_rules,
                                     m_installation.module(), m_settings, m_notifier, m_projectHost);
            place(m_projectHost, m_allocation);
            connect(m_allocation, &AllocationScreen::advancedRequested, this,
                    [this] { openRuleEditor(m_openProject.points); });
            connect(m_allocation, &AllocationScreen::closed, this, [this] {
                m_projectHost->hide();
                m_show(m_projectScreen);
            });
        }
        // A request while the allocation screen is already showing closes it instead of reopening
        // it.
        if (m_allocation->isVisible() && m_projectHost->isVisible()) {
            m_allocation->fecha();
            return;
        }
        m_allocation->abre(m_openProject);
        m_show(m_allocation);
    }
}

void ProjectWorkspace::openRuleEditor(int points)
{
    if (!m_ruleEditor) {
        m_ruleEditor = new RuleEditorScreen(*m_rules, *m_sheets, m_notifier, m_projectHost);
        place(m_projectHost, m_ruleEditor);
        connect(m_ruleEditor, &RuleEditorScreen::saved, this, [this](int saved) {
            // Both the stored context and the project screen take the saved points, so later
            // screens start from the new value.
            m_openProject.points = saved;
            m_projectScreen->setPoints(saved);
        });
        // Opened from the allocation screen, the editor goes back to it.
        connect(m_ruleEditor, &RuleEditorScreen::closed, this, [this] {
            // An allocation screen that is still visible gets the front back instead of the
            // project screen.
            if (m_allocation && m_allocation->isVisible()) {
                m_show(m_allocation);
                return;
            }
            m_projectHost->hide();
            m_show(m_projectScreen);
        });
    }
    // abre runs on every request, so a reused editor always opens on the current project.
    m_ruleEditor->abre(m_openProject.proj, m_openProject.projr, points, m_installation.clientCode());
    m_show(m_ruleEditor);
}

void ProjectWorkspace::openSubjects()
{
    if (!m_subjectsScreen) {
        // The archive lives in the client's backup folder and is built once, together with the
        // screen.
        m_subjectArchive = std::make_unique<subjects::SubjectArchive>(
            m_installation, folders::backup(m_installation.clientCode()));
        // Without a key file the screen gets empty code words.
        const SubjectsScreen::CodeWords words = m_installation.keyFile()
                                                    ? SubjectsScreen::codeWords(*m_installation.keyFile())
                                                    : SubjectsScreen::CodeWords{};
        m_subjectsScreen =
            new SubjectsScreen(subjectCatalogue(), *m_subjectArchive, m_notifier, words, m_projectHost);
        place(m_projectHost, m_subjectsScreen);
        connect(m_subjectsScreen, &SubjectsScreen::closed, this, [this] {
            m_projectHost->hide();
            m_show(m_projectScreen);
        });
    }
    m_subjectsScreen->abre();
    m_show(m_subjectsScreen);
}

// "Impressão Formulários" of the roster screen; none when the installation's keys are missing.
PrintPanel* ProjectWorkspace::printPanel()
{
    // Returns the panel already built, or null while the key file or the "report" key is missing;
    // since nothing is stored in that case, each call tries again.
    if (m_printPanel || !m_installation.keyFile() || !m_installation.key(QStringLiteral("report")))
        return m_printPanel;
    // The template store is built first because the panel keeps a reference to it.
    m_templates = std::make_unique<templates::TemplateStore>(m_installation);
    m_printPanel = new PrintPanel(m_installation.module(), m_notifier, *m_templates, *m_sheetCursor);
    m_printPanel->setClientCode(m_installation.clientCode());
    m_printPanel->setLogo(QImage::fromData(m_installation.client().logos.report));
    return m_printPanel;
}

void ProjectWorkspace::openRoster()
{
    // The roster screen, its tabs and its close button are built once.
    if (!m_rosterScreen) {
        data::DataModule& module = m_installation.module();
        const QString client = m_installation.clientCode();
        m_rosterScreen = new RosterScreen(m_installation, m_projectHost);
        place(m_projectHost, m_rosterScreen);
        auto* importTab = new ImportTab(module, m_settings, m_notifier);
        auto* verify = new VerifyPanel(module, m_settings, m_notifier);
        m_rosterScreen->addTab(importTab, QStringLiteral("importa"));
        m_rosterScreen->addTab(verify, QStringLiteral("verifica"));
        PrintPanel* print = printPanel();
        if (print)
            m_rosterScreen->addTab(print, QStringLiteral("imprime"));
        connect(m_rosterScreen, &RosterScreen::rosterOpened, this,
                [this, importTab, verify, print, client](const QString& table, int digits) {
                    const roster::RosterTarget target{table, digits, client};
                    importTab->setTarget(target);
                    verify->setTarget(target);
                    if (print)
                        print->setRoster([screen = m_rosterScreen] { return &screen->view().rows(); }, digits,
                                         false);
                });
        // An import, or a change from the verify tab, reloads the roster shown.
        connect(importTab, &ImportTab::imported, m_rosterScreen, &RosterScreen::reload);
        connect(verify, &VerifyPanel::rosterChanged, m_rosterScreen, &RosterScreen::reload);
        connect(verify, &VerifyPanel::rowsFound, m_rosterScreen, &RosterScreen::showCheckRows);
        // The close button sits in the corner of the tab bar, beside the tabs.
        auto* close = new QPushButton(QStringLiteral("fechar"), m_rosterScreen);
        m_rosterScreen->tabs()->setCornerWidget(close);
        connect(close, &QPushButton::clicked, this, [this] {
            m_rosterScreen->hide();
            m_projectHost->hide();
            m_show(m_projectScreen);
        });
    }
    if (m_printPanel) {
        // The print panel is given the open project, or no project at all when none is open.
        m_printPanel->setProject(m_openProject.projr.isEmpty()
                                     ? std::nullopt
                                     : std::optional<project::ProjectContext>(m_openProject));
        m_printPanel->selecionaFolhaImprime();
    }
    m_rosterScreen->abre(m_openProject.rosterTable, m_openProject.proj);
    m_show(m_rosterScreen);
}

} // namespace corvela
