/*
 * Tests of the application-wide input rules and window helpers, each exercised on bare widgets
 * with no database. One InputConventions filter is installed on qApp for the whole class. It turns
 * mouse-wheel turns into single-row moves and swallows Delete in widgets flagged protectDelete
 * unless deletion is switched on. Other tests check that SingleInstance refuses a second holder of
 * the same lock file, and that FloatingPanels moves panels into separate windows and back.
 */
#include "core/startup/SingleInstance.h"
#include "gui/main/FloatingPanels.h"
#include "gui/main/InputConventions.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace corvela;

namespace {

// Sends one vertical wheel step straight to target. The event goes through the application filter
// exactly like a real wheel turn.
void turnWheel(QWidget* target, int delta)
{
    const QPointF at(5, 5);
    // Only the angle delta is set. The pixel delta stays empty and there are no buttons, modifiers
    // or scroll phase.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

class TestConventions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wheelMovesRowByRow_data();
    void wheelMovesRowByRow();
    void deleteIsSwallowedInProtectedGrids_data();
    void deleteIsSwallowedInProtectedGrids();
    void secondInstanceIsRefused();
    void modalPanelDimsTheMainWindow();
    void freePanelsHaveOneWindowPerSlot();

private:
    InputConventions m_conventions;
};

void TestConventions::initTestCase()
{
    qApp->installEventFilter(&m_conventions);
}

void TestConventions::wheelMovesRowByRow_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("row");
    // Starting from row 5: +120 (forward) moves up one row to 4, and -120 moves down to 6.
    QTest::newRow("forward turn is Up") << 120 << 4;
    QTest::newRow("backward turn is Down") << -120 << 6;
}

void TestConventions::wheelMovesRowByRow()
{
    QFETCH(int, delta);
    QFETCH(int, row);
    QListWidget grid;
    // Twenty rows leave room to move both ways from row 5.
    for (int i = 0; i < 20; ++i)
        grid.addItem(QString::number(i));
    grid.show();
    grid.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    // The current row is set after the window is active, so the wheel moves from a known row.
    grid.setCurrentRow(5);
    turnWheel(grid.viewport(), delta);
    QCOMPARE(grid.currentRow(), row);
}

void TestConventions::deleteIsSwallowedInProtectedGrids_data()
{
    QTest::addColumn<bool>("protect");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("reaches");
    // Delete reaches the widget unless it is flagged protectDelete. A flagged widget receives it
    // only while deletion is allowed.
    QTest::newRow("unprotected") << false << false << true;
    QTest::newRow("protected") << true << false << false;
    QTest::newRow("protected, deletion switched on") << true << true << true;
}

void TestConventions::deleteIsSwallowedInProtectedGrids()
{
    QFETCH(bool, protect);
    QFETCH(bool, allowed);
    QFETCH(bool, reaches);

    // A bare widget that counts Delete presses shows the filter works on the protectDelete
    // property alone, with no grid class needed.
    class KeyCounter : public QWidget
    {
    public:
        int deletes = 0;

    protected:
        // Adds 1 for each Delete reaching the widget and 0 for any other key.
        void keyPressEvent(QKeyEvent* e) override { deletes += e->key() == Qt::Key_Delete; }
    } grid;
    // The flag is a dynamic property the conventions filter reads on the widget the key is sent
    // to.
    grid.setProperty("protectDelete", protect);
    m_conventions.setDeletionAllowed(allowed);
    QTest::keyClick(&grid, Qt::Key_Delete);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    // Reset before the comparison so a failing row still leaves m_conventions off for later tests.
    m_conventions.setDeletionAllowed(false);
    // Both the plain and the Ctrl press count, so a passing row gives 2 and a blocked one gives 0.
    QCOMPARE(grid.deletes, reaches ? 2 : 0);
}

void TestConventions::secondInstanceIsRefused()
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("Corvela.lock"));
    {
        // While first is alive it holds the lock, so a second SingleInstance on the same path is
        // refused.
        const SingleInstance first(lock);
        QVERIFY(first.acquired());
        const SingleInstance second(lock);
        QVERIFY(!second.acquired());
    }
    // Leaving the block destroys both objects. That releases the lock, so a new instance acquires
    // it again.
    QVERIFY(SingleInstance(lock).acquired());
}

void TestConventions::modalPanelDimsTheMainWindow()
{
    QWidget main;
    main.resize(1024, 700);
    main.show();
    auto* panel = new QWidget(&main);
    panel->resize(300, 200);
    FloatingPanels floating(&main);
    // A modal launch moves the panel into its own modal window of the panel's size and dims the
    // main window to an opacity of 180/255.
    floating.lancaGer(true, panel);
    QCOMPARE(main.windowOpacity(), 180.0 / 255.0);
    QVERIFY(panel->window() != &main);
    QCOMPARE(panel->window()->size(), QSize(300, 200));
    QVERIFY(panel->window()->isModal());
    // Launching with false undoes both: full opacity again, and the panel back inside main.
    floating.lancaGer(false, panel);
    QCOMPARE(main.windowOpacity(), 1.0);
    QCOMPARE(panel->window(), &main);
}

void TestConventions::freePanelsHaveOneWindowPerSlot()
{
    QWidget main;
    main.show();
    auto* a = new QWidget(&main);
    a->resize(100, 50);
    auto* b = new QWidget(&main);
    b->resize(120, 60);
    FloatingPanels floating(&main);
    // Each slot gets its own non-modal window, so two free panels can be open at once.
    floating.lancaLivre(true, 0, a);
    floating.lancaLivre(true, 1, b);
    QVERIFY(floating.floatingWindow(0) && floating.floatingWindow(1));
    QVERIFY(floating.floatingWindow(0) != floating.floatingWindow(1));
    QVERIFY(!floating.floatingWindow(0)->isModal());
    // A QPointer is used because the window is deleted later, not at once. The pointer becomes
    // null when that happens.
    QPointer<QWidget> first = floating.floatingWindow(0);
    floating.lancaLivre(false, 0, a);
    QVERIFY(!floating.floatingWindow(0));
    // QTRY_VERIFY keeps processing events until the deferred deletion has run and the pointer is
    // null.
    QTRY_VERIFY(!first);
    // The panel is handed back to main before its window goes and is left hidden.
    QVERIFY(a->window() == &main && !a->isVisibleTo(&main));
}

QTEST_MAIN(TestConventions)
#include "tst_conventions.moc"
