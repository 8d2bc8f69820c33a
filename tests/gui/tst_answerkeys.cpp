/*
 * Tests that drive an AnswerKeyScreen over a freshly built two-sheet project in a scratch
 * database. They check that typed keys, text box edits, clicks and arrows, sheet switching,
 * closing and booklet edits reach the screen's widgets, the SheetSet and, after saving, the stored
 * project. init builds a new project with a new id, opens its sheets, points the shared
 * SheetCursor at them and shows a screen; cleanup tears these down in reverse order. Saved results
 * are checked by reopening the sheets through openSheets and by querying the project row directly.
 */
#include "core/data/DataModule.h"
#include "core/notify/RecordingNotifier.h"
#include "core/project/SheetSet.h"
#include "core/project/SheetTable.h"
#include "gui/project/AnswerKeyScreen.h"
#include "gui/project/BookletGrid.h"
#include "gui/project/KeyGridWidget.h"
#include "gui/project/SheetCursor.h"
#include "gui/project/SheetLetterButtons.h"
#include "gui/project/SheetStepButton.h"
#include "support/DatabaseTestCase.h"
#include "support/SmallProject.h"
#include "support/TestContext.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::project;

namespace {

const QByteArray projectKey = QByteArrayLiteral("chave dos projetos");
const QString projectName = QStringLiteral("Prova");

} // namespace

class TestAnswerKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typing_data();
    void typing();
    void sheetsKeepTheirKeys();
    void stepButtons_data();
    void stepButtons();
    void textBox();
    void clicksAndArrows();
    void closing_data();
    void closing();
    void booklets();

private:
    // With m_id 3 this gives "Prova_3", the same reference that openSheets passes to abreFolhas
    // and that storedPoints and the booklet query filter on, so each case only touches the project
    // its own init built.
    QString reference() const { return projectName + u'_' + QString::number(m_id); }
    std::unique_ptr<SheetSet> openSheets();
    int storedPoints() const;
    void type(const QString& keys);

    test::DatabaseTestCase m_db;
    // Raised in init before each build and never reset, so every case gets its own project in the
    // shared catalogue.
    int m_id = 0;
    // These references are bound to members of m_db, so m_db has to be declared above them:
    // members are initialised in declaration order.
    RecordingNotifier& m_notifier = m_db.notifier();
    const std::unique_ptr<data::DataModule>& m_module = m_db.module();
    std::unique_ptr<SheetSet> m_sheets;
    // Outlives every screen; cleanup detaches it from the sheets before they are freed.
    SheetCursor m_cursor;
    std::unique_ptr<AnswerKeyScreen> m_screen;
};

void TestAnswerKeys::initTestCase()
{
    // With no database, initTestCase returns without starting m_db, and the started() check in
    // init then sees that for every case.
    if (!test::DatabaseTestCase::available())
        return;
    CORVELA_START_DATABASE(m_db, Scratch);
    QVERIFY(m_db.createCatalogue());
}

