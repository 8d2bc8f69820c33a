#pragma once

#include "core/memtable/MemTable.h"
#include "core/rules/RuleModels.h"

#include <QVariantList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace corvela {

class ColourChooser;
class IntervalBox;
class ItemPainter;
class NotePanel;
class Notifier;
class RuleGridModel;

namespace project {
class SheetSet;
}

namespace rules {
class RuleStore;
}

// "avançado": the open project's rule sheet edited by hand. Edits live in a copy until "Grava";
// the rule store checks, stores and counts the points, the grid model draws and types the rows.
class RuleEditorScreen : public QWidget
{
    Q_OBJECT

public:
    enum class FileAction
    {
        Save,
        Open,
        ImportKelum
    };
    // A file chosen in `folder` (proposing `name` when saving), or empty when cancelled.
    using FileChooser = std::function<QString(FileAction action, const QString& folder, const QString& name)>;

    // `sheets` is the open project's sheet set: the item painter offers its questions.
    RuleEditorScreen(rules::RuleStore& store, project::SheetSet& sheets, Notifier& notifier,
                     QWidget* parent = nullptr);

    // Loads the project's rule sheet into the copy, by level and order number, and shows `points`.
    // Rule files live under the backup folder of the client `clientCode`.
    void abre(const QString& projectName, const QString& reference, int points, const QString& clientCode);
    // Closing with unsaved changes asks whether to save them first.
    void fecha();
    bool hasUnsavedChanges() const { return m_changed; }

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    const MemTable& copy() const { return m_copy; }
    QTableView* grid() const { return m_grid; }
    RuleGridModel* model() const { return m_model; }
    QLineEdit* membersBox() const { return m_members; }
    QLineEdit* pointsBox() const { return m_points; }
    IntervalBox* intervalBox() const { return m_interval; }
    ItemPainter* painter() const { return m_painter; }
    NotePanel* notePanel() const { return m_note; }
    ColourChooser* colourChooser() const { return m_chooser; }
    QPushButton* gravaButton() const { return m_grava; }
    QPushButton* calculaButton() const { return m_calcula; }
    QPushButton* insereButton() const { return m_insere; }
    QPushButton* redacaoButton() const { return m_redacao; }
    QPushButton* pintaButton() const { return m_pinta; }
    QPushButton* salvaButton() const { return m_salva; }
    QPushButton* abreButton() const { return m_abre; }
    QPushButton* kelumButton() const { return m_kelum; }
    QPushButton* modelButton(rules::RuleModel model) const;
    QPushButton* closeButton() const { return m_close; }

signals:
    // The rule sheet and its points were stored.
    void saved(int points);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int currentRow() const;
    void moveTo(int row);
    void showCurrent();
    void markChanged();
    // The copy was replaced or changed outside the grid.
    void reload(bool order);

    bool gridKey(int key, Qt::KeyboardModifiers modifiers);
    void copyRow();
    void pasteRow();
    void deleteRow();
    void openInterval();
    void intervalEntered(const QString& text);
    void pinta();
    void painted(const QString& members);
    void setColour(int stored);
    void writeMembers();
    void insere10();
    void redacao();
    void calcula();
    void grava();
    void salva();
    void abreArquivo();
    void importaKelum();
    void modelo(rules::RuleModel model);
    void updated(const QString& path);

    rules::RuleStore& m_store;
    project::SheetSet& m_sheets;
    Notifier& m_notifier;
    FileChooser m_chooseFile;
    MemTable m_copy;
    QString m_projectName;
    QString m_reference;
    QString m_clientCode;
    bool m_changed = false;
    std::optional<QVariantList> m_clipboard;
    int m_paintedRow = -1;

    QTableView* m_grid;
    RuleGridModel* m_model;
    QLineEdit* m_members;
    QLineEdit* m_points;
    IntervalBox* m_interval;
    ItemPainter* m_painter;
    NotePanel* m_note;
    ColourChooser* m_chooser;
    QPushButton* m_grava;
    QPushButton* m_calcula;
    QPushButton* m_insere;
    QPushButton* m_redacao;
    QPushButton* m_pinta;
    QPushButton* m_salva;
    QPushButton* m_abre;
    QPushButton* m_kelum;
    QPushButton* m_enem;
    QPushButton* m_exemplo;
    QPushButton* m_basico;
    QPushButton* m_close;
};

} // namespace corvela
