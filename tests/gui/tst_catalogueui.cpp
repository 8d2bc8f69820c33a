/*
 * GUI tests for the project catalogue screen, driven by simulated clicks and keys against a
 * scratch database that is rebuilt for each test. Each test builds a fresh Settings file,
 * Catalogue and ProjectScreen in init(), so no test sees another's rows, folder or stored last
 * project. Rows are inserted straight into wwwKelumprojeto by seed(). After each action the test
 * checks both the stored columns (through column() and direct queries) and what the catalogue
 * model and ProjectScreen show. The InputConventions filter is installed on the whole application
 * once and shared by every test, so any test that changes it must restore it.
 */
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/Catalogue.h"
#include "core/project/CatalogueBatchCheck.h"
#include "gui/main/InputConventions.h"
#include "gui/project/BatchStructurePanel.h"
#include "gui/project/CatalogueModel.h"
#include "gui/project/CatalogueScreen.h"
#include "gui/project/ProjectEditor.h"
#include "gui/project/ProjectScreen.h"
#include "gui/project/SheetCursor.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::project;

namespace {

// Client code used in three places that must agree: the client folder name, the Settings section
// of the catalogue context, and the cod column of every seeded row.
const QString kClient = QStringLiteral("12345");

// Counts the Delete presses that reach a widget.
class DeleteCounter : public QObject
{
public:
    // Counts only the Delete presses that get past the application-wide filter, because that
    // filter sees each event before filters installed on the widget.
    int presses = 0;

protected:
    // Returns false on every event, so it only observes and never consumes. The grid still gets
    // whatever reaches it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
            ++presses;
        return false;
    }
};

} // namespace

class TestCatalogueUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editorCreatesProject();
    void refusedNameWritesNothing_data();
    void refusedNameWritesNothing();
    void editorKeepsNameOnEdit();
    void spaceTogglesMark();
    void f1TogglesActivation();
    void deleteIsSwallowedInGrid();
    void openShowsLastProject_data();
    void openShowsLastProject();
    void lastProjectButtonOpensIt();
    void maintenanceWordRevealsYearFill();
    void structurePanelRealigns();

private:
    int seed(const QString& proj, const QString& atv);
    QString column(const QString& name, int id) const;
    CatalogueScreen* catalogue() const { return m_screen->catalogueScreen(); }
    // Shows the catalogue with every project, active or not, and puts the cursor on `id`.
    void showAllOn(int id);

    // m_db is declared before m_notifier and m_module, and members are initialised in declaration
    // order. Both references bind to objects owned by m_db, so moving them above it would bind
    // them before m_db exists.
    test::DatabaseTestCase m_db;
    QTemporaryDir m_dir;
    InputConventions m_conventions;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Catalogue> m_catalogue;
    SheetCursor m_cursor;
    std::unique_ptr<ProjectScreen> m_screen;
};

void TestCatalogueUi::initTestCase()
{
    // The server is started once for the whole class. Per-test tables are recreated in init().
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    QVERIFY(m_dir.isValid());
    // Installed on qApp so the Delete protection and other key rules apply to the grid exactly as
    // they would in the application.
    qApp->installEventFilter(&m_conventions);
}

void TestCatalogueUi::init()
{
    // Recreating the catalogue table gives each test an empty wwwKelumprojeto, which the row
    // counts of 0 and 1 in the assertions rely on.
    QVERIFY(m_db.createCatalogue());
    // The folder and the .ini file are both named after the current test function, so settings
    // such as the last opened project never carry over between tests.
    const QString clientFolder =
        m_dir.filePath(QStringLiteral("Cliente%1_%2/").arg(kClient).arg(QTest::currentTestFunction()));
    QVERIFY(QDir().mkpath(clientFolder));
    m_settings = std::make_unique<Settings>(
        m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction())));
    m_catalogue = std::make_unique<Catalogue>(
        test::installationContext(*m_module, m_notifier,
                                  {.settings = m_settings.get(), .clientCode = kClient}),
        clientFolder);
    // The screen holds a reference to *m_catalogue. cleanup() destroys the screen before the next
    // init() replaces the catalogue, so the screen never outlives it.
    m_screen = std::make_unique<ProjectScreen>(*m_catalogue, m_cursor, m_notifier, nullptr);
    m_screen->resize(1000, 600);
    m_screen->show();
    // Tests click widgets straight after init(), and clicks sent before the window is exposed may
    // not reach them.
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    // Notices raised while the screen was built are dropped, so lastAviso() in a test refers only
    // to that test's actions.
    m_notifier.clear();
}

