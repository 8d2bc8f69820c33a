#pragma once

#include "core/common/Result.h"
#include "core/project/CatalogueFilter.h"
#include "core/project/CatalogueRow.h"
#include "core/project/ProjectContext.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace corvela {

class StepButton;
class CatalogueModel;
class Notifier;
class ProjectEditor;
namespace project {
class Catalogue;
}

// The project catalogue screen: the grid with its keys and colours, the filter switches, the search
// box and the actions. Every action is a call to the catalogue service; the screen shows the rows it
// returns and any failure it reports.
class CatalogueScreen : public QWidget
{
    Q_OBJECT

public:
    CatalogueScreen(project::Catalogue& catalogue, Notifier& notifier, QWidget* parent);

    // "Projetos": runs the filters and positions on the open project.
    void mostra(const QString& openProjr, const QString& openName);
    project::CatalogueFilter filter() const;
    // The row under the cursor, if any.
    const project::CatalogueRow* current() const;

    QTableView* grid() const { return m_grid; }
    CatalogueModel* model() const { return m_model; }
    ProjectEditor* editor() const { return m_editor; }
    QLineEdit* searchBox() const { return m_search; }
    StepButton* yearButton() const { return m_yearButton; }
    QCheckBox* activeSwitch() const { return m_active; }
    QCheckBox* allSwitch() const { return m_all; }
    QCheckBox* markedSwitch() const { return m_marked; }
    QPushButton* novoButton() const { return m_novo; }
    QPushButton* editaButton() const { return m_edita; }
    QPushButton* abreButton() const { return m_abre; }
    QLineEdit* focusSink() const { return m_focusSink; }
    QPushButton* yearFillButton() const { return m_yearFill; }
    QPushButton* countButton() const { return m_count; }
    // The word that, typed into the focus sink, shows or hides the year fill and the count; an
    // empty word keeps them hidden.
    void setMaintenanceWord(const QString& word) { m_maintenanceWord = word; }

signals:
    void opened(const project::ProjectContext& context);
    // A saved project made rosterTable the current roster table.
    void rosterTableChosen(const QString& rosterTable);
    void deleting();
    // Closing the screen forgot the open project, which is no longer active.
    void projectForgotten();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFilters();
    QWidget* buildActions();
    bool gridKey(int key, Qt::KeyboardModifiers modifiers);
    void showRows(const Result<QList<project::CatalogueRow>>& rows, int keepId);
    void applyFilter();
    void search();
    void reload();
    void fillGroups();
    void stepYear(int step);
    void toggleMark();
    void toggleActive();
    void run(const Status& status);
    void maintenanceWord();
    void fillYears();
    void countCards();
    void colocaData();
    void edita();
    void abre();
    void duplica();
    void apaga();
    void fecha();
    void report(const QString& error);
    int currentId() const;
    void positionOn(int row);

    project::Catalogue& m_catalogue;
    Notifier& m_notifier;
    QString m_openProjr;
    QString m_openName;

    CatalogueModel* m_model;
    QTableView* m_grid;
    ProjectEditor* m_editor;
    QCheckBox* m_active = nullptr;
    QCheckBox* m_all = nullptr;
    QCheckBox* m_byGroup = nullptr;
    QComboBox* m_groups = nullptr;
    QCheckBox* m_byYear = nullptr;
    StepButton* m_yearButton = nullptr;
    QCheckBox* m_marked = nullptr;
    QCheckBox* m_orderById = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_novo = nullptr;
    QPushButton* m_edita = nullptr;
    QPushButton* m_abre = nullptr;
    QPushButton* m_yearFill = nullptr;
    QPushButton* m_count = nullptr;
    QLineEdit* m_focusSink = nullptr;
    QString m_maintenanceWord;
};

} // namespace corvela
