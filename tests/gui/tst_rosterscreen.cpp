/*
 * Drives the roster screen with QtTest keyboard and mouse events against a scratch cad_cadastro
 * table, then checks both the widgets and the stored rows. init rebuilds the table with the same
 * five rows, a fresh settings file in a temporary folder and a new RosterScreen before every test,
 * and cleanup destroys that screen afterwards. The helpers read the shown names from the view's
 * MemTable, put the grid cursor on a row by name and field, and type text one character at a time.
 * Each test calls abre before touching the grid, count label or buttons.
 */
#include "core/config/Settings.h"
#include "core/data/DataModule.h"
#include "core/memtable/MemTable.h"
#include "core/notify/RecordingNotifier.h"
#include "core/roster/RosterView.h"
#include "gui/roster/RosterComboPanel.h"
#include "gui/roster/RosterGridModel.h"
#include "gui/roster/RosterScreen.h"
#include "gui/roster/RosterSqlBox.h"
#include "gui/roster/UnitsPanel.h"
#include "gui/widgets/StepButton.h"
#include "support/DatabaseTestCase.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace corvela;

// Each private slot is a test that QtTest runs in declaration order; a slot ending in _data
// supplies the rows for the slot of the same name, which runs once per row.
class TestRosterScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithOrWithoutProject_data();
    void opensWithOrWithoutProject();
    void spaceMarksUnlessLocked_data();
    void spaceMarksUnlessLocked();
    void rowsAreDrawnByTheirFlags();
    void typedApostropheIsStoredAsAccent();
    void activityFlipRecountsOnRefresh();
    void cellFilter_data();
    void cellFilter();
    void nameSearch_data();
    void nameSearch();
    void escapeClearsFilters();
    void combosFilterByChosenValues();
    void unitsTabListsMaintainer();
    void digitControlStaysWithinLimits_data();
    void digitControlStaysWithinLimits();
    void markedOnlyRefusesInactive();
    void sqlBoxKeepsRowsOnError();
    void backupThenRestoreThroughChooser();

private:
    // Every stored-data check goes through this and compares as text, so counts are compared as
    // strings such as "0".
    QString value(const QString& sql) const { return m_db.value(sql).toString(); }
    QStringList shownNames() const;
    // Puts the grid's cursor on the row of that name and the column of that field.
    void goTo(const QString& name, const QString& field);
    // Unlike plain typing, which only moves the cursor, pressing Return here applies the text as a
    // filter.
    void search(const QString& text);
    // Types the text one character at a time, accents included (QTest::keyClicks takes ASCII only).
    static void type(QWidget* widget, const QString& text);

    // m_notifier and m_module are references into m_db, so m_db must stay declared before them:
    // members are initialized in declaration order.
    test::DatabaseTestCase m_db;
    // Holds the ini file and the backup files; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<Settings> m_settings;
    // Declared after m_settings, so it is destroyed first; the screen is given a raw pointer to
    // the settings.
    std::unique_ptr<RosterScreen> m_screen;
};

void TestRosterScreen::initTestCase()
{
    CORVELA_START_DATABASE(m_db, ScratchConnected);
    // Checked once here because every init and the backup test write into this folder.
    QVERIFY(m_dir.isValid());
}

