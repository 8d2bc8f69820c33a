/*
 * Tests the sheet manager screen against a scratch database. Before each case, init() builds a
 * fresh two-sheet project, a roster of three students and a batch table holding four cards of
 * sheet A, and every case gets its own id, so tables and settings files never clash between cases.
 * Cases open the screen through openScreen() or by calling abre() directly, then drive it with key
 * clicks and method calls. They check its labels by object name, the notices the recording
 * notifier kept, and the stored rows with plain SQL. cleanup() frees the screen before the sheets
 * it reads.
 */
#include "core/batch/BatchStore.h"
#include "core/batch/ProjectBatch.h"
#include "core/batch/view/BatchView.h"
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/memtable/MemTable.h"
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/ProjectContext.h"
#include "core/project/SheetSet.h"
#include "core/roster/RosterView.h"
#include "core/spreadsheet/SpreadsheetReader.h"
#include "gui/batch/BatchFilterPanel.h"
#include "gui/batch/ManualEntryPanel.h"
#include "gui/batch/SheetManagerScreen.h"
#include "gui/project/SheetCursor.h"
#include "support/DatabaseTestCase.h"
#include "support/SmallProject.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;

namespace {

// Passed as the project key to the installation context that opens and saves the sheets in init.
const QByteArray projectKey = QByteArrayLiteral("chave dos projetos");
const QString projectName = QStringLiteral("Prova");
// Name of the roster table that init fills and that context() passes to the screen.
const QString rosterTable = QStringLiteral("cad_turmas");

} // namespace

class TestSheetManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusesWithoutKeys();
    void opensCardsBesideRoster();
    void structuralMismatchKeepsItClosed();
    void filterNarrowsAndCounts_data();
    void filterNarrowsAndCounts();
    void filterPanelEscapeGivesBatchBack();
    void locateAndFindStudentCard();
    void bookletControlPostsTheCard();
    void followsTheSheetCursor();
    void exportWritesTheShownCards();
    void typedAnswersMergeIntoTheCard_data();
    void typedAnswersMergeIntoTheCard();
    void batchCopyRoundTrip();

private:
    // The project reference carries the case id, so case 3 uses "Prova_3" and its batch table
    // "Prova_3_lote".
    QString reference() const { return QStringLiteral("Prova_%1").arg(m_id); }
    QString batchTable() const { return reference() + QStringLiteral("_lote"); }
    // The default booklet map is ten zeros, the form opensCardsBesideRoster expects after the
    // screen mends a shorter map.
    void card(const QString& na, const QString& fr, const QString& cad = QStringLiteral("0000000000"));
    project::ProjectContext context(int points) const;
    void openScreen();
    QString label(const char* name) const;

    test::DatabaseTestCase m_db;
    QTemporaryDir m_dir;
    // The references bind to members of m_db, so m_db must stay declared above them for it to
    // exist when they are set.
    RecordingNotifier& m_notifier = m_db.notifier();
    // Increased in init, so the first case runs with id 1.
    int m_id = 0;
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<project::SheetSet> m_sheets;
    // The cursor is handed to every screen built here; init gives it the sheets and cleanup takes
    // them away.
    SheetCursor m_cursor;
    std::unique_ptr<SheetManagerScreen> m_screen;
};

void TestSheetManager::initTestCase()
{
    // Sets the program root to the temporary folder before the database starts, so files written
    // by the screen land in a folder removed after the run.
    QVERIFY(m_dir.isValid());
    // The batch copy goes to the program's folder.
    qputenv("CORVELA_ROOT", m_dir.path().toUtf8());
    // Without a database server, nothing is set up here; init's check on m_db.started() then
    // decides each case.
    if (!test::DatabaseTestCase::available())
        return;
    CORVELA_START_DATABASE(m_db, Scratch);
    QVERIFY(m_db.createCatalogue());
}

