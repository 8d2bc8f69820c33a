#pragma once

#include "core/common/Result.h"
#include "core/memtable/MemTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace corvela {
class InstallationContext;
class Notifier;
} // namespace corvela

namespace corvela::data {
class DataModule;
}

namespace corvela::project {

// The sheet definition of the open project: its sheet table, the ten answer keys, the current
// sheet the other screens follow, and the booklet tables. Lives from the opening of a project until
// another one is opened; edits stay here until they are saved.
class SheetSet
{
public:
    // The sheet table is packed with the installation's project-data key.
    explicit SheetSet(const InstallationContext& installation);

    // Loads the sheet table of a project from its catalogue row, building or resizing it (and
    // storing it at once) when it does not match the row's sheet count; selects sheet 1.
    bool abreFolhas(const QString& projectName, const QString& reference);
    bool isOpen() const { return m_open; }
    const QString& reference() const { return m_reference; }
    const MemTable& table() const { return m_sheets; }
    int sheetCount() const { return m_sheets.rowCount(); }

    // Keys by sheet number (1..10), padded with blanks to 120.
    QString key(int sheet) const;
    // A sheet's new key; its question count follows.
    void setKey(int sheet, const QString& key);
    int questionCount(int sheet) const;
    // A sheet's question allocation to sectors: a memory table image kept in the sheet table and
    // saved with it by gravaFolhas().
    QByteArray allocation(int sheet) const;
    void setAllocation(int sheet, const QByteArray& image);

    // Makes a sheet current by number or letter; one that is not in the table selects the first.
    // With booklets on, the sheet's booklet table is loaded into the booklet grid.
    void setaFolha(int sheet);
    void selecionaFolha(QChar letter);
    // The letter buttons: forward (+1) or back (-1), wrapping past the last sheet to the first.
    void stepFolha(int delta);
    int currentSheet() const { return m_current; }
    QChar currentLetter() const;
    QString currentName() const;
    int currentQuestionCount() const;
    // The question count the reading and manual-entry screens use for the current sheet.
    int readingQuestions() const;

    // Saves the sheet table with the keys and sets the project's points to the questions of all
    // sheets. Nothing happens without the data database.
    bool gravaFolhas();
    // "Grava" of the key editor: the same with its messages.
    bool grava();
    // Run after the sheet table is saved; set while the project's sectorisation is basic, so its
    // rule sheet follows the keys.
    void setBasicRuleRebuild(std::function<void()> rebuild) { m_basicRuleRebuild = std::move(rebuild); }

    // "ativa cadernos": asks before turning booklets on, writes the switch at once and loads the
    // current sheet's booklet table. Returns whether booklets are on afterwards.
    bool ativaCadernos(bool on);
    bool bookletsOn() const { return m_bookletsOn; }
    // The current sheet's booklet table, edited directly by the booklet grid.
    MemTable& booklet() { return m_booklet; }
    const MemTable& booklet() const { return m_booklet; }
    // "t1->t*" and "Repassa Gabaritos", each after its question; true when the table changed.
    bool repassaT1();
    bool repassaGabaritos();
    // "Grava Cadernos": the booklet grid goes into the current sheet, then everything is saved.
    bool gravaCadernos();

    // Loads every sheet's booklet table for the correction. A booklet that cannot be read is left
    // empty and named in the error.
    Status leCadernoFULL();
    // A sheet's booklet table as leCadernoFULL loaded it; an empty table before that.
    const MemTable& bookletTable(int sheet) const;
    // A student's answers of a sheet in booklet order, turned into base order (see BookletTable).
    QString converteCadernoVOZO(const QString& answers, const QString& booklet, int sheet, int length) const;

private:
    bool testData();
    bool saveSheets();
    bool saveWithMessages();
    bool storeSheets();
    int rowOf(int sheet) const;
    void loadBooklet();

    data::DataModule& m_module;
    Notifier& m_notifier;
    QByteArray m_projectKey;
    std::function<void()> m_basicRuleRebuild;

    bool m_open = false;
    QString m_name;
    QString m_reference;
    MemTable m_sheets;
    QList<QString> m_keys;
    int m_current = 0;

    bool m_bookletsOn = false;
    MemTable m_booklet;
    QList<MemTable> m_bookletTables;
};

} // namespace corvela::project