// Every case works on a fresh two-sheet project shown in a fresh screen.
void TestAnswerKeys::init()
{
    CORVELA_REQUIRE_DATABASE(m_db.started());
    m_notifier.clear();
    QVERIFY(m_db.connectModule());

    ++m_id;
    const Status built = test::SmallProject(projectName, m_id).sheets(2).build(m_db);
    QVERIFY2(built, qPrintable(built.error()));
    m_sheets = openSheets();
    QVERIFY(m_sheets);
    m_cursor.setSheets(m_sheets.get());
    // Built after setSheets so the screen opens on the project's sheets from the start.
    m_screen = std::make_unique<AnswerKeyScreen>(m_cursor, m_notifier, nullptr);
    m_screen->resize(640, 560);
    m_screen->show();
    // Waits for the window to be exposed so that the simulated key and mouse events reach its
    // widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

void TestAnswerKeys::cleanup()
{
    // The screen goes first because it works through the cursor, and the cursor is detached before
    // the SheetSet it points at is destroyed.
    m_screen.reset();
    m_cursor.setSheets(nullptr);
    m_sheets.reset();
    m_db.disconnectModule();
}

// Returns a separate SheetSet, or nullptr when abreFolhas fails; a reopened set reflects what was
// saved, not the in-memory state of m_sheets.
std::unique_ptr<SheetSet> TestAnswerKeys::openSheets()
{
    auto sheets = std::make_unique<SheetSet>(
        test::installationContext(*m_module, m_notifier, {.projectKey = projectKey}));
    if (!sheets->abreFolhas(projectName, reference()))
        return nullptr;
    return sheets;
}

// Reads pontos from the project row; the tests expect it to equal the total key length over all
// sheets, for example 2 + 3 = 5 in sheetsKeepTheirKeys.
int TestAnswerKeys::storedPoints() const
{
    return m_db
        .value(QStringLiteral("select pontos from wwwKelumprojeto where projr = '%1'").arg(reference()))
        .toInt();
}

void TestAnswerKeys::type(const QString& keys)
{
    // Keys go to the grid widget, so they pass through its key handling rather than the text box.
    QTest::keyClicks(m_screen->grid(), keys);
}

void TestAnswerKeys::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("edited");
    // Tracing "130ef": 1→A, 3→C, 0→blank, e→E, and f is not taken, giving "AC E" and "qta 4".
    QTest::newRow("digits, zero as blank, lower case, f ignored") << "130ef"
                                                                  << "AC E" << true;
    QTest::newRow("every letter both ways") << "abcde12345ABCDE"
                                            << "ABCDEABCDEABCDE" << true;
    QTest::newRow("annulled and equal marks") << "+*="
                                              << "+*=" << true;
    QTest::newRow("backspace and blank leave gaps") << "ab\bc d"
                                                    << "AB C D" << true;
    // The zeros and spaces after the A are not counted, so the key is "A" and the label reads "qta
    // 1".
    QTest::newRow("trailing blanks are not questions") << "a00  "
                                                       << "A" << true;
    QTest::newRow("nothing taken") << "fxz9!"
                                   << "" << false;
    // The first 120 a's fill questions 1 to 120; the b then lands on question 1, giving B followed
    // by 119 A's.
    QTest::newRow("past question 120 back to 1")
        << QString(120, u'a') + u'b' << u'B' + QString(119, u'A') << true;
}

void TestAnswerKeys::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(bool, edited);
    // A fresh screen starts with nothing to save.
    QVERIFY(!m_screen->gravaButton()->isEnabled());
    type(keys);

    QCOMPARE(m_screen->keyBox()->text(), expected);
    QCOMPARE(m_screen->countLabel()->text(), QStringLiteral("qta %1").arg(expected.size()));
    // Question index q is shown at row q / 10 and column q % 10 + 1; for example, q = 23 is row 2,
    // column 4.
    for (int q = 0; q < expected.size(); ++q)
        QCOMPARE(m_screen->keyGrid().cell(q / 10, q % 10 + 1), expected.at(q));
    // Only a taken key counts as an edit.
    QCOMPARE(m_screen->gravaButton()->isEnabled(), edited);
    if (!edited)
        return;

    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    // Saving posts this aviso and disables the button again.
    QVERIFY(m_notifier.hasAviso(QStringLiteral("Gabaritos. Ok.,")));
    QVERIFY(!m_screen->gravaButton()->isEnabled());
    // Reopening checks the key, the question count and the project's points as stored, not as held
    // by m_sheets.
    const std::unique_ptr<SheetSet> reopened = openSheets();
    QVERIFY(reopened);
    QCOMPARE(storedKey(reopened->key(1)), expected);
    QCOMPARE(reopened->questionCount(1), int(expected.size()));
    QCOMPARE(storedPoints(), int(expected.size()));
}

void TestAnswerKeys::sheetsKeepTheirKeys()
{
    // Letter buttons are numbered from 1, and the first is labelled A.
    QCOMPARE(m_screen->letterButtons()->sheetCount(), 2);
    QCOMPARE(m_screen->letterButtons()->button(1)->text(), QStringLiteral("A"));
    type(QStringLiteral("12"));

    // Switching to sheet 2 moves the SheetSet's current sheet and shows an empty key for it.
    QTest::mouseClick(m_screen->letterButtons()->button(2), Qt::LeftButton);
    QCOMPARE(m_sheets->currentSheet(), 2);
    QCOMPARE(m_screen->sheetLabel()->text(), QStringLiteral("Prova_B"));
    QCOMPARE(m_screen->keyBox()->text(), QString());
    QCOMPARE(m_screen->keyGrid().cell(0, 1), QChar(u' '));
    // The sheet left behind still has to be saved.
    QVERIFY(m_screen->gravaButton()->isEnabled());
    // On sheet 2 these digits become "CCC".
    type(QStringLiteral("333"));

    // Going back restores sheet 1's "AB", and only its letter button stays checked.
    QTest::mouseClick(m_screen->letterButtons()->button(1), Qt::LeftButton);
    QCOMPARE(m_screen->keyBox()->text(), QStringLiteral("AB"));
    QVERIFY(m_screen->letterButtons()->button(1)->isChecked());
    QVERIFY(!m_screen->letterButtons()->button(2)->isChecked());

    // One save writes both sheets: "AB" plus "CCC" gives 5 points.
    QTest::mouseClick(m_screen->gravaButton(), Qt::LeftButton);
    const std::unique_ptr<SheetSet> reopened = openSheets();
    QVERIFY(reopened);
    QCOMPARE(storedKey(reopened->key(1)), QStringLiteral("AB"));
    QCOMPARE(storedKey(reopened->key(2)), QStringLiteral("CCC"));
    QCOMPARE(storedPoints(), 5);
}