void TestRosterScreen::init()
{
    // Dropping and recreating before every test undoes whatever the previous test marked, edited,
    // deleted or restored.
    QVERIFY(m_db.run(QStringLiteral("DROP TABLE IF EXISTS cad_cadastro, unidades")));
    QVERIFY(
        m_db.run(QStringLiteral("CREATE TABLE cad_cadastro (a varchar(1), nome varchar(50), na varchar(10), "
                                "numero varchar(15), ngi varchar(15), fr varchar(4), gr varchar(3), "
                                "sl varchar(1), turma varchar(20), curso varchar(30), pasta varchar(30), "
                                "obs varchar(30), m varchar(1), orpg int, cpf varchar(15))")));
    // Worked seed: EVA alone has a='d' and is left out of every active view; gr '12' holds ANA,
    // BRUNO and EVA, gr '13' holds CARLA and DANIEL; BRUNO's m is 'r'; CARLA's a and m are NULL
    // and her name carries the ´ accent the search and apostrophe tests rely on.
    QVERIFY(m_db.run(QStringLiteral(
        "INSERT INTO cad_cadastro (a, nome, na, gr, sl, m) VALUES "
        "('', 'ANA SOUZA', '0000001', '12', 'A', ''), ('', 'BRUNO LIMA', '0000002', '12', 'B', 'r'), "
        "(NULL, 'CARLA D´ÁVILA', '0000003', '13', 'A', NULL), ('', 'DANIEL NUNES', '0000004', '13', 'B', "
        "''), "
        "('d', 'EVA ROCHA', '0000005', '12', 'A', '')")));
    const QString ini = m_dir.filePath(QStringLiteral("corvela.ini"));
    // Removing the ini keeps values such as NUdigitos1 written by an earlier digit test from
    // carrying over into this one.
    QFile::remove(ini);
    m_settings = std::make_unique<Settings>(ini);
    m_screen = std::make_unique<RosterScreen>(test::installationContext(
        *m_module, m_notifier, {.settings = m_settings.get(), .clientCode = QStringLiteral("77")}));
    // Both folders end in a slash, so the backup test's expected path is the folder followed
    // directly by "cadastro/".
    m_screen->setFolders(m_dir.path() + u'/', m_dir.path() + u'/');
    m_screen->resize(1200, 700);
    // Notices posted while building the screen are dropped, so hasAviso checks see only what the
    // test itself caused.
    m_notifier.clear();
}

void TestRosterScreen::cleanup()
{
    // Destroys the screen while the database and settings it uses still exist.
    m_screen.reset();
}

QStringList TestRosterScreen::shownNames() const
{
    // Reads the view's rows rather than the grid model; goTo uses the position in this list as the
    // model row, so both must keep the same order.
    const MemTable& rows = m_screen->view().rows();
    QStringList names;
    for (int row = 0; row < rows.rowCount(); ++row)
        names << rows.text(row, u"nome");
    return names;
}

void TestRosterScreen::goTo(const QString& name, const QString& field)
{
    const MemTable& rows = m_screen->view().rows();
    const int row = shownNames().indexOf(name);
    const int column = rows.fieldIndex(field);
    // On failure QVERIFY2 returns only from goTo, so the calling test carries on and is expected
    // to fail at a later check.
    QVERIFY2(row >= 0, qPrintable(name));
    QVERIFY(column >= 0);
    m_screen->grid()->setFocus();
    m_screen->grid()->setCurrentIndex(m_screen->model()->index(row, column));
}

void TestRosterScreen::type(QWidget* widget, const QString& text)
{
    // The widget receives each character only through the event text, with Qt::Key_unknown as the
    // key code, so handlers that look at the key code alone do not see it.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TestRosterScreen::search(const QString& text)
{
    m_screen->searchEdit()->clear();
    type(m_screen->searchEdit(), text);
    QTest::keyClick(m_screen->searchEdit(), Qt::Key_Return);
}

void TestRosterScreen::opensWithOrWithoutProject_data()
{
    QTest::addColumn<QString>("projectTable");
    QTest::addColumn<QString>("projectName");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("associatedNotice");

    // With a project table and name the screen shows "associado" and posts the associated-roster
    // notice; the empty pair below gives "avulso" and no notice.
    QTest::newRow("project") << "cad_cadastro"
                             << "Simulado 3"
                             << "associado" << true;
    QTest::newRow("no project") << ""
                                << ""
                                << "avulso" << false;
}

void TestRosterScreen::opensWithOrWithoutProject()
{
    QFETCH(QString, projectTable);
    QFETCH(QString, projectName);
    QFETCH(QString, link);
    QFETCH(bool, associatedNotice);

    // The project name label echoes whatever name abre received, empty included.
    m_screen->abre(projectTable, projectName);

    QCOMPARE(m_screen->linkLabel()->text(), link);
    QCOMPARE(m_screen->projectLabel()->text(), projectName);
    QCOMPARE(m_notifier.hasAviso(QStringLiteral("cadastro associado cadastro")), associatedNotice);
    QCOMPARE(m_screen->rosterLabel()->text(), QStringLiteral("cadastro"));
    QCOMPARE(m_screen->rosterCombo()->currentText(), QStringLiteral("cadastro"));
    // Four active students shown of five numbers in the table, by name.
    QCOMPARE(m_screen->countLabel()->text(), QStringLiteral("4 / 5"));
    QCOMPARE(shownNames(), (QStringList{"ANA SOUZA", "BRUNO LIMA", "CARLA D´ÁVILA", "DANIEL NUNES"}));
    QCOMPARE(m_screen->activityButton()->text(), QStringLiteral("ativos"));
    QCOMPARE(m_screen->orderButton()->text(), QStringLiteral("ordem nome"));
    // Disabled because no filter has been applied yet.
    QVERIFY(!m_screen->clearFilterButton()->isEnabled());
}

void TestRosterScreen::spaceMarksUnlessLocked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("afterOnce");
    QTest::addColumn<QString>("afterTwice");

    // Worked rows: ANA goes '' to X to ''; CARLA goes NULL to X to '', read as "" once NULL is
    // converted to text; BRUNO's 'r' survives both presses.
    QTest::newRow("unmarked") << "ANA SOUZA"
                              << "0000001"
                              << "X"
                              << "";
    QTest::newRow("no value yet") << "CARLA D´ÁVILA"
                                  << "0000003"
                                  << "X"
                                  << "";
    QTest::newRow("locked") << "BRUNO LIMA"
                            << "0000002"
                            << "r"
                            << "r";
}