// Every case: a two-sheet project (A of 5 questions, B of 3), a roster of three students and a
// batch holding cards of sheet A.
void TestSheetManager::init()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    // Notices left from the last case are dropped before a new project is built.
    m_notifier.clear();
    QVERIFY(m_db.connectModule());
    ++m_id;
    // A separate ini file per case keeps settings written by one case, such as the export folder,
    // out of the next.
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("corvela%1.ini").arg(m_id)));
    // Students 0001000 and 0001100 share unit 1000 and 0002000 is in 2000; no student has number
    // 0001300, which gets a card below.
    const Status built =
        test::SmallProject(projectName, m_id)
            .sheets(2)
            .points(8)
            .roster(rosterTable)
            .student("Ana Lima", "0001000", {{"ngi", "N1000"}, {"fr", "1000"}, {"gr", "12"}, {"sl", "B"}})
            .student("Bruno Reis", "0001100", {{"ngi", "N1100"}, {"fr", "1000"}, {"gr", "12"}, {"sl", "C"}})
            .student("Carla Dias", "0002000", {{"ngi", "N2000"}, {"fr", "2000"}, {"gr", "11"}, {"sl", "A"}})
            .build(m_db);
    QVERIFY2(built, qPrintable(built.error()));
    m_sheets = std::make_unique<project::SheetSet>(
        test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    // Sheet A gets a five-letter key and B a three-letter key, matching the five and three
    // questions that later cases check.
    QVERIFY(m_sheets->abreFolhas(projectName, reference()));
    m_sheets->setKey(1, QStringLiteral("ABCDE"));
    m_sheets->setKey(2, QStringLiteral("EDC"));
    QVERIFY(m_sheets->gravaFolhas());
    // Sheet 1 is made current before the cursor gets the sheets, so screens open on sheet A until
    // a case steps the cursor.
    m_sheets->setaFolha(1);
    m_cursor.setSheets(m_sheets.get());

    // The batch table is made from the layout of the project with 8 points, the same value
    // openScreen passes.
    const batch::BatchLayout layout = batch::projectBatchLayout(context(8), *m_sheets, QStringLiteral("1"));
    QVERIFY(batch::BatchStore(test::installationContext(*m_module, m_notifier)).criaLote(layout).ok());
    // Four cards: three in unit 1000 (0001000, 0001100, 0001300) and one in unit 2000. The card of
    // 0001100 gets a nine-character booklet map, and 0001300 has no roster student.
    card(QStringLiteral("0001000"), QStringLiteral("1000"));
    card(QStringLiteral("0001100"), QStringLiteral("1000"), QStringLiteral("100000000"));
    card(QStringLiteral("0001300"), QStringLiteral("1000"));
    card(QStringLiteral("0002000"), QStringLiteral("2000"));
    // Cleared again so each case sees only the notices raised after setup.
    m_notifier.clear();
}

void TestSheetManager::cleanup()
{
    m_screen.reset();
    m_cursor.setSheets(nullptr);
    m_sheets.reset();
    m_settings.reset();
    m_db.disconnectModule();
}