void TestAnswerKeys::stepButtons_data()
{
    QTest::addColumn<QList<Qt::MouseButton>>("clicks");
    QTest::addColumn<int>("expected");
    // With two sheets, left steps forward and wraps from 2 back to 1; right steps back but never
    // goes below the first sheet.
    QTest::newRow("left moves on") << QList<Qt::MouseButton>{Qt::LeftButton} << 2;
    QTest::newRow("past the last wraps to the first")
        << QList<Qt::MouseButton>{Qt::LeftButton, Qt::LeftButton} << 1;
    QTest::newRow("right from the first stays on the first") << QList<Qt::MouseButton>{Qt::RightButton} << 1;
    QTest::newRow("right goes back") << QList<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton} << 1;
}

// Two letter buttons of different screens and the key editor all show the sheet either one chose.
void TestAnswerKeys::stepButtons()
{
    QFETCH(QList<Qt::MouseButton>, clicks);
    QFETCH(int, expected);
    // The step buttons live under a separate parent, not inside m_screen, yet they share m_cursor;
    // they are destroyed with it at the end of the case.
    QWidget other;
    auto* first = new SheetStepButton(m_cursor, &other);
    auto* second = new SheetStepButton(m_cursor, &other);
    QCOMPARE(first->text(), QStringLiteral("A"));

    for (Qt::MouseButton button : clicks)
        QTest::mouseClick(first, button);

    // For example, expected 2 gives 'A' + 1 = 'B'.
    const QString letter(QChar(u'A' + expected - 1));
    QCOMPARE(m_sheets->currentSheet(), expected);
    QCOMPARE(first->text(), letter);
    QCOMPARE(second->text(), letter);
    QCOMPARE(m_screen->sheetLabel()->text(), projectName + u'_' + letter);
    QVERIFY(m_screen->letterButtons()->button(expected)->isChecked());

    // An inert button ignores the click, so the current sheet does not change.
    second->setInert(true);
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(m_sheets->currentSheet(), expected);
}

void TestAnswerKeys::textBox()
{
    // Eight E's are typed first so that replacing the key from the box has to clear the old
    // answers past the new ones.
    type(QStringLiteral("eeeeeeee"));
    QLineEdit* box = m_screen->keyBox();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("  AB+*E "));
    QTest::keyClick(box, Qt::Key_Return);

    QCOMPARE(box->text(), QStringLiteral("AB+*E"));
    QCOMPARE(m_screen->countLabel()->text(), QStringLiteral("qta 5"));
    // Column 6 shows a blank where an E stood: the box's Return replaced the whole key, trimmed to
    // "AB+*E". The key is already in the SheetSet, but saving is still pending.
    const QString shown = QStringLiteral("AB+*E ");
    for (int column = 1; column <= shown.size(); ++column)
        QCOMPARE(m_screen->keyGrid().cell(0, column), shown.at(column - 1));
    QCOMPARE(storedKey(m_sheets->key(1)), QStringLiteral("AB+*E"));
    QVERIFY(m_screen->gravaButton()->isEnabled());
}

void TestAnswerKeys::clicksAndArrows()
{
    KeyGridWidget* grid = m_screen->grid();
    // Row 2, column 4 is question 2 * 10 + 4 = 24.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(2, 4).center());
    QCOMPARE(m_screen->questionLabel()->text(), QStringLiteral("questão 24"));
    type(QStringLiteral("e"));
    // Taking a key moves the cursor on by one question.
    QCOMPARE(m_screen->questionLabel()->text(), QStringLiteral("questão 25"));

    // Left from 25 goes to 24, and Up from 24 goes to 14, where the b lands at key index 13.
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(m_screen->keyGrid().cursor(), 14);
    type(QStringLiteral("b"));
    // Row 11, column 10 is question 120; Down and Right from there leave the cursor at 120.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(11, 10).center());
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(m_screen->keyGrid().cursor(), 120);

    const QString key = m_sheets->key(1);
    QCOMPARE(key.at(13), QChar(u'B'));
    QCOMPARE(key.at(23), QChar(u'E'));
    // The E at question 24 is the last answer, so the stored key is 24 long.
    QCOMPARE(storedKey(key).size(), 24);
}

