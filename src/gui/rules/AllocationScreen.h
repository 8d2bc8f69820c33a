#pragma once

#include "core/memtable/MemTable.h"
#include "core/project/ProjectContext.h"
#include "core/subjects/SubjectRow.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace corvela {

class AllocationCanvas;
class Notifier;
class Settings;
class SheetCursor;

namespace data {
class DataModule;
}
namespace project {
class SheetSet;
}
namespace rules {
class RuleStore;
}
namespace subjects {
class SubjectCatalogue;
}

// "Setorização" of a project sectorised automatically: the operator paints each sheet's questions
// onto the sectors of the subjects table, and the rule sheet is rebuilt from those allocations.
// Allocations are kept in the sheet set; the sheet table reaches the database when the screen
// closes after something was stored.
class AllocationScreen : public QWidget
{
    Q_OBJECT

public:
    AllocationScreen(project::SheetSet& sheets, SheetCursor& cursor, subjects::SubjectCatalogue& catalogue,
                     rules::RuleStore& rules, data::DataModule& module, Settings& settings,
                     Notifier& notifier, QWidget* parent = nullptr);

    // Lists the project's sheets and the sectors, shows the current sheet's allocation with the
    // lock off, and shows the screen.
    void abre(const project::ProjectContext& project);
    // Saves the sheet table when an allocation was stored since opening, then hides the screen.
    void fecha();

    // The allocation of the sheet on the canvas, with the strokes not yet stored.
    const MemTable& allocation() const { return m_allocation; }

    QListWidget* sheetList() const { return m_sheetList; }
    QListWidget* sectorList() const { return m_sectorList; }
    QLabel* paintLabel() const { return m_paintLabel; }
    QPushButton* clearPaintButton() const { return m_clearPaint; }
    AllocationCanvas* canvas() const { return m_canvas; }
    QCheckBox* lockSwitch() const { return m_lock; }
    QLabel* questionLabel() const { return m_question; }
    QPushButton* gravaButton() const { return m_grava; }
    QPushButton* clearAllButton() const { return m_clearAll; }
    QPushButton* rebuildButton() const { return m_rebuild; }
    QCheckBox* autoRuleSwitch() const { return m_autoRule; }
    QCheckBox* essaySwitch() const { return m_essay; }
    QPushButton* advancedButton() const { return m_advanced; }
    QPushButton* closeButton() const { return m_close; }

signals:
    // "avançado": the rule editor on the same project.
    void advancedRequested();
    void closed();

private:
    void listSheets();
    void listSectors();
    void chooseSheet(int row);
    void follow();
    void showSheet();
    void chooseSector(int row);
    void setPaintLabel();
    void hover(int question);
    void grava();
    void limpaTudo();
    void reconstruir();
    void autoRuleToggled(bool on);

    project::SheetSet& m_sheets;
    SheetCursor& m_cursor;
    subjects::SubjectCatalogue& m_catalogue;
    rules::RuleStore& m_rules;
    data::DataModule& m_module;
    Settings& m_settings;
    Notifier& m_notifier;

    project::ProjectContext m_project;
    bool m_open = false;
    // Something went into the sheet set since opening, so closing saves the sheet table.
    bool m_stored = false;
    QChar m_letter;
    MemTable m_allocation;
    QList<subjects::SubjectRow> m_sectors;

    QListWidget* m_sheetList;
    QListWidget* m_sectorList;
    QLabel* m_paintLabel;
    QPushButton* m_clearPaint;
    AllocationCanvas* m_canvas;
    QCheckBox* m_lock;
    QLabel* m_question;
    QPushButton* m_grava;
    QPushButton* m_clearAll;
    QPushButton* m_rebuild;
    QCheckBox* m_autoRule;
    QCheckBox* m_essay;
    QPushButton* m_advanced;
    QPushButton* m_close;
};

} // namespace corvela