// Writes one card straight into the batch table, bypassing the screen. Other fields follow from
// na: "0001300" gives ngi "N1300" and nfi "0000001300". Every card is of type "A........." with
// answers "ABCDE" on Prova_A.
void TestSheetManager::card(const QString& na, const QString& fr, const QString& cad)
{
    QSqlQuery q(m_db.root());
    q.prepare(
        QStringLiteral("insert into ") + batchTable() +
        QStringLiteral(
            " (na,ngi,nfi,fr,gr,sl,tipo,cad,Prova_A) values (?,?,?,?,'12','B','A.........',?,'ABCDE')"));
    q.addBindValue(na);
    q.addBindValue(QStringLiteral("N") + na.right(4));
    q.addBindValue(QStringLiteral("00000") + na.right(5));
    q.addBindValue(fr);
    q.addBindValue(cad);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// The project the screen is opened with; points is the only value that varies between cases, and
// folder keeps a trailing slash.
project::ProjectContext TestSheetManager::context(int points) const
{
    project::ProjectContext project;
    project.proj = projectName;
    project.projr = reference();
    project.rosterTable = rosterTable;
    project.sheets = 2;
    project.points = points;
    project.folder = m_dir.path() + u'/';
    return project;
}

void TestSheetManager::openScreen()
{
    // Client code "1" is given both in the context and to abre, and it appears as the prefix of
    // the saved batch file name.
    m_screen = std::make_unique<SheetManagerScreen>(
        test::installationContext(*m_module, m_notifier,
                                  {.settings = m_settings.get(), .clientCode = QStringLiteral("1")}),
        m_cursor);
    // A fixed size keeps the grid layout the same in every case that uses it.
    m_screen->resize(1200, 760);
    QVERIFY(m_screen->abre(context(8), QStringLiteral("1")));
    // Waits until the window is on screen, so later key clicks reach shown widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

QString TestSheetManager::label(const char* name) const
{
    // The label is looked up by object name; a missing one gives "<no label>", so a comparison
    // fails with a readable value and no null dereference.
    auto* found = m_screen->findChild<QLabel*>(QLatin1String(name));
    return found ? found->text() : QStringLiteral("<no label>");
}

void TestSheetManager::refusesWithoutKeys()
{
    m_screen = std::make_unique<SheetManagerScreen>(
        test::installationContext(*m_module, m_notifier,
                                  {.settings = m_settings.get(), .clientCode = QStringLiteral("1")}),
        m_cursor);
    // A project with 0 points is refused with a notice, and the screen stays hidden.
    QVERIFY(!m_screen->abre(context(0), QStringLiteral("1")));
    QVERIFY(m_notifier.hasAviso(QStringLiteral("Defina gabaritos de folha antes de processar")));
    QVERIFY(!m_screen->isVisible());

    // With its sheets removed from the cursor, opening fails even with 8 points, with a notice
    // asking for a sheet to be chosen.
    m_cursor.setSheets(nullptr);
    QVERIFY(!m_screen->abre(context(8), QStringLiteral("1")));
    QVERIFY(m_notifier.hasAviso(QStringLiteral("escolha folha")));
}

void TestSheetManager::opensCardsBesideRoster()
{
    openScreen();
    QCOMPARE(label("sheetName"), QStringLiteral("Prova_A"));
    QCOMPARE(label("keyText"), QStringLiteral("ABCDE"));
    // Batch and roster counts differ, 4 cards against 3 students, since 0001300 has no roster
    // entry.
    QCOMPARE(label("batchCount"), QStringLiteral("4"));
    QCOMPARE(label("rosterCount"), QStringLiteral("3"));
    QVERIFY(m_notifier.hasAviso(QStringLiteral("GABARITO OK..")));
    // The short booklet map of an older card was mended on opening.
    QCOMPARE(m_db.value(QStringLiteral("select cad from ") + batchTable() + " where na='0001100'").toString(),
             QStringLiteral("0000000000"));
    // Columns 2 and 3 of the batch grid show sheets read and booklet; row 0 holds the first card
    // inserted.
    QAbstractItemModel* grid = m_screen->batchGrid()->model();
    QCOMPARE(grid->headerData(2, Qt::Horizontal).toString(), QStringLiteral("folhas lidas"));
    QCOMPARE(grid->headerData(3, Qt::Horizontal).toString(), QStringLiteral("caderno"));
    QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("0001000"));
    // Seven digits, the length of every student number used here.
    QCOMPARE(m_screen->digitCount(), 7);
    // "ler folhas" asks for the reading module, started for the sheet just opened.
    auto* read = m_screen->findChild<QPushButton*>(QStringLiteral("BabreScaner"));
    QVERIFY(read && read->isEnabled());
    QSignalSpy requested(m_screen.get(), &SheetManagerScreen::readRequested);
    read->click();
    // One click emits readRequested exactly once; the start data is then read back from the
    // screen.
    QCOMPARE(requested.count(), 1);
    const reading::ModuleStart start = m_screen->readingStart();
    QCOMPARE(start.expectedType, QStringLiteral("Prova_A"));
    QCOMPARE(start.letter, QChar(u'A'));
    // Sheet index 1 and letter A match the sheet that init made current.
    QCOMPARE(start.sheetIndex, 1);
    QCOMPARE(start.digitCount, 7);
    QCOMPARE(start.batchTable().value(), batchTable());
    QVERIFY(!start.rosterTable.isEmpty());
}

void TestSheetManager::structuralMismatchKeepsItClosed()
{
    // Sheet A grew past the width of its batch column.
    m_sheets->setKey(1, QStringLiteral("ABCDEABCDEAB"));
    QVERIFY(m_sheets->gravaFolhas());
    m_screen = std::make_unique<SheetManagerScreen>(
        test::installationContext(*m_module, m_notifier,
                                  {.settings = m_settings.get(), .clientCode = QStringLiteral("1")}),
        m_cursor);
    QVERIFY(!m_screen->abre(context(15), QStringLiteral("1")));
    QVERIFY(m_notifier.hasAviso(QStringLiteral("lote inválido")));
    // The first modal notice holds the text shown here, which keeps the double space between its
    // words.
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::AvisoModal).value(0).text,
             QStringLiteral("houve modificação estrutural  do lote"));
}