void TestRosterScreen::spaceMarksUnlessLocked()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, afterOnce);
    QFETCH(QString, afterTwice);

    m_screen->abre({}, {});
    goTo(name, QStringLiteral("nome"));
    const QString mark = QStringLiteral("SELECT m FROM cad_cadastro WHERE na='%1'").arg(number);
    // Space toggles the mark of the cursor's row, and the value is read straight from the table,
    // so each press is written at once.
    QTest::keyClick(m_screen->grid(), Qt::Key_Space);
    QCOMPARE(value(mark), afterOnce);
    QTest::keyClick(m_screen->grid(), Qt::Key_Space);
    QCOMPARE(value(mark), afterTwice);
    // The other students are untouched.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE m='X'")), QStringLiteral("0"));
}

void TestRosterScreen::rowsAreDrawnByTheirFlags()
{
    m_screen->abre({}, {});
    goTo(QStringLiteral("ANA SOUZA"), QStringLiteral("nome"));
    QTest::keyClick(m_screen->grid(), Qt::Key_Space);
    // Rows 0 and 1 are ANA and BRUNO because the view is in name order; BRUNO's 'r' gives him no
    // background at all.
    const QModelIndex ana = m_screen->model()->index(0, 0);
    const QModelIndex bruno = m_screen->model()->index(1, 0);
    QCOMPARE(ana.data(Qt::BackgroundRole).value<QBrush>().color(), RosterGridModel::markedBackground());
    QVERIFY(!bruno.data(Qt::BackgroundRole).isValid());

    // The activity button switches the view to inactive rows, leaving only EVA, drawn in the
    // inactive text colour.
    QTest::mouseClick(m_screen->activityButton(), Qt::LeftButton);
    QCOMPARE(m_screen->activityButton()->text(), QStringLiteral("inativos"));
    QCOMPARE(shownNames(), QStringList{"EVA ROCHA"});
    QCOMPARE(m_screen->model()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
             RosterGridModel::inactiveText());

    // Editing draws every row plain.
    QTest::mouseClick(m_screen->modeButton(), Qt::LeftButton);
    QCOMPARE(m_screen->modeButton()->text(), QStringLiteral("Edita"));
    QVERIFY(!m_screen->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
}

void TestRosterScreen::typedApostropheIsStoredAsAccent()
{
    m_screen->abre({}, {});
    // Cells are editable only after this click puts the screen in edit mode.
    QTest::mouseClick(m_screen->modeButton(), Qt::LeftButton);
    goTo(QStringLiteral("DANIEL NUNES"), QStringLiteral("nome"));
    m_screen->grid()->edit(m_screen->grid()->currentIndex());
    // The delegate's editor is a QLineEdit created inside the grid's viewport, found there after
    // edit opens it.
    auto* editor = m_screen->grid()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("O'Neil"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the typed text through a queued call.
    QCoreApplication::processEvents();

    QCOMPARE(value(QStringLiteral("SELECT nome FROM cad_cadastro WHERE na='0000004'")),
             QStringLiteral("O´Neil"));
    // In the SQL literal the doubled quote stands for one plain apostrophe, so a count of zero
    // means none was stored in any row.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE nome LIKE '%''%'")),
             QStringLiteral("0"));
    QVERIFY(shownNames().contains(QStringLiteral("O´Neil")));
    // Renaming a student leaves both the shown and the total counts unchanged.
    QCOMPARE(m_screen->countLabel()->text(), QStringLiteral("4 / 5"));
}

void TestRosterScreen::activityFlipRecountsOnRefresh()
{
    m_screen->abre({}, {});
    goTo(QStringLiteral("ANA SOUZA"), QStringLiteral("nome"));
    // CTRL+D writes 'd' to the row at once, but the count drops from 4 to 3 only after the refresh
    // below.
    QTest::keyClick(m_screen->grid(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(value(QStringLiteral("SELECT a FROM cad_cadastro WHERE na='0000001'")), QStringLiteral("d"));
    QTest::mouseClick(m_screen->refreshButton(), Qt::LeftButton);
    QCOMPARE(m_screen->countLabel()->text(), QStringLiteral("3 / 5"));
    QVERIFY(!shownNames().contains(QStringLiteral("ANA SOUZA")));
}

void TestRosterScreen::cellFilter_data()
{
    // Each step is "search:<words>" (Enter in the name search) or "cell:<name>:<field>" (CTRL+F on
    // that student's cell).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("count");

    // CTRL+F on ANA's gr cell keeps rows with gr '12': ANA and BRUNO, since EVA also has '12' but
    // is inactive.
    QTest::newRow("grade") << QStringList{"cell:ANA SOUZA:gr"} << QStringList{"ANA SOUZA", "BRUNO LIMA"}
                           << "2 / 5";
    // A second CTRL+F on sl narrows the first: of the active '12' rows only ANA has 'A'.
    QTest::newRow("grade and class") << QStringList{"cell:ANA SOUZA:gr", "cell:ANA SOUZA:sl"}
                                     << QStringList{"ANA SOUZA"} << "1 / 5";
    // The search step brings CARLA back into the rows so goTo can find her after gr='12' hid her;
    // ending with CARLA and DANIEL shows her CTRL+F on gr '13' replaces the earlier filter.
    QTest::newRow("grade 12 then grade 13")
        << QStringList{"cell:ANA SOUZA:gr", "search:carla", "cell:CARLA D´ÁVILA:gr"}
        << QStringList{"CARLA D´ÁVILA", "DANIEL NUNES"} << "2 / 5";
}

void TestRosterScreen::cellFilter()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    QFETCH(QString, count);

    m_screen->abre({}, {});
    for (const QString& step : steps) {
        // Steps are split on every colon, so names and fields used here must contain none.
        const QStringList parts = step.split(u':');
        if (parts.at(0) == u"search") {
            search(parts.at(1));
            continue;
        }
        goTo(parts.at(1), parts.at(2));
        QTest::keyClick(m_screen->grid(), Qt::Key_F, Qt::ControlModifier);
    }
    QCOMPARE(shownNames(), shown);
    QCOMPARE(m_screen->countLabel()->text(), count);
    QVERIFY(m_screen->clearFilterButton()->isEnabled());
    // A filter that leaves rows must not post the no-records notice.
    QVERIFY(!m_notifier.hasAviso(QStringLiteral("filtro não retorna registros")));
}

void TestRosterScreen::nameSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("located");
    QTest::addColumn<QStringList>("filtered");

    // While typing, the cursor stays on the last row that still matched.
    QTest::newRow("apostrophe and accent") << "d'ávila"
                                           << "DANIEL NUNES" << QStringList{"CARLA D´ÁVILA"};
    QTest::newRow("start of name, any case") << "dan"
                                             << "DANIEL NUNES" << QStringList{"DANIEL NUNES"};
    // Words match in any order and anywhere in the name, as "souza ana" keeps ANA SOUZA.
    QTest::newRow("words anywhere") << "souza ana"
                                    << "BRUNO LIMA" << QStringList{"ANA SOUZA"};
    QTest::newRow("number") << "0000003"
                            << "CARLA D´ÁVILA" << QStringList{"CARLA D´ÁVILA"};
    // The search ignores the activity filter.
    QTest::newRow("inactive student") << "eva"
                                      << "BRUNO LIMA" << QStringList{"EVA ROCHA"};
}

void TestRosterScreen::nameSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, located);
    QFETCH(QStringList, filtered);

    m_screen->abre({}, {});
    // Starting on BRUNO means that when no typed prefix matches along the way, the cursor stays on
    // him.
    goTo(QStringLiteral("BRUNO LIMA"), QStringLiteral("nome"));
    type(m_screen->searchEdit(), typed);
    // QStringList::value returns an empty string for row -1, so a lost cursor fails the comparison
    // instead of crashing.
    QCOMPARE(shownNames().value(m_screen->grid()->currentIndex().row()), located);

    QTest::keyClick(m_screen->searchEdit(), Qt::Key_Return);
    QCOMPARE(shownNames(), filtered);
    // Worked count: one filtered row gives "1 / 5"; the total stays 5 whatever the filter.
    QCOMPARE(m_screen->countLabel()->text(), QString::number(filtered.size()) + QStringLiteral(" / 5"));
}

