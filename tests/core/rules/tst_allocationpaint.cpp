/*
 * Tests painting a sector onto an allocation table, and the mapping between canvas points and
 * question cells. allocationOf builds a fixture with its questions in a chosen row order. The
 * tests check that applyPaint finds the row by question number, that emptyPaint brings back the
 * untouched fixture, and that an unknown question returns false and leaves the table as it was.
 * The allocation_grid::questionAt and cell expectations imply a 10 x 12 grid sized by truncating
 * division of the canvas, and a round trip over 120 questions ties the two functions together.
 */
#include "core/memtable/MemTable.h"
#include "core/rules/AllocationPaint.h"
#include "core/rules/RuleFields.h"

#include <QTest>

using namespace corvela;
using namespace corvela::rules;

namespace {

// An allocation table holding the given questions, in the given row order, none allotted yet.
MemTable allocationOf(const QList<int>& questions)
{
    // Each row starts unallocated, with White as its colour and no code or order code set. A
    // painted or cleared table is compared against this state.
    MemTable table = allocationTableLayout();
    for (const int q : questions) {
        const int row = table.appendRow();
        table.setValue(row, allocation_field::question, QString::number(q));
        // arg(q, 3, 10, '0') pads in base 10 to width 3, so 7 becomes "007" and 120 stays "120".
        table.setValue(row, allocation_field::paddedQuestion,
                       QStringLiteral("%1").arg(q, 3, 10, QChar(u'0')));
        table.setValue(row, allocation_field::level, QStringLiteral("A"));
        table.setValue(row, allocation_field::sheet, QStringLiteral("A"));
        table.setValue(row, allocation_field::colour, win_colour::White);
    }
    return table;
}

// The tests compare the code "M1", the order code "01A" and this colour after painting. The name
// is never checked.
const SectorPaint algebra{QStringLiteral("Álgebra"), QStringLiteral("M1"), QStringLiteral("01A"),
                          win_colour::fromRgb(0, 128, 255)};

} // namespace

class TestAllocationPaint : public QObject
{
    Q_OBJECT

private slots:
    void paintingFindsTheQuestionsRow();
    void emptyPaintClears();
    void questionsBeyondTheSheet();
    void questionAt_data();
    void questionAt();
    void cells_data();
    void cells();
    void everyCellLeadsBackToItsQuestion();
};

// Rows are looked up by question number, not by position.
void TestAllocationPaint::paintingFindsTheQuestionsRow()
{
    // Question 2 sits at row 2. Indexing by question - 1 would land on row 1, which holds question
    // 1, so a positional lookup fails this test.
    MemTable table = allocationOf({3, 1, 2, 4});
    QVERIFY(applyPaint(table, 2, algebra));

    QCOMPARE(table.text(2, allocation_field::code), QStringLiteral("M1"));
    QCOMPARE(table.text(2, allocation_field::orderCode), QStringLiteral("01A"));
    QCOMPARE(table.integer(2, allocation_field::colour), win_colour::fromRgb(0, 128, 255));
    // The question itself and the sheet stay as they were.
    QCOMPARE(table.text(2, allocation_field::question), QStringLiteral("2"));
    QCOMPARE(table.text(2, allocation_field::sheet), QStringLiteral("A"));
    // The rows of questions 3, 1 and 4 keep a null code and White, so painting touches only the
    // matched row.
    for (const int other : {0, 1, 3}) {
        QVERIFY(table.isNull(other, table.fieldIndex(allocation_field::code)));
        QCOMPARE(table.integer(other, allocation_field::colour), win_colour::White);
    }
}

void TestAllocationPaint::emptyPaintClears()
{
    const SectorPaint empty = emptyPaint();
    QVERIFY(empty.code.isEmpty());
    QVERIFY(empty.orderCode.isEmpty());
    QCOMPARE(empty.colour, win_colour::fromRgb(255, 255, 255));

    MemTable table = allocationOf({1, 2});
    QVERIFY(applyPaint(table, 1, algebra));
    // Clearing must leave a table equal to a fresh fixture, so the cleared fields must compare
    // equal to fields that were never set.
    QVERIFY(applyPaint(table, 1, empty));
    QCOMPARE(table, allocationOf({1, 2}));
}

void TestAllocationPaint::questionsBeyondTheSheet()
{
    MemTable table = allocationOf({1, 2, 3});
    const MemTable before = table;
    // The fixture holds questions 1 to 3, so 4 has no row. Question 0 is rejected as well, below
    // the numbering that starts at 1.
    QVERIFY(!applyPaint(table, 4, algebra));
    QVERIFY(!applyPaint(table, 0, algebra));
    QCOMPARE(table, before);
}

