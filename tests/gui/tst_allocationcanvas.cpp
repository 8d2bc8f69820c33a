/*
 * Tests AllocationCanvas, the widget that shows one sheet's questions as a grid of cells and
 * writes the chosen sector paint into an allocation MemTable. Each case starts in init from a
 * fresh 25-question table, with every question white and on sheet B, and a 500 x 360 canvas shown
 * on screen. Strokes go through drag: press on the first question's cell centre, move over the
 * rest, release on the last. Results are read back three ways: from the table's fields, from the
 * count of changed and hovered signals, and from pixels of a grabbed image sampled by insideCell.
 */
#include "core/common/WinColour.h"
#include "core/memtable/MemTable.h"
#include "core/rules/AllocationPaint.h"
#include "core/rules/RuleFields.h"
#include "gui/rules/AllocationCanvas.h"

#include <QSignalSpy>
#include <QTest>

using namespace corvela;
using namespace corvela::rules;

namespace {

// The sheet's question count. The grid has more cells than this, so cells past 25 must neither
// paint nor report a question.
constexpr int Questions = 25;

// One row per question. The padded form is three digits, so 7 becomes "007". Code and order code
// are left unset, which is why unpainted rows compare equal to an empty QString.
MemTable freshAllocation()
{
    MemTable table = allocationTableLayout();
    for (int q = 1; q <= Questions; ++q) {
        const int row = table.appendRow();
        table.setValue(row, allocation_field::question, QString::number(q));
        table.setValue(row, allocation_field::paddedQuestion,
                       QStringLiteral("%1").arg(q, 3, 10, QChar(u'0')));
        table.setValue(row, allocation_field::level, QStringLiteral("B"));
        table.setValue(row, allocation_field::sheet, QStringLiteral("B"));
        table.setValue(row, allocation_field::colour, win_colour::White);
    }
    return table;
}

// Converted through win_colour::fromColor, so a painted cell's pixel can be compared straight back
// to this QColor.
const QColor algebraColour(0, 128, 255);
const SectorPaint algebra{QStringLiteral("Álgebra"), QStringLiteral("M1"), QStringLiteral("01A"),
                          win_colour::fromColor(algebraColour)};

// A point well inside a cell, clear of its border and of its centred label.
QPoint insideCell(const AllocationCanvas& canvas, int question)
{
    // An offset of 3 pixels from the top-left corner keeps the sample off the border and off the
    // centred text, which would not have the fill colour.
    return canvas.cellRect(question).topLeft() + QPoint(3, 3);
}

} // namespace

class TestAllocationCanvas : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void strokes_data();
    void strokes();
    void clearingPaint();
    void rightButtonOnlyBlanks();
    void cellsShowTheirSectorColour();
    void hovering_data();
    void hovering();

private:
    // Presses the button on the first question, passes over the others and lets go on the last.
    void drag(Qt::MouseButton button, const QList<int>& questions);

    // The canvas holds a pointer to this table. cleanup destroys the canvas before the next init
    // reassigns the table.
    MemTable m_table;
    std::unique_ptr<AllocationCanvas> m_canvas;
};

void TestAllocationCanvas::init()
{
    m_table = freshAllocation();
    m_canvas = std::make_unique<AllocationCanvas>();
    // The hovering cases rely on this size: it gives cells of 50 x 30, ten per row.
    m_canvas->resize(500, 360);
    m_canvas->setAllocation(&m_table);
    m_canvas->show();
    // Waiting for exposure makes sure mouse events and grab() act on a painted window.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get()));
}

void TestAllocationCanvas::cleanup()
{
    m_canvas.reset();
}

void TestAllocationCanvas::drag(Qt::MouseButton button, const QList<int>& questions)
{
    QTest::mousePress(m_canvas.get(), button, {}, m_canvas->cellRect(questions.first()).center());
    // For a one-question path, sliced(1) is empty, so the stroke is a press and a release on the
    // same cell. An empty path is not allowed.
    for (const int q : questions.sliced(1))
        QTest::mouseMove(m_canvas.get(), m_canvas->cellRect(q).center());
    QTest::mouseRelease(m_canvas.get(), button, {}, m_canvas->cellRect(questions.last()).center());
}