void TestRosterScreen::escapeClearsFilters()
{
    m_screen->abre({}, {});
    // The free filter edit takes an SQL condition as text; gr='13' keeps CARLA and DANIEL.
    QTest::keyClicks(m_screen->freeFilterEdit(), QStringLiteral("gr='13'"));
    QTest::keyClick(m_screen->freeFilterEdit(), Qt::Key_Return);
    QCOMPARE(shownNames(), (QStringList{"CARLA D´ÁVILA", "DANIEL NUNES"}));
    QVERIFY(m_screen->clearFilterButton()->isEnabled());

    // Escape empties the edit and drops the filter together, restoring "4 / 5" and disabling the
    // clear button.
    QTest::keyClick(m_screen->freeFilterEdit(), Qt::Key_Escape);
    QCOMPARE(m_screen->countLabel()->text(), QStringLiteral("4 / 5"));
    QVERIFY(m_screen->freeFilterEdit()->text().isEmpty());
    QVERIFY(!m_screen->clearFilterButton()->isEnabled());
}

void TestRosterScreen::combosFilterByChosenValues()
{
    m_screen->abre({}, {});
    RosterComboPanel* panel = m_screen->comboPanel();
    // The combos exist only after the load button fills them from the table.
    QTest::mouseClick(panel->loadButton(), Qt::LeftButton);
    QComboBox* grade = panel->combo(QStringLiteral("gr"));
    QComboBox* letter = panel->combo(QStringLiteral("sl"));
    QVERIFY(grade && letter);
    QCOMPARE(grade->count(), 3); // the empty choice, 12 and 13
    QVERIFY(m_notifier.hasAviso(QStringLiteral("Pronto. Combos de filtro carregados")));

    grade->setCurrentIndex(grade->findText(QStringLiteral("12")));
    letter->setCurrentIndex(letter->findText(QStringLiteral("A")));
    // setCurrentIndex does not emit activated, which QComboBox sends only on user choice, so the
    // signal is raised by hand to apply the choices.
    emit letter->activated(letter->currentIndex());
    // The caption joins each chosen field='value' pair with "and", in the order of the combos.
    QCOMPARE(panel->caption()->text(), QStringLiteral("gr='12' and sl='A'"));
    // EVA is in 12 A as well, but inactive.
    QCOMPARE(shownNames(), QStringList{"ANA SOUZA"});
}

