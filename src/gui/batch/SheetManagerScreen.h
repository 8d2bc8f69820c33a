#pragma once

#include "core/batch/BatchLayout.h"
#include "core/context/InstallationContext.h"
#include "core/project/ProjectContext.h"
#include "core/reading/session/ModuleStart.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableView;

namespace corvela {

class BatchFilterPanel;
class BatchImportPanel;
class ManualEntryPanel;
class Notifier;
class Settings;
class SheetCursor;
class StepButton;
class TableGridModel;
namespace batch {
class BatchView;
struct EntryCard;
} // namespace batch
namespace data {
class DataModule;
}
namespace roster {
class RosterView;
}

// "Folhas Manager": the cards of the current sheet beside the roster, the tools that reconcile,
// reassign, delete, filter, import and export them, and the panel where answers are typed.
class SheetManagerScreen : public QWidget
{
    Q_OBJECT

public:
    SheetManagerScreen(const InstallationContext& installation, SheetCursor& cursor,
                       QWidget* parent = nullptr);
    ~SheetManagerScreen() override;

    // Opens the batch of the current sheet; false, with the reason told, when it cannot.
    bool abre(const project::ProjectContext& project, const QString& clientCode);

    const batch::BatchView& batchView() const { return *m_view; }
    const roster::RosterView& rosterView() const { return *m_roster; }
    QTableView* batchGrid() const { return m_batchGrid; }
    QTableView* rosterGrid() const { return m_rosterGrid; }
    ManualEntryPanel* entryPanel() const { return m_entry; }
    BatchImportPanel* importPanel() const { return m_import; }
    BatchFilterPanel* filterPanel() const { return m_filter; }
    QChar booklet() const { return m_booklet; }
    int digitCount() const { return m_digits; }
    // The open sheet as the reading module is started for it; the root folder and the template
    // key are the caller's.
    reading::ModuleStart readingStart() const;

    // The tools, as their buttons run them.
    void conciliate(bool ngiOnly);
    void repassa();
    void apaga();
    void zap();
    void zapTyped();
    void applyFilter(const QString& text);
    void clearFilter();
    void locateNa(const QString& prefix);
    void searchRoster(const QString& text);
    void findCardOfStudent(int rosterRow);
    void addStudent();
    void stepBooklet(int delta);
    void exportBatch(const QString& path);
    // The batch copy of the maintenance row: the whole table to its file, or a file's cards in
    // place of the batch's.
    void setMaintenance(bool on);
    QString lotPath() const;
    void salvaLote();
    void leiaLote(const QString& path);

signals:
    void closed();
    // "ler folhas": read the images of the open sheet.
    void readRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTools(QWidget* tools);
    void buildSwitches(QWidget* header);
    bool openSheet();
    Status reloadBatch();
    void showBatchRows();
    void showRosterRows();
    void selectCard(int row);
    void loadSelectedCard();
    int selectedCard() const;
    int selectedStudent() const;
    batch::EntryCard cardOfRow(int row) const;
    void typedRosterText(const QString& text);
    void toggleBigTable();
    void chooseExport();
    void openImport();
    bool needsBatch() const;

    InstallationContext m_installation;
    data::DataModule& m_module;
    Settings& m_settings;
    Notifier& m_notifier;
    SheetCursor& m_cursor;
    project::ProjectContext m_project;
    QString m_clientCode;
    batch::BatchLayout m_layout;
    QString m_batchTable;
    QString m_sheetColumn;
    QString m_rosterTable;
    int m_sheet = 0;
    int m_questions = 0;
    int m_digits = 0;
    QChar m_booklet = u'0';
    bool m_busy = false;

    std::unique_ptr<batch::BatchView> m_view;
    std::unique_ptr<roster::RosterView> m_roster;
    TableGridModel* m_batchModel;
    TableGridModel* m_rosterModel;
    TableGridModel* m_bigModel;
    QTableView* m_batchGrid;
    QTableView* m_rosterGrid;
    QScrollBar* m_batchScroll;
    QScrollBar* m_rosterScroll;
    QLabel* m_sheetName;
    QLabel* m_key;
    QLabel* m_batchCount;
    QLabel* m_rosterCount;
    QLineEdit* m_locate;
    QLineEdit* m_rosterSearch;
    QLineEdit* m_zapField;
    QPushButton* m_filterButton;
    QPushButton* m_readButton;
    StepButton* m_bookletButton;
    ManualEntryPanel* m_entry;
    BatchImportPanel* m_import;
    BatchFilterPanel* m_filter;
    QWidget* m_bigTable;
    QWidget* m_maintenance;
    QTimer m_loadTimer;
};

} // namespace corvela
