#pragma once

#include "core/project/ProjectContext.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace corvela {

class CatalogueScreen;
class Notifier;
class SheetCursor;
class SheetStepButton;
class StudentResultGrid;
namespace project {
class Catalogue;
}

// The project screen: the open project's name and points, the last-project shortcut, the
// "Projetos" button that shows the catalogue screen, and the actions panel that leads the operator
// through the work on the open project.
class ProjectScreen : public QWidget
{
    Q_OBJECT

public:
    ProjectScreen(project::Catalogue& catalogue, SheetCursor& cursor, Notifier& notifier, QWidget* parent);

    // The start sequence offers the last project opened by this client; an empty name offers none.
    void offerLastProject(const QString& name);
    const std::optional<project::ProjectContext>& openProject() const { return m_open; }

    CatalogueScreen* catalogueScreen() const { return m_catalogueScreen; }
    QPushButton* projectsButton() const { return m_projects; }
    QPushButton* subjectsButton() const { return m_subjects; }
    QPushButton* rosterButton() const { return m_roster; }
    QFrame* lastProjectPanel() const { return m_lastPanel; }
    QPushButton* lastProjectButton() const { return m_lastProject; }
    QLabel* projectLabel() const { return m_name; }
    QCheckBox* actionsSwitch() const { return m_actionsSwitch; }
    QWidget* actionsPanel() const { return m_actions; }
    QPushButton* answerKeysButton() const { return m_answerKeys; }
    QPushButton* sectorisationButton() const { return m_sectorisation; }
    QPushButton* sheetManagerButton() const { return m_sheets; }
    QPushButton* correctionButton() const { return m_correction; }
    QPushButton* structureButton() const { return m_structure; }
    SheetStepButton* sheetButton() const { return m_sheetButton; }
    // The project's points after its keys or rules were saved elsewhere.
    void setPoints(int points);
    // The student table of the open project's last correction, shown under the actions; nothing
    // before the first correction.
    void refreshResults();
    StudentResultGrid* resultGrid() const { return m_results; }

signals:
    void projectOpened(const project::ProjectContext& context);
    void answerKeysRequested();
    void sectorisationRequested();
    // "3º Folhas": the cards of the current sheet.
    void sheetManagerRequested();
    // "4º Correção": the correction screen of the open project.
    void correctionRequested();
    void subjectsRequested();
    void rosterRequested();
    // "Modificação Estrutural do projeto": check the batch table against the keys.
    void structureCheckRequested();
    // "fechar": the screen is hidden and the start panel offers "iniciar" again.
    void closed();

private:
    QWidget* buildActions();
    void adopt(const project::ProjectContext& context);
    void forget();
    void toggleCatalogue();
    void abreUltimo();
    void fecha();

    project::Catalogue& m_catalogue;
    Notifier& m_notifier;
    std::optional<project::ProjectContext> m_open;

    CatalogueScreen* m_catalogueScreen;
    QPushButton* m_projects;
    QPushButton* m_subjects;
    QPushButton* m_roster;
    QFrame* m_lastPanel;
    QPushButton* m_lastProject;
    QLabel* m_name;
    QLabel* m_description;
    QLabel* m_points;
    QCheckBox* m_actionsSwitch;
    QWidget* m_actions = nullptr;
    QPushButton* m_answerKeys = nullptr;
    QPushButton* m_sectorisation = nullptr;
    QPushButton* m_sheets = nullptr;
    QPushButton* m_correction = nullptr;
    QPushButton* m_structure = nullptr;
    SheetStepButton* m_sheetButton;
    StudentResultGrid* m_results;
};

} // namespace corvela