void TestRosterScreen::unitsTabListsMaintainer()
{
    m_screen->abre({}, {});
    QCOMPARE(m_screen->tabs()->tabText(0), QStringLiteral("CADASTRO"));
    QCOMPARE(m_screen->tabs()->tabText(1), QStringLiteral("UNIDADES"));
    QTableWidget* units = m_screen->unitsPanel()->grid();
    // The units grid starts with a single row, code "0000", named "Mantenedora".
    QCOMPARE(units->rowCount(), 1);
    QCOMPARE(units->item(0, 0)->text(), QStringLiteral("0000"));
    QCOMPARE(units->item(0, 1)->text(), QStringLiteral("Mantenedora"));

    // Refreshing the units tab posts exactly one Attention cue and leaves the single row in place.
    QTest::mouseClick(m_screen->unitsPanel()->refreshButton(), Qt::LeftButton);
    const auto tones = m_notifier.entries(RecordingNotifier::Kind::Cue);
    QCOMPARE(tones.size(), 1);
    QCOMPARE(tones.first().cue, Notice::Attention);
    QCOMPARE(units->rowCount(), 1);
}

void TestRosterScreen::digitControlStaysWithinLimits_data()
{
    QTest::addColumn<QList<Qt::MouseButton>>("clicks");
    QTest::addColumn<int>("digits");

    // Worked rows from the starting 7: one left click gives 8; two give 8 again; four right clicks
    // give 6, 5, 4, 4; right, right, left gives 6, 5, 6.
    QTest::newRow("one up") << QList<Qt::MouseButton>{Qt::LeftButton} << 8;
    QTest::newRow("not above 8") << QList<Qt::MouseButton>{Qt::LeftButton, Qt::LeftButton} << 8;
    QTest::newRow("not below 4") << QList<Qt::MouseButton>(4, Qt::RightButton) << 4;
    QTest::newRow("down and up") << QList<Qt::MouseButton>{Qt::RightButton, Qt::RightButton, Qt::LeftButton}
                                 << 6;
}