void TestAllocationCanvas::strokes_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QList<int>>("painted");

    // Only the passed cells are painted. Moving straight from 5 to 15 leaves 6 to 14 untouched,
    // and with the lock off or with the right button nothing is written.
    QTest::newRow("left, lock on") << true << Qt::LeftButton << QList<int>{3, 4, 5, 15}
                                   << QList<int>{3, 4, 5, 15};
    QTest::newRow("single click") << true << Qt::LeftButton << QList<int>{12} << QList<int>{12};
    QTest::newRow("left, lock off") << false << Qt::LeftButton << QList<int>{3, 4, 5, 15} << QList<int>{};
    QTest::newRow("right, lock on") << true << Qt::RightButton << QList<int>{3, 4, 5} << QList<int>{};
    QTest::newRow("right, lock off") << false << Qt::RightButton << QList<int>{3, 4, 5} << QList<int>{};
    // The grid has room for 120 questions but the sheet only has 25.
    QTest::newRow("past the sheet") << true << Qt::LeftButton << QList<int>{24, 25, 26, 36}
                                    << QList<int>{24, 25};
}

void TestAllocationCanvas::strokes()
{
    QFETCH(bool, locked);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<int>, path);
    QFETCH(QList<int>, painted);

    m_canvas->setPaint(algebra);
    m_canvas->setLocked(locked);
    QSignalSpy changed(m_canvas.get(), &AllocationCanvas::changed);
    drag(button, path);

    // One changed signal per painted question: 4 for the first row, 2 for "past the sheet" and 0
    // when nothing is painted.
    QCOMPARE(changed.count(), painted.size());
    QCOMPARE(m_table.rowCount(), Questions);
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const int q = m_table.integer(row, allocation_field::question);
        QCOMPARE(q, row + 1);
        const bool isPainted = painted.contains(q);
        QCOMPARE(m_table.text(row, allocation_field::code), isPainted ? QStringLiteral("M1") : QString());
        QCOMPARE(m_table.text(row, allocation_field::orderCode),
                 isPainted ? QStringLiteral("01A") : QString());
        QCOMPARE(m_table.integer(row, allocation_field::colour),
                 isPainted ? algebra.colour : win_colour::White);
        // Painting never moves a question to another sheet.
        QCOMPARE(m_table.text(row, allocation_field::sheet), QStringLiteral("B"));
    }
}

// "Limpa" makes the empty sector the paint: questions painted with it leave their sector.
void TestAllocationCanvas::clearingPaint()
{
    m_canvas->setLocked(true);
    m_canvas->setPaint(algebra);
    drag(Qt::LeftButton, {1, 2, 3, 4});
    m_canvas->setPaint(emptyPaint());
    drag(Qt::LeftButton, {2, 3});

    // Questions 1 and 4, outside the second stroke, keep the first paint.
    QCOMPARE(m_table.text(0, allocation_field::code), QStringLiteral("M1"));
    QCOMPARE(m_table.text(3, allocation_field::code), QStringLiteral("M1"));
    for (const int row : {1, 2}) {
        // The empty paint leaves the fields null, not just empty text, and sets the colour back to
        // white.
        QVERIFY(m_table.isNull(row, m_table.fieldIndex(allocation_field::code)));
        QVERIFY(m_table.isNull(row, m_table.fieldIndex(allocation_field::orderCode)));
        QCOMPARE(m_table.integer(row, allocation_field::colour), win_colour::White);
    }
}