void TestAllocationPaint::questionAt_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("questionCount");
    QTest::addColumn<int>("question");

    // A 500 x 360 canvas has cells of 50 x 30.
    const QSize canvas(500, 360);
    // Cells are 500 / 10 = 50 wide and 360 / 12 = 30 high, and questions run left to right, then
    // top to bottom.
    QTest::newRow("top left") << canvas << QPoint(0, 0) << 120 << 1;
    QTest::newRow("inside the first cell") << canvas << QPoint(49, 29) << 120 << 1;
    QTest::newRow("second column") << canvas << QPoint(50, 0) << 120 << 2;
    QTest::newRow("end of the first row") << canvas << QPoint(499, 0) << 120 << 10;
    QTest::newRow("second row") << canvas << QPoint(0, 30) << 120 << 11;
    // x 175 / 50 = column 3 and y 100 / 30 = row 3, so the question is 3 * 10 + 3 + 1 = 34.
    QTest::newRow("middle") << canvas << QPoint(175, 100) << 120 << 34;
    QTest::newRow("last cell") << canvas << QPoint(499, 359) << 120 << 120;
    // (200, 60) is column 4, row 2, giving question 25, the last of the sheet. One column further,
    // (250, 60) would be 26, beyond the 25 questions, so questionAt returns 0.
    QTest::newRow("last question of a short sheet") << canvas << QPoint(200, 60) << 25 << 25;
    QTest::newRow("past a short sheet") << canvas << QPoint(250, 60) << 25 << 0;
    QTest::newRow("left of the canvas") << canvas << QPoint(-1, 5) << 120 << 0;
    QTest::newRow("above the canvas") << canvas << QPoint(5, -1) << 120 << 0;
    QTest::newRow("right of the canvas") << canvas << QPoint(500, 5) << 120 << 0;
    QTest::newRow("below the canvas") << canvas << QPoint(5, 360) << 120 << 0;
    // The remainder of an uneven canvas lies outside the grid.
    QTest::newRow("uneven width remainder") << QSize(505, 365) << QPoint(502, 5) << 120 << 0;
    // With 505 x 365 the division still gives 50 x 30 cells, so x 502 and y 362 fall past the 500
    // x 360 grid.
    QTest::newRow("uneven height remainder") << QSize(505, 365) << QPoint(5, 362) << 120 << 0;
    // 9 / 10 and 11 / 12 both truncate to 0, so no cell has any size and even the origin maps to
    // no question.
    QTest::newRow("canvas too small for cells") << QSize(9, 11) << QPoint(0, 0) << 120 << 0;
    QTest::newRow("empty sheet") << canvas << QPoint(0, 0) << 0 << 0;
}

void TestAllocationPaint::questionAt()
{
    QFETCH(QSize, canvas);
    QFETCH(QPoint, point);
    QFETCH(int, questionCount);
    QFETCH(int, question);
    // A result of 0 means the point hits no question.
    QCOMPARE(allocation_grid::questionAt(point, canvas, questionCount), question);
}

void TestAllocationPaint::cells_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QRect>("cell");

    QTest::newRow("1") << 1 << QRect(0, 0, 50, 30);
    QTest::newRow("10") << 10 << QRect(450, 0, 50, 30);
    QTest::newRow("11") << 11 << QRect(0, 30, 50, 30);
    // Question 57 is index 56, which is row 5 and column 6, so its cell starts at (6 * 50, 5 * 30)
    // = (300, 150).
    QTest::newRow("57") << 57 << QRect(300, 150, 50, 30);
    QTest::newRow("120") << 120 << QRect(450, 330, 50, 30);
}

void TestAllocationPaint::cells()
{
    QFETCH(int, question);
    QFETCH(QRect, cell);
    QCOMPARE(allocation_grid::cell(question, QSize(500, 360)), cell);
}

void TestAllocationPaint::everyCellLeadsBackToItsQuestion()
{
    // 613 x 419 divides unevenly into cells of 61 x 34, so truncation is exercised on every cell.
    const QSize canvas(613, 419);
    for (int q = 1; q <= 120; ++q) {
        const QRect cell = allocation_grid::cell(q, canvas);
        QCOMPARE(allocation_grid::questionAt(cell.topLeft(), canvas, 120), q);
        // QRect::bottomRight is x + w - 1, y + h - 1, so this checks the last pixel inside each
        // cell, not the first pixel of its neighbour.
        QCOMPARE(allocation_grid::questionAt(cell.bottomRight(), canvas, 120), q);
    }
}

QTEST_APPLESS_MAIN(TestAllocationPaint)
#include "tst_allocationpaint.moc"
