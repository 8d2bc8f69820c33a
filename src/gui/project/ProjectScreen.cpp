/*
 * Builds the project screen. A top row holds the navigation buttons, the last-project shortcut,
 * the open project's name, description and points, the actions switch and the sheet step button.
 * Below it sit the hidden actions panel, the catalogue screen and the student result grid. The
 * open project lives in `m_open`: `adopt` sets it when the catalogue screen opens a project or the
 * shortcut succeeds, and `forget` clears it. Most buttons only re-emit as signals for other
 * screens to act on. `adopt` refreshes the results and then emits `projectOpened`.
 */
#include "gui/project/ProjectScreen.h"

#include "core/correction/StudentResults.h"
#include "core/notify/Notifier.h"
#include "core/project/Catalogue.h"
#include "gui/project/CatalogueScreen.h"
#include "gui/project/SheetStepButton.h"
#include "gui/project/StudentResultGrid.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvela {

ProjectScreen::ProjectScreen(project::Catalogue& catalogue, SheetCursor& cursor, Notifier& notifier,
                             QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue), m_notifier(notifier),
      m_catalogueScreen(new CatalogueScreen(catalogue, notifier, this)),
      m_projects(new QPushButton(QStringLiteral("Projetos"), this)),
      m_subjects(new QPushButton(QStringLiteral("Matérias"), this)),
      m_roster(new QPushButton(QStringLiteral("Cadastro"), this)), m_lastPanel(new QFrame(this)),
      m_lastProject(new QPushButton(m_lastPanel)), m_name(new QLabel(this)), m_description(new QLabel(this)),
      m_points(new QLabel(this)), m_actionsSwitch(new QCheckBox(QStringLiteral("ações"), this)),
      m_sheetButton(new SheetStepButton(cursor, this)), m_results(new StudentResultGrid(this))
{
    setObjectName(QStringLiteral("Pprojeto"));
    setAutoFillBackground(true);
    m_lastPanel->setFrameShape(QFrame::Box);
    auto* last = new QHBoxLayout(m_lastPanel);
    last->addWidget(new QLabel(QStringLiteral("último aberto:"), m_lastPanel));
    last->addWidget(m_lastProject);
    // The shortcut panel stays hidden until `offerLastProject` receives a non-empty name.
    m_lastPanel->hide();
    // The close button needs no member; it is only connected to `fecha`.
    auto* close = new QPushButton(QStringLiteral("fechar"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(m_projects);
    top->addWidget(m_subjects);
    top->addWidget(m_roster);
    top->addWidget(m_lastPanel);
    top->addWidget(m_name);
    top->addWidget(m_actionsSwitch);
    top->addWidget(m_sheetButton);
    // Stretch factor 1 lets the description take the row's spare width.
    top->addWidget(m_description, 1);
    top->addWidget(m_points);
    top->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    // `buildActions` creates `m_actions`, which the switch connection below uses. It must run
    // before that `connect`, or the connection would get a null receiver.
    column->addWidget(buildActions());
    // The catalogue screen and the result grid each have stretch 1, so they share the height when
    // both are visible.
    column->addWidget(m_catalogueScreen, 1);
    column->addWidget(m_results, 1);

    connect(m_projects, &QPushButton::clicked, this, &ProjectScreen::toggleCatalogue);
    connect(m_subjects, &QPushButton::clicked, this, &ProjectScreen::subjectsRequested);
    connect(m_roster, &QPushButton::clicked, this, &ProjectScreen::rosterRequested);
    connect(m_lastProject, &QPushButton::clicked, this, &ProjectScreen::abreUltimo);
    // The checkbox drives the panel's visibility directly, so checking or unchecking it anywhere
    // shows or hides the actions.
    connect(m_actionsSwitch, &QCheckBox::toggled, m_actions, &QWidget::setVisible);
    connect(close, &QPushButton::clicked, this, &ProjectScreen::fecha);
    connect(m_catalogueScreen, &CatalogueScreen::opened, this, &ProjectScreen::adopt);
    connect(m_catalogueScreen, &CatalogueScreen::projectForgotten, this, &ProjectScreen::forget);
    // While the catalogue deletes a project, the actions panel is hidden by unchecking the switch.
    connect(m_catalogueScreen, &CatalogueScreen::deleting, this,
            [this] { m_actionsSwitch->setChecked(false); });
    // A roster table change is recorded only when a project is open; otherwise it is dropped.
    connect(m_catalogueScreen, &CatalogueScreen::rosterTableChosen, this, [this](const QString& table) {
        if (m_open)
            m_open->rosterTable = table;
    });
}

QWidget* ProjectScreen::buildActions()
{
    m_actions = new QFrame(this);
    m_actions->setObjectName(QStringLiteral("Pacoes"));
    // The caption above the buttons, so that the whole sequence fits the window's default width.
    auto* column = new QVBoxLayout(m_actions);
    column->addWidget(new QLabel(QStringLiteral("Ações sequenciais para correção"), m_actions));
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    m_answerKeys = new QPushButton(QStringLiteral("1º gabaritos"), m_actions);
    m_sectorisation = new QPushButton(QStringLiteral("2º Setorização"), m_actions);
    m_sheets = new QPushButton(QStringLiteral("3º Folhas"), m_actions);
    m_sheets->setObjectName(QStringLiteral("Bleitura"));
    row->addWidget(m_answerKeys);
    row->addWidget(m_sectorisation);
    row->addWidget(m_sheets);
    m_correction = new QPushButton(QStringLiteral("4º Correção"), m_actions);
    m_correction->setObjectName(QStringLiteral("Bcorrecao"));
    row->addWidget(m_correction);
    // Steps whose screens are still to come: shown disabled, so the operator sees the whole sequence.
    for (const QString& step :
         {QStringLiteral("Relatórios"), QStringLiteral("Boletins"), QStringLiteral("Publique")}) {
        auto* button = new QPushButton(step, m_actions);
        button->setEnabled(false);
        row->addWidget(button);
    }
    // The stretch pushes the structure button to the right end of the row.
    row->addStretch(1);
    m_structure = new QPushButton(QStringLiteral("Modificação Estrutural do projeto"), m_actions);
    m_structure->setFlat(true);
    row->addWidget(m_structure);
    connect(m_structure, &QPushButton::clicked, this, &ProjectScreen::structureCheckRequested);
    connect(m_answerKeys, &QPushButton::clicked, this, &ProjectScreen::answerKeysRequested);
    connect(m_sectorisation, &QPushButton::clicked, this, &ProjectScreen::sectorisationRequested);
    connect(m_sheets, &QPushButton::clicked, this, &ProjectScreen::sheetManagerRequested);
    connect(m_correction, &QPushButton::clicked, this, &ProjectScreen::correctionRequested);
    // The panel starts hidden; `adopt` shows it by checking the switch.
    m_actions->hide();
    return m_actions;
}

void ProjectScreen::offerLastProject(const QString& name)
{
    m_lastProject->setText(name);
    // An empty name hides the whole shortcut panel instead of showing an empty button.
    m_lastPanel->setVisible(!name.isEmpty());
}

void ProjectScreen::adopt(const project::ProjectContext& context)
{
    m_open = context;
    m_name->setText(context.proj);
    m_description->setText(context.description);
    setPoints(context.points);
    // Sectorisation is enabled only when the project has at least one sheet: `sheets` 0 disables
    // it, 1 or more enables it.
    m_sectorisation->setEnabled(context.sheets > 0);
    // The catalogue remembered it as this client's last project.
    offerLastProject(context.proj);
    m_actionsSwitch->setChecked(true);
    // Runs after `m_open` is set, because `refreshResults` reads the folder and `projr` from it.
    refreshResults();
    emit projectOpened(context);
}

void ProjectScreen::refreshResults()
{
    // With no open project, or no stored results for it, the grid is cleared, which also hides it.
    if (!m_open || !correction::hasStudentResults(m_open->folder, m_open->projr)) {
        m_results->clear();
        return;
    }
    auto results =
        correction::readStudentResults(QStringLiteral("resultadosProjeto"), m_open->folder, m_open->projr);
    // A failed read clears the grid and shows the error as a short notice rather than keeping
    // stale rows.
    if (!results) {
        m_results->clear();
        m_notifier.aviso({Notice::Error, results.error(), Notice::ShortRead});
        return;
    }
    m_results->showResults(std::move(results).value());
}

void ProjectScreen::setPoints(int points)
{
    // The points are also written into `m_open`, so `openProject()` reports them. The label is
    // updated even when no project is open.
    if (m_open)
        m_open->points = points;
    m_points->setText(QString::number(points));
}

void ProjectScreen::forget()
{
    m_open.reset();
    m_name->clear();
    m_description->clear();
    m_points->clear();
    // Unchecking the switch hides the actions panel along with the cleared labels.
    m_actionsSwitch->setChecked(false);
    m_results->clear();
}

void ProjectScreen::toggleCatalogue()
{
    if (m_catalogueScreen->isVisible()) {
        m_catalogueScreen->hide();
        return;
    }
    // Passes the open project's `projr` and `proj`, or empty strings when none is open.
    m_catalogueScreen->mostra(m_open ? m_open->projr : QString(), m_open ? m_open->proj : QString());
}

void ProjectScreen::abreUltimo()
{
    auto context = m_catalogue.abreUltimo();
    if (context) {
        // Opening through the shortcut goes the same way as opening from the catalogue.
        adopt(context.value());
        return;
    }
    // The catalogue has said why; a shortcut that cannot open its project is offered no more.
    offerLastProject(QString());
}

void ProjectScreen::fecha()
{
    // The catalogue is hidden explicitly so that, as an explicitly hidden child, it stays hidden
    // when this screen is shown again.
    m_catalogueScreen->hide();
    hide();
    emit closed();
}

} // namespace corvela