void TestRosterScreen::digitControlStaysWithinLimits()
{
    QFETCH(QList<Qt::MouseButton>, clicks);
    QFETCH(int, digits);

    m_screen->abre({}, {});
    // The longest active number has seven digits.
    QCOMPARE(m_screen->digitButton()->text(), QStringLiteral("7 digitos"));
    // Counts every digitsChanged emission from here on, each carrying the new digit count as its
    // first argument.
    QSignalSpy changed(m_screen.get(), &RosterScreen::digitsChanged);
    for (Qt::MouseButton click : clicks)
        QTest::mouseClick(m_screen->digitButton(), click);
    QCOMPARE(m_screen->digitButton()->text(), QString::number(digits) + QStringLiteral(" digitos"));
    // The choice is also saved to the settings under NUdigitos1.
    QCOMPARE(m_settings->number(Settings::config(), QStringLiteral("NUdigitos1")), digits);
    // One signal per click even when the value is held at a limit: two left clicks from 7 emit
    // twice.
    QCOMPARE(changed.size(), clicks.size());
    QCOMPARE(changed.last().at(0).toInt(), digits);
}

void TestRosterScreen::markedOnlyRefusesInactive()
{
    m_screen->abre({}, {});
    goTo(QStringLiteral("CARLA D´ÁVILA"), QStringLiteral("nome"));
    QTest::keyClick(m_screen->grid(), Qt::Key_Space);
    // With the switch on, the rows narrow to the marked ones, here CARLA alone.
    QTest::mouseClick(m_screen->markedSwitch(), Qt::LeftButton);
    QVERIFY(m_screen->markedSwitch()->isChecked());
    QCOMPARE(shownNames(), QStringList{"CARLA D´ÁVILA"});

    // While the marked switch is on, switching activity is refused with a notice, and the button
    // text and rows stay as they were.
    QTest::mouseClick(m_screen->activityButton(), Qt::LeftButton);
    QVERIFY(m_notifier.hasAviso(QStringLiteral("desligue marcados")));
    QCOMPARE(m_screen->activityButton()->text(), QStringLiteral("ativos"));
    QCOMPARE(shownNames(), QStringList{"CARLA D´ÁVILA"});

    // Unmarking turns the switch off and clears every X, but leaves BRUNO's 'r' and brings the
    // count back to "4 / 5".
    QTest::mouseClick(m_screen->unmarkButton(), Qt::LeftButton);
    QVERIFY(!m_screen->markedSwitch()->isChecked());
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM cad_cadastro WHERE m='X'")), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT m FROM cad_cadastro WHERE na='0000002'")), QStringLiteral("r"));
    QCOMPARE(m_screen->countLabel()->text(), QStringLiteral("4 / 5"));
}