void TestSheetManager::filterNarrowsAndCounts_data()
{
    // Each row gives a filter typed into the panel, the batch count it must leave and the last
    // notice it must raise.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("notice");
    // Matches 0001000 and 0001100 but not 0001300, which is above the upper bound.
    QTest::newRow("number range") << "NA>='0001000' and NA<='0001200'"
                                  << "2"
                                  << "filtrou";
    QTest::newRow("unit, any case") << "fr='2000'"
                                    << "1"
                                    << "filtrou";
    // Column names are accepted in any case, as "Fr" and "NA" show; this matches 0002000 and
    // 0001300.
    QTest::newRow("or") << "Fr='2000' or NA='0001300'"
                        << "2"
                        << "filtrou";
    // Each of the three rejected forms keeps all four cards and raises "filtro erro".
    QTest::newRow("unquoted value") << "fr=2000"
                                    << "4"
                                    << "filtro erro";
    QTest::newRow("unknown column") << "nome='Ana'"
                                    << "4"
                                    << "filtro erro";
    QTest::newRow("statement") << "fr='1'; drop table x"
                               << "4"
                               << "filtro erro";
}

void TestSheetManager::filterNarrowsAndCounts()
{
    QFETCH(QString, filter);
    QFETCH(QString, count);
    QFETCH(QString, notice);
    openScreen();
    m_notifier.clear();
    m_screen->filterPanel()->abre();
    QTest::keyClicks(m_screen->filterPanel()->field(), filter);
    // Return applies the typed text as the filter.
    QTest::keyClick(m_screen->filterPanel()->field(), Qt::Key_Return);
    QCOMPARE(label("batchCount"), count);
    QCOMPARE(m_notifier.lastAviso().text, notice);
    // The batch view counts as filtered only when the filter was accepted.
    QCOMPARE(m_screen->batchView().isFiltered(), notice == QStringLiteral("filtrou"));
    // The table itself still holds four rows, so no filter, even the one with a statement in it,
    // changed the stored cards.
    QCOMPARE(m_db.value(QStringLiteral("select count(*) from ") + batchTable()).toInt(), 4);
}

void TestSheetManager::filterPanelEscapeGivesBatchBack()
{
    openScreen();
    m_screen->applyFilter(QStringLiteral("fr='2000'"));
    QCOMPARE(label("batchCount"), QStringLiteral("1"));
    m_screen->filterPanel()->abre();
    // Reopening the panel already removes the filter.
    QCOMPARE(label("batchCount"), QStringLiteral("4"));
    // The filter is applied again so Escape has one to remove; Escape must both clear it and hide
    // the panel.
    m_screen->applyFilter(QStringLiteral("fr='2000'"));
    QTest::keyClick(m_screen->filterPanel()->field(), Qt::Key_Escape);
    QCOMPARE(label("batchCount"), QStringLiteral("4"));
    QVERIFY(!m_screen->filterPanel()->isVisible());
}