void TestCatalogueUi::cleanup()
{
    // Only the screen is reset here. The catalogue and settings are replaced at the next init(),
    // after the screen that references them is gone.
    m_screen.reset();
}

int TestCatalogueUi::seed(const QString& proj, const QString& atv)
{
    // The new row has an empty mark a, the given atv, cod kClient and fixed fls and pontos values.
    // projr is left out because it depends on the id, which is only known after the insert.
    m_db.run(QStringLiteral("INSERT INTO wwwKelumprojeto (a,atv,cod,proj,cadastro,fls,pontos) VALUES "
                            "('','%1','%2','%3','cadastro','2',40)")
                 .arg(atv, kClient, proj));
    // With an empty table at the start of each test, the largest id is the row just inserted.
    const int id = m_db.value(QStringLiteral("SELECT max(id) FROM wwwKelumprojeto")).toInt();
    // Both %2 markers take the id. For example, proj "Prova" with id 3 gives projr "Prova_3" on
    // the row WHERE id=3, matching the proj_id form the editor produces.
    m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET projr='%1_%2' WHERE id=%2").arg(proj).arg(id));
    return id;
}

QString TestCatalogueUi::column(const QString& name, int id) const
{
    // A NULL column comes back as an empty string through toString(), which lets tests compare
    // cleared columns with QString().
    return m_db.value(QStringLiteral("SELECT %1 FROM wwwKelumprojeto WHERE id=%2").arg(name).arg(id))
        .toString();
}

void TestCatalogueUi::showAllOn(int id)
{
    // The projects button is what makes the catalogue screen visible. The asserts after it depend
    // on that.
    QTest::mouseClick(m_screen->projectsButton(), Qt::LeftButton);
    QVERIFY(catalogue()->isVisible());
    // Ticking the all switch makes the model also list rows whose atv is not active. Without it,
    // indexOf(id) could return -1 after a toggle.
    catalogue()->allSwitch()->setChecked(true);
    const int row = catalogue()->model()->indexOf(id);
    QVERIFY(row >= 0);
    // Column 0 is enough to make the row current. current() then reports the row under the cursor.
    catalogue()->grid()->setCurrentIndex(catalogue()->model()->index(row, 0));
    // keyClick sends to the grid directly, but the grid is also given focus so it behaves as when
    // a user types into it.
    catalogue()->grid()->setFocus();
}

void TestCatalogueUi::editorCreatesProject()
{
    QTest::mouseClick(m_screen->projectsButton(), Qt::LeftButton);
    // Pressing novo opens the editor in creation mode, which the title check then confirms.
    QTest::mouseClick(catalogue()->novoButton(), Qt::LeftButton);
    ProjectEditor* editor = catalogue()->editor();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->title()->text(), QStringLiteral("NOVO PROJETO"));
    QTest::keyClicks(editor->nameEdit(), QStringLiteral("Simul_2"));
    QTest::keyClicks(editor->descriptionEdit(), QStringLiteral("simulado geral"));
    // Saving writes the row and closes the editor. The later checks read the stored description
    // and the projr the catalogue derived as name_id.
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

    QVERIFY(!editor->isVisible());
    // Exactly one row proves a single save inserted a single project, so the next query's
    // unconditional SELECT id is unambiguous.
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM wwwKelumprojeto")).toInt(), 1);
    const int id = m_db.value(QStringLiteral("SELECT id FROM wwwKelumprojeto")).toInt();
    QCOMPARE(column(QStringLiteral("descr"), id), QStringLiteral("simulado geral"));
    const CatalogueRow* row = catalogue()->current();
    QVERIFY(row);
    QCOMPARE(row->proj, QStringLiteral("Simul_2"));
    // The catalogue moves its cursor to the new project. For example, id 1 gives projr
    // "Simul_2_1".
    QCOMPARE(row->projr, QStringLiteral("Simul_2_%1").arg(id));
}

void TestCatalogueUi::refusedNameWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Each row pairs a refused name with the exact error text expected. The empty name has its own
    // message; the other two share one.
    QTest::newRow("empty") << QString() << QStringLiteral("defina nome do projeto!");
    QTest::newRow("starts with a digit")
        << QStringLiteral("1prova") << QStringLiteral("Nome projeto não válido,tem erro!");
    QTest::newRow("hyphen") << QStringLiteral("pro-va")
                            << QStringLiteral("Nome projeto não válido,tem erro!");
}

