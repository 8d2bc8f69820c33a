/*
 * Keeps one project's sheets in memory. abreFolhas loads the packed sheet table from the catalogue
 * row, creating or resizing it when needed, and copies each sheet's key into a ten-slot list of
 * padded keys. Edits change that list and the table, and saveSheets writes keys, question counts
 * and total points back in one update. A current sheet, counted from 1, drives the booklet editor,
 * whose table reloads on each sheet change while booklets are on. leCadernoFULL reads every
 * sheet's booklet table for answer conversion.
 */
#include "core/project/SheetSet.h"

#include "core/context/InstallationContext.h"
#include "core/data/DataModule.h"
#include "core/memtable/TablePacking.h"
#include "core/notify/Notifier.h"
#include "core/project/BookletTable.h"
#include "core/project/ProjectNames.h"
#include "core/project/SheetCatalogue.h"
#include "core/project/SheetTable.h"

namespace corvela::project {

SheetSet::SheetSet(const InstallationContext& installation)
    : m_module(installation.module()), m_notifier(installation.notifier()),
      m_projectKey(installation.projectKey()), m_sheets(sheetTableLayout()), m_keys(MaxSheets, paddedKey({})),
      m_booklet(bookletLayout())
{
}

bool SheetSet::abreFolhas(const QString& projectName, const QString& reference)
{
    // Cleared first so that a failed open leaves saveSheets and ativaCadernos refusing to act.
    m_open = false;
    auto found = readSheetRecord(m_module, reference);
    if (!found) {
        m_notifier.aviso({Notice::Error, found.error(), Notice::ShortRead});
        return false;
    }
    if (!found.value()) {
        m_notifier.aviso(
            {Notice::Error, QStringLiteral("não localiza projeto ") + projectName, Notice::ShortRead});
        return false;
    }
    const SheetRecord& record = *found.value();
    // An empty stored name falls back to the name the caller passed.
    m_name = record.name.isEmpty() ? projectName : record.name;
    m_reference = reference;
    m_bookletsOn = record.booklets == u"S";

    // A row with no packed table gets fresh sheets, stored at once, so later opens take the
    // decompress branch.
    if (record.sheets.isEmpty()) {
        m_sheets = emptySheets(m_name, record.sheetCount);
        if (!storeSheets())
            return false;
    } else {
        QByteArray stream = record.sheets;
        MemTable stored;
        if (!compressMem(PackMode::Decompress, m_projectKey, stream, stored, m_notifier))
            return false;
        m_sheets = conformSheets(stored);
    }
    // When fitSheetCount returns true, the table is stored again under a "recalculando" notice.
    if (fitSheetCount(m_sheets, m_name, record.sheetCount)) {
        m_notifier.aviso({Notice::Progress, QStringLiteral("recalculando folhas"), Notice::UntilReplaced});
        if (!storeSheets())
            return false;
    }

    // The list is reset to ten blank keys first, so slots past the table's rows keep no key from
    // an earlier project.
    m_keys = QList<QString>(MaxSheets, paddedKey({}));
    for (int row = 0; row < m_sheets.rowCount(); ++row)
        m_keys[row] = paddedKey(m_sheets.text(row, sheet_field::key));
    m_bookletTables.clear();
    m_open = true;
    setaFolha(1);
    return true;
}

int SheetSet::rowOf(int sheet) const
{
    // Rows count from 0 and sheets from 1, so sheet 3 is row 2. Sheet 0, or one past the table's
    // rows, gives -1, which each caller here treats as no sheet.
    return sheet >= 1 && sheet <= m_sheets.rowCount() ? sheet - 1 : -1;
}

QString SheetSet::key(int sheet) const
{
    // Reads the ten-slot list rather than the table, so a sheet past the table's rows still
    // returns a padded blank key.
    return sheet >= 1 && sheet <= MaxSheets ? m_keys.at(sheet - 1) : paddedKey({});
}

void SheetSet::setKey(int sheet, const QString& key)
{
    const int row = rowOf(sheet);
    if (row < 0)
        return;
    m_keys[row] = paddedKey(key);
    // The question count follows the key at once, with trailing blanks dropped: a key filled to
    // question 30 with blanks after it counts 30.
    m_sheets.setValue(row, sheet_field::questions, int(storedKey(m_keys.at(row)).size()));
}

int SheetSet::questionCount(int sheet) const
{
    const int row = rowOf(sheet);
    return row < 0 ? 0 : m_sheets.integer(row, sheet_field::questions);
}

QByteArray SheetSet::allocation(int sheet) const
{
    const int row = rowOf(sheet);
    return row < 0 ? QByteArray() : m_sheets.value(row, sheet_field::allocation).toByteArray();
}

void SheetSet::setAllocation(int sheet, const QByteArray& image)
{
    const int row = rowOf(sheet);
    if (row >= 0)
        m_sheets.setValue(row, sheet_field::allocation, image);
}

void SheetSet::setaFolha(int sheet)
{
    selecionaFolha(sheetLetter(sheet));
}

void SheetSet::selecionaFolha(QChar letter)
{
    const int row = m_sheets.find(m_sheets.fieldIndex(sheet_field::letter), QString(letter));
    // An unknown letter falls back to sheet 1, or to 0 when the table has no rows.
    m_current = row >= 0 ? row + 1 : std::min(1, m_sheets.rowCount());
    if (m_bookletsOn)
        loadBooklet();
}

void SheetSet::stepFolha(int delta)
{
    // With no rows there is no sheet to step to, so nothing changes.
    if (m_sheets.rowCount() > 0)
        setaFolha(stepSheet(m_current, delta, m_sheets.rowCount()));
}

QChar SheetSet::currentLetter() const
{
    const int row = rowOf(m_current);
    const QString letter = row < 0 ? QString() : m_sheets.text(row, sheet_field::letter);
    return letter.isEmpty() ? QChar() : letter.at(0);
}

QString SheetSet::currentName() const
{
    const int row = rowOf(m_current);
    return row < 0 ? QString() : m_sheets.text(row, sheet_field::name);
}

int SheetSet::currentQuestionCount() const
{
    return questionCount(m_current);
}

int SheetSet::readingQuestions() const
{
    return questionsForReading(currentQuestionCount());
}

bool SheetSet::testData()
{
    return m_module.verificaConexao(QStringLiteral("Dados"));
}

bool SheetSet::storeSheets()
{
    // Packs the whole table with the project key and writes it alone. A failure is shown to the
    // operator and returned as false.
    const Status stored = writeSheets(m_module, m_reference, packTable(m_sheets, m_projectKey));
    if (!stored)
        m_notifier.aviso({Notice::Error, stored.error(), Notice::ShortRead});
    return stored.ok();
}

bool SheetSet::saveSheets()
{
    if (!m_open)
        return false;
    m_notifier.aviso(
        {Notice::Waiting, QStringLiteral("gravando folhas Web. Espere..."), Notice::UntilReplaced});
    int points = 0;
    // Every row's key is written back in stored form with its count recomputed, and the points are
    // the sum of those counts: keys of 40 and 25 questions give 65.
    for (int row = 0; row < m_sheets.rowCount(); ++row) {
        const QString key = storedKey(m_keys.at(row));
        m_sheets.setValue(row, sheet_field::key, key);
        m_sheets.setValue(row, sheet_field::questions, int(key.size()));
        points += int(key.size());
    }
    const Status stored =
        writeSheetsAndPoints(m_module, m_reference, packTable(m_sheets, m_projectKey), points);
    if (!stored) {
        m_notifier.aviso({Notice::Error, stored.error(), Notice::ShortRead});
        return false;
    }
    // The rebuild callback, when one is set, runs only after a successful write.
    if (m_basicRuleRebuild)
        m_basicRuleRebuild();
    m_notifier.aviso({Notice::Progress, QStringLiteral("Ok..."), Notice::Moment});
    return true;
}

bool SheetSet::gravaFolhas()
{
    return testData() && saveSheets();
}

bool SheetSet::saveWithMessages()
{
    m_notifier.aviso(
        {Notice::Waiting, QStringLiteral("Salvando gabaritos. Espere..,"), Notice::UntilReplaced});
    if (!saveSheets())
        return false;
    m_notifier.aviso({Notice::Done, QStringLiteral("Gabaritos. Ok.,"), Notice::Moment});
    return true;
}

bool SheetSet::grava()
{
    return testData() && saveWithMessages();
}

bool SheetSet::ativaCadernos(bool on)
{
    // Returns the current state unchanged when the set is closed, when nothing would change, or
    // when the data connection fails. Turning booklets on also needs the operator's yes; turning
    // them off does not.
    if (!m_open || on == m_bookletsOn || !testData())
        return m_bookletsOn;
    if (on && !m_notifier.pergunta(QStringLiteral("Ativar cadernos para multi-gabaritos?")))
        return m_bookletsOn;
    const Status written = writeBookletSwitch(m_module, m_reference, on);
    if (!written) {
        m_notifier.aviso({Notice::Error, written.error(), Notice::ShortRead});
        return m_bookletsOn;
    }
    // The in-memory switch follows the database only after the write succeeds.
    m_bookletsOn = on;
    if (on)
        loadBooklet();
    return m_bookletsOn;
}

void SheetSet::loadBooklet()
{
    const int row = rowOf(m_current);
    if (row < 0) {
        m_booklet = bookletLayout();
        return;
    }
    auto stored = readBooklet(m_sheets.value(row, sheet_field::booklet).toByteArray());
    // An unreadable booklet is reported and replaced by an empty layout, which is then normalised
    // to the current question count.
    if (!stored)
        m_notifier.aviso({Notice::Error, stored.error(), Notice::ShortRead});
    m_booklet = normalisedBooklet(stored ? stored.value() : bookletLayout(), currentQuestionCount());
}

bool SheetSet::repassaT1()
{
    if (!m_notifier.pergunta(QStringLiteral("Repassa t1 -> todos")))
        return false;
    copyBaseToBooklets(m_booklet, key(m_current));
    return true;
}

bool SheetSet::repassaGabaritos()
{
    if (!m_notifier.pergunta(QStringLiteral("Repassa Gabaritos?\nAtenção\nUse esta função apenas\n"
                                            "se os gabaritos não mudarem.")))
        return false;
    refreshBookletLetters(m_booklet, key(m_current));
    return true;
}

bool SheetSet::gravaCadernos()
{
    const int row = rowOf(m_current);
    if (row < 0 || !testData())
        return false;
    // The booklet goes into the current row and is saved through the keys' save path, which also
    // rewrites keys and points.
    m_sheets.setValue(row, sheet_field::booklet, writeBooklet(m_booklet));
    return saveWithMessages();
}

Status SheetSet::leCadernoFULL()
{
    m_bookletTables.clear();
    QStringList unreadable;
    // One booklet table per row, in row order, so sheet n is found at n-1. An unreadable booklet
    // still gets an empty normalised table, and its sheet name is listed in the failure.
    for (int row = 0; row < m_sheets.rowCount(); ++row) {
        auto stored = readBooklet(m_sheets.value(row, sheet_field::booklet).toByteArray());
        if (!stored)
            unreadable.append(m_sheets.text(row, sheet_field::name));
        m_bookletTables.append(normalisedBooklet(stored ? stored.value() : bookletLayout(),
                                                 m_sheets.integer(row, sheet_field::questions)));
    }
    if (!unreadable.isEmpty())
        return Status::failure(QStringLiteral("caderno ilegível: ") + unreadable.join(u", "));
    return Status::success();
}

const MemTable& SheetSet::bookletTable(int sheet) const
{
    static const MemTable none = bookletLayout();
    // A sheet outside the loaded tables gets the shared empty layout, and so does every sheet
    // before leCadernoFULL has run.
    return sheet >= 1 && sheet <= m_bookletTables.size() ? m_bookletTables.at(sheet - 1) : none;
}

QString SheetSet::converteCadernoVOZO(const QString& answers, const QString& booklet, int sheet,
                                      int length) const
{
    // Depends on leCadernoFULL having filled the booklet tables; otherwise the conversion uses the
    // empty layout.
    return convertBookletAnswers(answers, booklet, bookletTable(sheet), key(sheet), length);
}

} // namespace corvela::project