void TestSheetManager::locateAndFindStudentCard()
{
    openScreen();
    auto* locate = m_screen->findChild<QLineEdit*>(QStringLiteral("locateNa"));
    QVERIFY(locate);
    // A prefix of a student number is enough: "00013" lands on row 2, the card of 0001300, the
    // third card inserted.
    QTest::keyClicks(locate, QStringLiteral("00013"));
    QTest::keyClick(locate, Qt::Key_Return);
    QCOMPARE(m_screen->batchGrid()->currentIndex().row(), 2);

    // Carla's row is taken from the roster view by name, and her card must then be found by its
    // number, 0002000.
    const MemTable& students = m_screen->rosterView().rows();
    const int carla = students.find(u"nome", QStringLiteral("Carla Dias"));
    QVERIFY(carla >= 0);
    m_notifier.clear();
    m_screen->findCardOfStudent(carla);
    QVERIFY(m_notifier.hasAviso(QStringLiteral("cartão ok.")));
    QCOMPARE(m_screen->batchView().text(m_screen->batchGrid()->currentIndex().row(), u"na"),
             QStringLiteral("0002000"));

    // Her card is deleted from the table directly, behind the screen's back.
    QVERIFY(m_db.run(QStringLiteral("delete from ") + batchTable() + " where na='0002000'"));
    // Opening and closing the panel clears the filter, the same rule
    // filterPanelEscapeGivesBatchBack relies on, before a new filter on unit 1000 is applied.
    m_screen->filterPanel()->abre();
    m_screen->filterPanel()->fecha();
    m_screen->applyFilter(QStringLiteral("fr='1000'"));
    // With her card gone and her unit filtered out, the search reports the card as not found.
    m_screen->findCardOfStudent(carla);
    QVERIFY(m_notifier.hasAviso(QStringLiteral("cartão não localizado.")));
}

void TestSheetManager::bookletControlPostsTheCard()
{
    openScreen();
    // Card 0001100 is the one whose short map was mended to ten zeros on opening, so its booklet
    // starts at '0'.
    m_screen->locateNa(QStringLiteral("0001100"));
    m_notifier.clear();
    // Each step writes the new booklet into the first character of the card's map at once and
    // emits one cue, so two steps give '2', "2000000000" and two cues.
    m_screen->stepBooklet(+1);
    m_screen->stepBooklet(+1);
    QCOMPARE(m_screen->booklet(), QChar(u'2'));
    QCOMPARE(m_db.value(QStringLiteral("select cad from ") + batchTable() + " where na='0001100'").toString(),
             QStringLiteral("2000000000"));
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Cue).size(), 2);
    // Clamped at both ends.
    for (int i = 0; i < 6; ++i)
        m_screen->stepBooklet(+1);
    QCOMPARE(m_screen->booklet(), QChar(u'5'));
    for (int i = 0; i < 8; ++i)
        m_screen->stepBooklet(-1);
    QCOMPARE(m_screen->booklet(), QChar(u'0'));
    // Only the selected card was changed; card 0001000 keeps its all-zero map.
    QCOMPARE(m_db.value(QStringLiteral("select cad from ") + batchTable() + " where na='0001000'").toString(),
             QStringLiteral("0000000000"));
}

void TestSheetManager::followsTheSheetCursor()
{
    openScreen();
    // One step from sheet A moves to sheet B, and the screen reloads its labels and batch columns
    // to match.
    m_cursor.step(+1);
    QCOMPARE(label("sheetName"), QStringLiteral("Prova_B"));
    QCOMPARE(label("keyText"), QStringLiteral("EDC"));
    // The batch view swaps the Prova_A answer column for Prova_B, while keeping the same four
    // cards.
    QVERIFY(m_screen->batchView().rows().fieldIndex(u"Prova_B") >= 0);
    QVERIFY(m_screen->batchView().rows().fieldIndex(u"Prova_A") < 0);
    QCOMPARE(label("batchCount"), QStringLiteral("4"));
}

void TestSheetManager::exportWritesTheShownCards()
{
    openScreen();
    // The unit 1000 filter leaves three cards, and only those shown cards are exported.
    m_screen->applyFilter(QStringLiteral("fr='1000'"));
    const QString path = m_dir.filePath(QStringLiteral("lote%1.xlsx").arg(m_id));
    m_screen->exportBatch(path);
    auto sheet = spreadsheet::readSpreadsheet(path);
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    QCOMPARE(sheet.value().rows.size(), 4); // titles and three cards
    QCOMPARE(sheet.value().rows.at(1).at(0), QStringLiteral("0001000"));
    // The folder of the exported file is remembered in the settings under "folderexpEx".
    QCOMPARE(m_settings->text(Settings::general(), QStringLiteral("folderexpEx")), m_dir.path());
}

void TestSheetManager::typedAnswersMergeIntoTheCard_data()
{
    QTest::addColumn<QString>("na");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("sheetMap");
    QTest::addColumn<QString>("answersA");
    QTest::addColumn<int>("cards");
    // A card holding sheet A gains B and keeps A; a student without a card gets one holding only B.
    QTest::newRow("card of sheet A") << "0001300"
                                     << "regrava"
                                     << "AB........"
                                     << "ABCDE" << 4;
    // Davi Melo, added to the roster by the case itself, has no card, so a new one is made with
    // only B marked and no A answers.
    QTest::newRow("new card") << "0003000"
                              << "novo"
                              << ".B........"
                              << "" << 5;
}

