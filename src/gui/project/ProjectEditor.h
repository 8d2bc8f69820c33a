/*
 * Declares the frame that edits one project's form over the catalogue screen. `openNew` and
 * `openEdit` load the fields, presumably through `fill` with a `FormMode`, and `form()` reads them
 * back as a `ProjectForm`. Outcomes leave as signals: `created` carries the new catalogue row, and
 * `edited` carries the project's `projr` and roster table. The accessors hand out the child
 * widgets.
 */
#pragma once

#include "core/project/CatalogueRow.h"
#include "core/project/ProjectForm.h"

#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvela {

class Notifier;
namespace project {
class Catalogue;
}

// The project editor laid over the catalogue screen: "NOVO PROJETO" or "EDITA PROJETO". The
// catalogue checks and saves the form; a refused form leaves the editor open.
class ProjectEditor : public QFrame
{
    Q_OBJECT

public:
    ProjectEditor(project::Catalogue& catalogue, Notifier& notifier, QWidget* parent);

    // Opens the editor for a new project.
    void openNew();
    // Opens the editor on an existing catalogue row.
    void openEdit(const project::CatalogueRow& row);

    // Builds a `ProjectForm` from the current field contents.
    project::ProjectForm form() const;

    QLabel* title() const { return m_title; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QLineEdit* groupEdit() const { return m_group; }
    QComboBox* rosterChooser() const { return m_roster; }
    QComboBox* sheetsChooser() const { return m_sheets; }
    QLineEdit* yearEdit() const { return m_year; }
    QComboBox* sectorisationChooser() const { return m_sectorisation; }
    QCheckBox* essaySwitch() const { return m_essay; }
    QPushButton* saveButton() const { return m_save; }

signals:
    void created(const project::CatalogueRow& row);
    // The edited project now uses rosterTable.
    void edited(const QString& projr, const QString& rosterTable);

private:
    void fill(const project::ProjectForm& form, project::FormMode mode);
    void cutGroup(const QString& text);
    void grava();

    // Held by reference, so the catalogue and notifier must outlive the editor.
    project::Catalogue& m_catalogue;
    Notifier& m_notifier;
    // Starts in `New` mode until an open call changes it.
    project::FormMode m_mode = project::FormMode::New;
    QString m_projr;

    QLabel* m_title;
    QLineEdit* m_name;
    QLineEdit* m_description;
    QLineEdit* m_group;
    QComboBox* m_roster;
    QComboBox* m_sheets;
    QLineEdit* m_observations;
    QLineEdit* m_year;
    QComboBox* m_sectorisation;
    QCheckBox* m_essay;
    QPushButton* m_save;
};

} // namespace corvela
