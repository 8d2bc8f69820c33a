#pragma once

#include "core/subjects/SubjectCatalogue.h"
#include "core/subjects/SubjectForm.h"
#include "core/subjects/SubjectRow.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace corvela {

class ColourChooser;
class KeyStore;
class Notifier;

namespace subjects {
class SubjectArchive;
}

// "Matérias": the subjects and, beside them, the sectors of the selected one, with the edit panel,
// removal (unlocked from the code box), backup and restore. The catalogue does the checks and the
// writing; the screen shows rows and fills forms.
class SubjectsScreen : public QWidget
{
    Q_OBJECT

public:
    // The code box's words: enable removal, show the colour chooser for sectors, list every row.
    // An empty word is never accepted.
    struct CodeWords
    {
        QString remover;
        QString colours;
        QString everything;
    };
    // The installation's words ("materiaRemover", "materiaCores", "materiaTudo").
    static CodeWords codeWords(const KeyStore& keys);
    enum class FileAction
    {
        Save,
        Open
    };
    // A file name chosen in `folder` (proposing `name` when saving), or empty when cancelled.
    using FileChooser = std::function<QString(FileAction action, const QString& folder, const QString& name)>;

    SubjectsScreen(subjects::SubjectCatalogue& catalogue, subjects::SubjectArchive& archive,
                   Notifier& notifier, CodeWords words, QWidget* parent = nullptr);

    // The main window's "Matérias": lists the subjects and shows the screen.
    void abre();
    // Hides the screen and empties both grids.
    void fecha();

    void setCodeWords(CodeWords words);
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    QTableWidget* subjectGrid() const { return m_subjectGrid; }
    QTableWidget* sectorGrid() const { return m_sectorGrid; }
    QLabel* sectorTitle() const { return m_sectorTitle; }
    QPushButton* newSubjectButton() const { return m_newSubject; }
    QPushButton* editSubjectButton() const { return m_editSubject; }
    QPushButton* newSectorButton() const { return m_newSector; }
    QPushButton* editSectorButton() const { return m_editSector; }
    QPushButton* removeSubjectButton() const { return m_removeSubject; }
    QPushButton* removeSectorButton() const { return m_removeSector; }
    QPushButton* backupButton() const { return m_backup; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* closeButton() const { return m_close; }
    QLineEdit* codeBox() const { return m_codeBox; }
    QFrame* editPanel() const { return m_panel; }
    QLabel* panelTitle() const { return m_panelTitle; }
    QLineEdit* ordEdit() const { return m_ord; }
    QLineEdit* subjectCodeEdit() const { return m_codM; }
    QLineEdit* sectorCodeEdit() const { return m_codS; }
    QLineEdit* shortNameEdit() const { return m_shortName; }
    QLineEdit* nameEdit() const { return m_name; }
    QLabel* colourSample() const { return m_sample; }
    ColourChooser* colourChooser() const { return m_chooser; }
    QPushButton* gravaButton() const { return m_grava; }

signals:
    void closed();

private:
    using Kind = subjects::SubjectForm::Kind;
    using Mode = subjects::SubjectForm::Mode;

    void showSubjects(const QString& codM);
    void subjectSelected();
    void showSectors(const QString& codS);
    std::optional<subjects::SubjectRow> selectedSubject() const;
    std::optional<subjects::SubjectRow> selectedSector() const;

    void novaMateria();
    void editaMateria();
    void novoSetor();
    void editaSetor();
    void openPanel(Kind kind, Mode mode, const QString& title, bool chooser);
    void fillPanel(const subjects::SubjectRow& row);
    void setColour(int stored);
    void grava();
    void removeMateria();
    void removeSetor();
    void codeEntered();
    void backupMaterias();
    void restoreMateria();
    void focusMoved(QWidget* old, QWidget* now);

    subjects::SubjectCatalogue& m_catalogue;
    subjects::SubjectArchive& m_archive;
    Notifier& m_notifier;
    CodeWords m_words;
    FileChooser m_chooseFile;
    subjects::SubjectCatalogue::Listing m_listing = subjects::SubjectCatalogue::Listing::Subjects;
    QList<subjects::SubjectRow> m_subjects;
    QList<subjects::SubjectRow> m_sectors;
    Kind m_kind = Kind::Subject;
    Mode m_mode = Mode::New;
    int m_editedId = 0;
    int m_colour = 0;

    QTableWidget* m_subjectGrid;
    QTableWidget* m_sectorGrid;
    QLabel* m_sectorTitle;
    QPushButton* m_newSubject;
    QPushButton* m_editSubject;
    QPushButton* m_newSector;
    QPushButton* m_editSector;
    QPushButton* m_removeSubject;
    QPushButton* m_removeSector;
    QPushButton* m_backup;
    QPushButton* m_restore;
    QPushButton* m_close;
    QLineEdit* m_codeBox;
    QFrame* m_panel;
    QLabel* m_panelTitle;
    QLineEdit* m_ord;
    QLineEdit* m_codM;
    QLineEdit* m_codS;
    QLineEdit* m_shortName;
    QLineEdit* m_name;
    QLabel* m_sample;
    ColourChooser* m_chooser;
    QPushButton* m_grava;
};

} // namespace corvela