void TestSheetManager::typedAnswersMergeIntoTheCard()
{
    QFETCH(QString, na);
    QFETCH(QString, caption);
    QFETCH(QString, sheetMap);
    QFETCH(QString, answersA);
    QFETCH(int, cards);
    // Davi is added to the roster before the screen opens, so the screen can find him when his
    // number is typed.
    QVERIFY(m_db.run(
        QStringLiteral("insert into ") + rosterTable +
        QStringLiteral(" (nome,na,ngi,fr,gr,sl) values ('Davi Melo','0003000','N3000','3000','10','D')")));
    // Moves to sheet B before opening, so typed answers go to Prova_B.
    m_cursor.step(+1);
    openScreen();
    auto* number = m_screen->findChild<QLineEdit*>(QStringLiteral("numeroAluno"));
    auto* grid = m_screen->findChild<QWidget*>(QStringLiteral("gradeRespostas"));
    auto* save = m_screen->findChild<QPushButton*>(QStringLiteral("gravarCartao"));
    QVERIFY(number && grid && save);
    QTest::keyClicks(number, na);
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(label("situacaoCartao"), caption);
    // These three typed keys must be stored as "BE " on the three-question sheet B.
    QTest::keyClicks(grid, QStringLiteral("2e."));
    QVERIFY(save->isEnabled());
    save->click();

    const QString where =
        QStringLiteral(" from ") + batchTable() + QStringLiteral(" where na='") + na + QStringLiteral("'");
    // Exactly one card must exist for the number afterwards, whether it was updated or newly made.
    QCOMPARE(m_db.value(QStringLiteral("select count(*)") + where).toInt(), 1);
    QCOMPARE(m_db.value(QStringLiteral("select tipo") + where).toString(), sheetMap);
    QCOMPARE(m_db.value(QStringLiteral("select Prova_B") + where).toString(), QStringLiteral("BE "));
    // ifnull turns a missing A answer into an empty string, so the new card compares equal to "".
    QCOMPARE(m_db.value(QStringLiteral("select ifnull(Prova_A,'')") + where).toString(), answersA);
    QCOMPARE(m_db.value(QStringLiteral("select x") + where).toString(), QStringLiteral("-"));
    QCOMPARE(label("batchCount"), QString::number(cards));
    // After saving, the grid's current row is the card just written.
    QCOMPARE(m_screen->batchView().text(m_screen->batchGrid()->currentIndex().row(), u"na"), na);
}

void TestSheetManager::batchCopyRoundTrip()
{
    openScreen();
    // The copy is written under the program root set in initTestCase, named from the client code
    // and the batch table.
    m_screen->salvaLote();
    QVERIFY(m_notifier.hasAviso(QStringLiteral("lote salvo")));
    QVERIFY(QFile::exists(m_screen->lotPath()));
    QVERIFY(m_screen->lotPath().endsWith(QStringLiteral("1_") + batchTable() + QStringLiteral(".lot")));
    // Three cards are deleted and one unknown card is added, so reading the copy back must undo
    // both changes.
    QVERIFY(m_db.run(QStringLiteral("delete from ") + batchTable() + " where fr='1000'"));
    QVERIFY(m_db.run(QStringLiteral("insert into ") + batchTable() + " (na) values ('0009999')"));
    m_screen->leiaLote(m_screen->lotPath());
    // Back to four cards, with the added card 0009999 gone and the deleted card 0001100 holding
    // its answers again.
    QCOMPARE(label("batchCount"), QStringLiteral("4"));
    QCOMPARE(
        m_db.value(QStringLiteral("select count(*) from ") + batchTable() + " where na='0009999'").toInt(),
        0);
    QCOMPARE(
        m_db.value(QStringLiteral("select Prova_A from ") + batchTable() + " where na='0001100'").toString(),
        QStringLiteral("ABCDE"));
}

QTEST_MAIN(TestSheetManager)
#include "tst_sheetmanager.moc"