void TestAnswerKeys::closing_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved on yes") << true;
    QTest::newRow("dropped on no") << false;
}

void TestAnswerKeys::closing()
{
    QFETCH(bool, save);
    type(QStringLiteral("ab"));
    // Queues the reply to the single question that fecha asks.
    m_notifier.scriptAnswers({save});
    m_screen->fecha();

    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Pergunta).size(), 1);
    QCOMPARE(m_notifier.entries(RecordingNotifier::Kind::Pergunta).first().text,
             QStringLiteral("salvar Gabaritos?"));
    // The screen hides whichever answer is given; only what is stored differs.
    QVERIFY(m_screen->isHidden());
    const std::unique_ptr<SheetSet> reopened = openSheets();
    QVERIFY(reopened);
    QCOMPARE(storedKey(reopened->key(1)), save ? QStringLiteral("AB") : QString());
    QCOMPARE(storedPoints(), save ? 2 : 0);
}

void TestAnswerKeys::booklets()
{
    // The booklet table stays disabled until booklets are switched on.
    type(QStringLiteral("abc"));
    BookletGrid* booklets = m_screen->booklets();
    QTableWidget* table = booklets->table();
    QVERIFY(!table->isEnabled());

    // Answering no to the confirmation leaves the switch off.
    m_notifier.scriptAnswers({false});
    booklets->bookletSwitch()->click();
    QVERIFY(!booklets->bookletSwitch()->isChecked());
    QVERIFY(!table->isEnabled());

    m_notifier.scriptAnswers({true});
    booklets->bookletSwitch()->click();
    QVERIFY(booklets->bookletSwitch()->isChecked());
    // Answering yes stores fok as "S" and enables a table of 3 rows, with nothing to save yet.
    QCOMPARE(m_db.value(QStringLiteral("select fok from wwwKelumprojeto where projr = '%1'").arg(reference()))
                 .toString(),
             QStringLiteral("S"));
    QVERIFY(table->isEnabled());
    QCOMPARE(table->rowCount(), 3);
    QVERIFY(!booklets->saveButton()->isEnabled());

    const MemTable& shown = m_sheets->booklet();
    // These field indexes are used directly as table columns, so the widget's columns follow the
    // MemTable's field order.
    const int t2 = shown.fieldIndex(u"t2");
    const int g2 = shown.fieldIndex(u"g2");
    const int t3 = shown.fieldIndex(u"t3");
    const int g3 = shown.fieldIndex(u"g3");
    m_notifier.scriptAnswers({true});
    // The copy runs after a yes reply; it fills row 1's t2 with "2" and row 2's g2 with "C" and
    // leaves unsaved edits.
    QTest::mouseClick(booklets->copyButton(), Qt::LeftButton);
    QCOMPARE(table->item(1, t2)->text(), QStringLiteral("2"));
    QCOMPARE(table->item(2, g2)->text(), QStringLiteral("C"));
    QVERIFY(booklets->saveButton()->isEnabled());
    QTest::mouseClick(booklets->saveButton(), Qt::LeftButton);
    QVERIFY(!booklets->saveButton()->isEnabled());

    // Only characters a booklet holds count as an edit; a position that is not a number is dropped.
    table->item(0, t3)->setText(QStringLiteral("x"));
    // The non-number is cleared at once, so there is still nothing to save.
    QCOMPARE(table->item(0, t3)->text(), QString());
    QVERIFY(!booklets->saveButton()->isEnabled());
    table->item(0, t3)->setText(QStringLiteral("3"));
    QVERIFY(booklets->saveButton()->isEnabled());
    table->item(0, g3)->setText(QStringLiteral("E"));
    QTest::mouseClick(booklets->saveButton(), Qt::LeftButton);

    // Reopening shows that the switch, the copied values and the later hand edits were all stored.
    const std::unique_ptr<SheetSet> reopened = openSheets();
    QVERIFY(reopened);
    QVERIFY(reopened->bookletsOn());
    const MemTable& stored = reopened->booklet();
    QCOMPARE(stored.rowCount(), 3);
    QCOMPARE(stored.integer(0, u"t3"), 3);
    QCOMPARE(stored.text(0, u"g3"), QStringLiteral("E"));
    QCOMPARE(stored.integer(1, u"t2"), 2);
    QCOMPARE(stored.text(2, u"g2"), QStringLiteral("C"));
}

QTEST_MAIN(TestAnswerKeys)
#include "tst_answerkeys.moc"