void TestCatalogueUi::refusedNameWritesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTest::mouseClick(m_screen->projectsButton(), Qt::LeftButton);
    QTest::mouseClick(catalogue()->novoButton(), Qt::LeftButton);
    ProjectEditor* editor = catalogue()->editor();
    QTest::keyClicks(editor->nameEdit(), name);
    // Cleared after typing, so the notice checked below can only come from the save click.
    m_notifier.clear();
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

    QCOMPARE(m_notifier.lastAviso().text, message);
    QCOMPARE(m_notifier.lastAviso().notice, Notice::Error);
    // A refused save keeps the editor open and writes nothing: no table row and no model row.
    QVERIFY(editor->isVisible());
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM wwwKelumprojeto")).toInt(), 0);
    QCOMPARE(catalogue()->model()->rowCount(), 0);
}

void TestCatalogueUi::editorKeepsNameOnEdit()
{
    // seed() leaves ano unset, which is what makes the first save below be refused.
    const int id = seed(QStringLiteral("Prova"), QStringLiteral("A"));
    showAllOn(id);
    QTest::mouseClick(catalogue()->editaButton(), Qt::LeftButton);
    ProjectEditor* editor = catalogue()->editor();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->title()->text(), QStringLiteral("EDITA PROJETO"));
    QCOMPARE(editor->nameEdit()->text(), QStringLiteral("Prova"));
    // Text is typed into the name field, yet the stored proj must still read "Prova" after saving.
    // On edit the editor keeps the existing name.
    QTest::keyClicks(editor->nameEdit(), QStringLiteral("X"));
    QTest::keyClicks(editor->descriptionEdit(), QStringLiteral("revista"));
    // The seeded row has no year, which the editor refuses until one is typed.
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("ano ?"));
    QVERIFY(editor->isVisible());
    // With a year filled in, the same save goes through, closes the editor and stores ano, the
    // description and the unchanged name.
    QTest::keyClicks(editor->yearEdit(), QStringLiteral("2024"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

    QVERIFY(!editor->isVisible());
    QCOMPARE(column(QStringLiteral("ano"), id), QStringLiteral("2024"));
    QCOMPARE(column(QStringLiteral("proj"), id), QStringLiteral("Prova"));
    QCOMPARE(column(QStringLiteral("descr"), id), QStringLiteral("revista"));
    QCOMPARE(catalogue()->current()->descr, QStringLiteral("revista"));
    // Only modal notices are collected. The last one must be the reminder shown after an edited
    // project is saved.
    const QList<RecordingNotifier::Entry> modal = m_notifier.entries(RecordingNotifier::Kind::AvisoModal);
    QVERIFY(!modal.isEmpty());
    QCOMPARE(modal.last().text, QStringLiteral("Corrigir prova novamente após alteração."));
}

void TestCatalogueUi::spaceTogglesMark()
{
    // A second row is seeded so that the count of rows with a='x' can show Space marked only the
    // row under the cursor.
    seed(QStringLiteral("Outra"), QStringLiteral("A"));
    const int id = seed(QStringLiteral("Prova"), QStringLiteral("A"));
    showAllOn(id);

    QTest::keyClick(catalogue()->grid(), Qt::Key_Space);
    QCOMPARE(column(QStringLiteral("a"), id), QStringLiteral("x"));
    // The grid shows the stored mark in its colour and keeps the cursor on the row.
    QCOMPARE(catalogue()->current()->id, id);
    // Column 3 of the current row must carry the background brush the model uses for a marked row.
    QCOMPARE(catalogue()
                 ->model()
                 ->index(catalogue()->grid()->currentIndex().row(), 3)
                 .data(Qt::BackgroundRole)
                 .value<QBrush>()
                 .color(),
             QColor(228, 215, 255));
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM wwwKelumprojeto WHERE a='x'")).toInt(), 1);

    // A second Space clears the mark: column a goes back to empty and current() no longer reports
    // it as marked.
    QTest::keyClick(catalogue()->grid(), Qt::Key_Space);
    QCOMPARE(column(QStringLiteral("a"), id), QString());
    QVERIFY(!catalogue()->current()->marked());
}

void TestCatalogueUi::f1TogglesActivation()
{
    const int id = seed(QStringLiteral("Prova"), QStringLiteral("A"));
    showAllOn(id);

    // F1 switches atv between "A" and "-", and the stored column and the model row change
    // together.
    QTest::keyClick(catalogue()->grid(), Qt::Key_F1);
    QCOMPARE(column(QStringLiteral("atv"), id), QStringLiteral("-"));
    QCOMPARE(catalogue()->current()->atv, QStringLiteral("-"));
    // Only one row exists, so row 0 is the seeded project. Its column 3 must switch to the
    // foreground colour used for an inactive row.
    QCOMPARE(catalogue()->model()->index(0, 3).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(255, 79, 79));

    QTest::keyClick(catalogue()->grid(), Qt::Key_F1);
    QCOMPARE(column(QStringLiteral("atv"), id), QStringLiteral("A"));
    QVERIFY(catalogue()->current()->active());
}

void TestCatalogueUi::deleteIsSwallowedInGrid()
{
    const int id = seed(QStringLiteral("Prova"), QStringLiteral("A"));
    showAllOn(id);
    // The counter is installed on the grid itself, so it only sees what the application-wide
    // conventions filter lets through.
    DeleteCounter counter;
    catalogue()->grid()->installEventFilter(&counter);

    // Both plain and Ctrl+Delete are tried. Neither may reach the grid, and the row must still be
    // in the table.
    QTest::keyClick(catalogue()->grid(), Qt::Key_Delete);
    QTest::keyClick(catalogue()->grid(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(counter.presses, 0);
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM wwwKelumprojeto")).toInt(), 1);

    // Maintenance lifts the protection, which shows the presses did reach the conventions.
    m_conventions.setDeletionAllowed(true);
    // With deletion allowed one press gets through, so the counter's zero above comes from the
    // conventions filter and not from a key that never arrived.
    QTest::keyClick(catalogue()->grid(), Qt::Key_Delete);
    // Restored at once because m_conventions is shared by every later test of the class.
    m_conventions.setDeletionAllowed(false);
    QCOMPARE(counter.presses, 1);
}

void TestCatalogueUi::openShowsLastProject_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Enter") << true;
    QTest::newRow("Abre") << false;
}

void TestCatalogueUi::openShowsLastProject()
{
    QFETCH(bool, byKey);
    seed(QStringLiteral("Antes"), QStringLiteral("A"));
    const int id = seed(QStringLiteral("Final"), QStringLiteral("A"));
    // The last-project panel is made to start hidden, so its visibility after the open below can
    // only come from opening a project.
    m_screen->offerLastProject(QString());
    QVERIFY(!m_screen->lastProjectPanel()->isVisible());
    showAllOn(id);

    // Both rows of the data table must end the same way: Return on the grid and the Abre button
    // are two routes to the same open.
    if (byKey)
        QTest::keyClick(catalogue()->grid(), Qt::Key_Return);
    else
        QTest::mouseClick(catalogue()->abreButton(), Qt::LeftButton);

    // Opening sets the open project to the row under the cursor, shows its proj in the label,
    // offers it as the last project and shows the actions panel.
    QVERIFY(m_screen->openProject());
    QCOMPARE(m_screen->openProject()->projr, QStringLiteral("Final_%1").arg(id));
    QCOMPARE(m_screen->projectLabel()->text(), QStringLiteral("Final"));
    QVERIFY(m_screen->lastProjectPanel()->isVisible());
    QCOMPARE(m_screen->lastProjectButton()->text(), QStringLiteral("Final"));
    QVERIFY(m_screen->actionsPanel()->isVisible());
}

void TestCatalogueUi::lastProjectButtonOpensIt()
{
    const int id = seed(QStringLiteral("Ultima"), QStringLiteral("A"));
    const QString section = Settings::client(kClient);
    // The last project is stored under the client's section as two keys, the name and the projr
    // reference. The button resolves the reference back to a catalogue row.
    m_settings->setText(section, QStringLiteral("Ultimoaberto"), QStringLiteral("Ultima"));
    m_settings->setText(section, QStringLiteral("UltimoabertoR"), QStringLiteral("Ultima_%1").arg(id));
    m_screen->offerLastProject(QStringLiteral("Ultima"));

    QTest::mouseClick(m_screen->lastProjectButton(), Qt::LeftButton);
    QVERIFY(m_screen->openProject());
    QCOMPARE(m_screen->openProject()->projr, QStringLiteral("Ultima_%1").arg(id));

    // Once the project is gone from the catalogue, the shortcut forgets it.
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM wwwKelumprojeto WHERE id=%1").arg(id)));
    // The stored reference no longer matches any row, so the click raises the "projeto não existe"
    // notice with the name instead of opening anything.
    QTest::mouseClick(m_screen->lastProjectButton(), Qt::LeftButton);
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("projeto não existe Ultima"));
    QVERIFY(!m_screen->lastProjectPanel()->isVisible());
    // Besides hiding the panel, the stale reference is removed from the settings file, so it is
    // not offered again.
    QVERIFY(m_settings->text(section, QStringLiteral("UltimoabertoR")).isEmpty());
}

void TestCatalogueUi::maintenanceWordRevealsYearFill()
{
    const int id = seed(QStringLiteral("SemAno"), QStringLiteral("A"));
    // ano is cleared and nfa is given a value, so the year-fill action has a row to fill from nfa.
    QVERIFY(
        m_db.run(QStringLiteral("UPDATE wwwKelumprojeto SET ano=NULL, nfa='2019-05-02 10:00:00' WHERE id=%1")
                     .arg(id)));
    // The year-fill and count buttons appear only after this exact word is typed into the focus
    // sink and confirmed with Return.
    catalogue()->setMaintenanceWord(QStringLiteral("palavra"));
    QTest::mouseClick(m_screen->projectsButton(), Qt::LeftButton);
    QVERIFY(catalogue()->yearFillButton()->isHidden());

    // A wrong word keeps the button hidden and still clears the sink, so the next attempt starts
    // from empty text.
    QTest::keyClicks(catalogue()->focusSink(), QStringLiteral("outra"));
    QTest::keyClick(catalogue()->focusSink(), Qt::Key_Return);
    QVERIFY(catalogue()->yearFillButton()->isHidden());
    QVERIFY(catalogue()->focusSink()->text().isEmpty());

    QTest::keyClicks(catalogue()->focusSink(), QStringLiteral("palavra"));
    QTest::keyClick(catalogue()->focusSink(), Qt::Key_Return);
    QVERIFY(catalogue()->yearFillButton()->isVisible());
    QVERIFY(catalogue()->countButton()->isVisible());

    // The fill writes the year of the stored nfa value into ano and reports completion.
    QTest::mouseClick(catalogue()->yearFillButton(), Qt::LeftButton);
    QCOMPARE(column(QStringLiteral("ano"), id), QStringLiteral("2019"));
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("pronto...ano colocado"));
}