void TestAllocationCanvas::rightButtonOnlyBlanks()
{
    // Writes to question 7 directly without the canvas. setAllocation is then needed so the canvas
    // redraws from the table.
    QVERIFY(applyPaint(m_table, 7, algebra));
    m_canvas->setAllocation(&m_table);
    const MemTable before = m_table;
    QCOMPARE(m_canvas->grab().toImage().pixelColor(insideCell(*m_canvas, 7)), algebraColour);

    m_canvas->setLocked(true);
    drag(Qt::RightButton, {6, 7, 8});
    // Even with the lock on, the right button leaves the table unchanged.
    QCOMPARE(m_table, before);

    const QColor background = m_canvas->palette().color(QPalette::Window);
    // The background must differ from both fill colours, or the blanking checks below would prove
    // nothing.
    QVERIFY(background != algebraColour && background != QColor(Qt::white));
    QImage shown = m_canvas->grab().toImage();
    // Right-dragged cells show only the background, whatever their paint. Question 9, outside the
    // stroke, stays white.
    for (const int q : {6, 7, 8})
        QCOMPARE(shown.pixelColor(insideCell(*m_canvas, q)), background);
    QCOMPARE(shown.pixelColor(insideCell(*m_canvas, 9)), QColor(Qt::white));

    // Showing the sheet again brings the cells back as the allocation has them.
    m_canvas->setAllocation(&m_table);
    // Reloading the same table restores each cell's fill from its row, undoing the blanking.
    shown = m_canvas->grab().toImage();
    QCOMPARE(shown.pixelColor(insideCell(*m_canvas, 7)), algebraColour);
    QCOMPARE(shown.pixelColor(insideCell(*m_canvas, 6)), QColor(Qt::white));
}

void TestAllocationCanvas::cellsShowTheirSectorColour()
{
    const QColor physics(128, 0, 255);
    m_canvas->setLocked(true);
    m_canvas->setPaint(algebra);
    // The press lands on 1 and the release on 11, so only those two cells are painted; 2 to 10 are
    // never passed.
    drag(Qt::LeftButton, {1, 11});
    m_canvas->setPaint({QStringLiteral("Mecânica"), QStringLiteral("F1"), QStringLiteral("02A"),
                        win_colour::fromColor(physics)});
    drag(Qt::LeftButton, {25});

    const QImage shown = m_canvas->grab().toImage();
    QCOMPARE(shown.pixelColor(insideCell(*m_canvas, 1)), algebraColour);
    QCOMPARE(shown.pixelColor(insideCell(*m_canvas, 11)), algebraColour);
    QCOMPARE(shown.pixelColor(insideCell(*m_canvas, 25)), physics);
    QCOMPARE(shown.pixelColor(insideCell(*m_canvas, 2)), QColor(Qt::white));
    // Beyond the sheet's questions there are no cells.
    QCOMPARE(shown.pixelColor(insideCell(*m_canvas, 26)), m_canvas->palette().color(QPalette::Window));
}

void TestAllocationCanvas::hovering_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("question");

    // Cells of the 500 x 360 canvas are 50 x 30.
    QTest::newRow("first") << QPoint(10, 10) << 1;
    // (160, 40) lies in column 3 and row 1, counting from zero, so the question is 1 * 10 + 3 + 1
    // = 14. Likewise (210, 70) gives 2 * 10 + 4 + 1 = 25, and (260, 70) would be 26, which is past
    // the sheet and reported as 0.
    QTest::newRow("row two, column four") << QPoint(160, 40) << 14;
    QTest::newRow("last of the sheet") << QPoint(210, 70) << 25;
    QTest::newRow("past the sheet") << QPoint(260, 70) << 0;
}

void TestAllocationCanvas::hovering()
{
    QFETCH(QPoint, point);
    QFETCH(int, question);

    // Start from a cell that differs from every expected one, so the report is always sent.
    QTest::mouseMove(m_canvas.get(), m_canvas->cellRect(20).center());
    // The spy is made after the first move, so it sees only the move to the tested point.
    QSignalSpy hovered(m_canvas.get(), &AllocationCanvas::hovered);
    QTest::mouseMove(m_canvas.get(), point);
    QCOMPARE(hovered.count(), 1);
    QCOMPARE(hovered.takeFirst().at(0).toInt(), question);
}

QTEST_MAIN(TestAllocationCanvas)
#include "tst_allocationcanvas.moc"