void TestRosterScreen::sqlBoxKeepsRowsOnError()
{
    m_screen->abre({}, {});
    QLineEdit* query = m_screen->sqlBox()->queryEdit();
    // A query typed in the SQL box replaces the grid rows with its result, here in na order.
    QTest::keyClicks(query, QStringLiteral("select * from cad_cadastro where gr='13' order by na"));
    QTest::keyClick(query, Qt::Key_Return);
    QCOMPARE(shownNames(), (QStringList{"CARLA D´ÁVILA", "DANIEL NUNES"}));

    query->clear();
    // A query on a table that does not exist posts the error notice and keeps the rows from the
    // last good query.
    QTest::keyClicks(query, QStringLiteral("select * from cad_nada"));
    QTest::keyClick(query, Qt::Key_Return);
    QVERIFY(m_notifier.hasAviso(QStringLiteral("sql erro")));
    QCOMPARE(shownNames(), (QStringList{"CARLA D´ÁVILA", "DANIEL NUNES"}));

    QLineEdit* command = m_screen->sqlBox()->commandEdit();
    // After the command runs, the rows are re-read with the earlier query, so ANA, now in gr '13',
    // joins the list in na order.
    QTest::keyClicks(command, QStringLiteral("update cad_cadastro set gr='13' where na='0000001'"));
    QTest::keyClick(command, Qt::Key_Return);
    QCOMPARE(shownNames(), (QStringList{"ANA SOUZA", "CARLA D´ÁVILA", "DANIEL NUNES"}));
}

void TestRosterScreen::backupThenRestoreThroughChooser()
{
    // The chooser records each action and the path it was offered, and always returns the same
    // file, so the save and the open below share it.
    QList<RosterScreen::FileAction> actions;
    QString asked;
    m_screen->setFileChooser(
        [&](RosterScreen::FileAction action, const QString& folder, const QString& name) {
            actions << action;
            asked = folder + name;
            return m_dir.filePath(QStringLiteral("cadastro/kept.cada"));
        });
    m_screen->abre({}, {});
    QTest::mouseClick(m_screen->backupButton(), Qt::LeftButton);
    // The offered path is the backup folder, "cadastro/", the table name, "_", today's date as
    // yyyyMMdd and ".cada".
    QCOMPARE(asked, m_dir.filePath(QStringLiteral("cadastro/cad_cadastro_")) +
                        QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".cada"));
    // The backup is written to the path the chooser returned, not the one it was offered.
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("cadastro/kept.cada"))));

    // Deleting two rows before restoring gives the restore something to bring back.
    QVERIFY(m_db.run(QStringLiteral("DELETE FROM cad_cadastro WHERE na IN ('0000001', '0000002')")));
    // The two scripted true answers reply to the restore's confirmation questions; the check after
    // the click fails if any further question was asked.
    m_notifier.scriptAnswers({true, true});
    QTest::mouseClick(m_screen->restoreButton(), Qt::LeftButton);
    QCOMPARE(m_notifier.unexpectedQuestions(), 0);
    // The chooser is called once for each button, save first and then open.
    QCOMPARE(actions, (QList<RosterScreen::FileAction>{RosterScreen::FileAction::SaveBackup,
                                                       RosterScreen::FileAction::OpenBackup}));
    // The backup held the four active students the screen showed.
    QCOMPARE(m_screen->countLabel()->text(), QStringLiteral("4 / 4"));
    QCOMPARE(shownNames(), (QStringList{"ANA SOUZA", "BRUNO LIMA", "CARLA D´ÁVILA", "DANIEL NUNES"}));
}

// QTEST_MAIN builds the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestRosterScreen)
#include "tst_rosterscreen.moc"