void TestCatalogueUi::structurePanelRealigns()
{
    const int id = seed(QStringLiteral("Lote"), QStringLiteral("A"));
    const QString reference = QStringLiteral("Lote_%1").arg(id);
    // The batch table gets a column only for the first sheet, Lote_A. The panel should find that
    // one and report Lote_B missing.
    QVERIFY(m_db.run(QStringLiteral("CREATE TABLE %1_lote (id int, Lote_A varchar(5))").arg(reference)));
    CatalogueBatchCheck check(test::installationContext(*m_module, m_notifier));
    BatchStructurePanel panel(check, nullptr);
    // Two sheets give two panel lines, one per sheet, in the order given.
    const QList<BatchSheet> sheets{{1, 5}, {2, 8}};

    // abre() checks the batch table of reference against the sheets and lists one status line per
    // sheet.
    panel.abre(QStringLiteral("Lote"), reference, sheets);
    QVERIFY(panel.isVisible());
    QCOMPARE(panel.lines()->count(), 2);
    QVERIFY(panel.lines()->item(0)->text().endsWith(QStringLiteral("ok")));
    QCOMPARE(panel.lines()->item(1)->text(), QStringLiteral("não existe folha Lote_B"));

    // Realigning closes the panel and notifies completion. Reopening with the same sheets then
    // shows whether the missing column was created.
    QTest::mouseClick(panel.realignButton(), Qt::LeftButton);
    QVERIFY(!panel.isVisible());
    QCOMPARE(m_notifier.lastAviso().text, QStringLiteral("Realinhamento Realizado..."));
    // After realignment every line must end in "ok". A failure prints the offending line.
    panel.abre(QStringLiteral("Lote"), reference, sheets);
    for (int i = 0; i < panel.lines()->count(); ++i)
        QVERIFY2(panel.lines()->item(i)->text().endsWith(QStringLiteral("ok")),
                 qPrintable(panel.lines()->item(i)->text()));
}

QTEST_MAIN(TestCatalogueUi)
#include "tst_catalogueui.moc"
