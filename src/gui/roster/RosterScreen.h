#pragma once

#include "core/common/Result.h"
#include "core/context/InstallationContext.h"
#include "core/roster/RosterChoice.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace corvela {

class Notifier;
class RosterComboPanel;
class RosterGridModel;
class RosterSqlBox;
class Settings;
class StepButton;
class UnitsPanel;
namespace data {
class DataModule;
}
namespace roster {
class RosterArchive;
class RosterView;
} // namespace roster

// The roster screen: "CADASTRO" shows the chosen roster through the roster view, with the marks,
// activity, order, filters, combos, SQL box, digit control and whole-table snapshots; "UNIDADES"
// lists the units. The roster services do every query and write; the screen shows their rows and
// hands them what the operator does.
class RosterScreen : public QWidget
{
    Q_OBJECT

public:
    enum class FileAction
    {
        SaveBackup,
        OpenBackup,
        Export,
    };
    // A file name chosen in `folder` (proposing `name` when saving), or empty when cancelled.
    using FileChooser = std::function<QString(FileAction action, const QString& folder, const QString& name)>;

    explicit RosterScreen(const InstallationContext& installation, QWidget* parent = nullptr);
    ~RosterScreen() override;

    // Shows the roster of the open project (its roster table and name), or without one (both
    // empty) the last roster used.
    void abre(const QString& projectRosterTable, const QString& projectName);
    // Further pages of the screen, after "CADASTRO" and "UNIDADES".
    int addTab(QWidget* page, const QString& title);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Where snapshots and exports go; both end with a separator. By default the client's folders.
    void setFolders(const QString& backupRoot, const QString& clientFolder);

    const roster::RosterView& view() const { return *m_view; }
    int digits() const { return m_digits; }

    QTabWidget* tabs() const { return m_tabs; }
    QTableView* grid() const { return m_grid; }
    RosterGridModel* model() const { return m_model; }
    QComboBox* rosterCombo() const { return m_rosterCombo; }
    QLabel* rosterLabel() const { return m_rosterName; }
    QLabel* linkLabel() const { return m_link; }
    QLabel* projectLabel() const { return m_projectName; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* activityButton() const { return m_activity; }
    QCheckBox* markedSwitch() const { return m_marked; }
    QPushButton* unmarkButton() const { return m_unmark; }
    QPushButton* modeButton() const { return m_mode; }
    QPushButton* orderButton() const { return m_order; }
    QLineEdit* extraOrderEdit() const { return m_extraOrder; }
    QLineEdit* freeFilterEdit() const { return m_freeFilter; }
    QLineEdit* searchEdit() const { return m_search; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* clearFilterButton() const { return m_clearFilter; }
    RosterComboPanel* comboPanel() const { return m_combos; }
    RosterSqlBox* sqlBox() const { return m_sqlBox; }
    StepButton* digitButton() const { return m_digitButton; }
    QPushButton* backupButton() const { return m_backup; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* exportButton() const { return m_export; }
    UnitsPanel* unitsPanel() const { return m_units; }

    // Reads the open roster again after other screens wrote into it (import, repairs).
    void reload();
    // Shows the rows a roster check found, on the "CADASTRO" tab.
    void showCheckRows(const QString& clause, const QVariantList& bindings);

signals:
    // The digit control changed the roster's digit count (the reading module follows it).
    void digitsChanged(int digits);
    // A roster opened (its table and digit count): the import and the checks work on it.
    void rosterOpened(const QString& table, int digits);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildRosterPage();
    QWidget* buildSwitches(QWidget* page);
    QWidget* buildFilters(QWidget* page);
    QWidget* buildTools(QWidget* page);
    void openRoster(const roster::RosterChoice& choice);
    void chooseRoster(const QString& name);
    // Shows the view's rows and state after any change; the cursor stays on the row it was on.
    void showView();
    void recount();
    bool gridKey(int key, Qt::KeyboardModifiers modifiers);
    int currentRow() const;
    void toggleMark();
    void toggleActive();
    void cellFilter();
    void locate(const QString& text);
    void switchMode();
    Status post(int row, const QString& field, const QString& text);
    void stepDigits(int step);
    void loadCombos();
    void comboChosen();
    void backup();
    void restore();
    void apaga();
    void exporta();
    roster::RosterArchive archive();

    InstallationContext m_installation;
    data::DataModule& m_module;
    Settings& m_settings;
    Notifier& m_notifier;
    QString m_clientCode;
    QString m_backupRoot;
    QString m_clientFolder;
    FileChooser m_chooseFile;
    std::unique_ptr<roster::RosterView> m_view;
    int m_digits = 0;

    QTabWidget* m_tabs;
    RosterGridModel* m_model;
    QTableView* m_grid;
    QComboBox* m_rosterCombo = nullptr;
    QLabel* m_rosterName = nullptr;
    QLabel* m_link = nullptr;
    QLabel* m_projectName = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_activity = nullptr;
    QCheckBox* m_marked = nullptr;
    QPushButton* m_unmark = nullptr;
    QPushButton* m_mode = nullptr;
    QPushButton* m_order = nullptr;
    QLineEdit* m_extraOrder = nullptr;
    QLineEdit* m_freeFilter = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_clearFilter = nullptr;
    RosterComboPanel* m_combos = nullptr;
    RosterSqlBox* m_sqlBox = nullptr;
    StepButton* m_digitButton = nullptr;
    QPushButton* m_backup = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_export = nullptr;
    UnitsPanel* m_units = nullptr;
};

} // namespace corvela
