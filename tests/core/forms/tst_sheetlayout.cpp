/*
 * Exercises layoutSheet and questionCapacity, which turn a FormGeometry into a SheetLayout of
 * rectangles and mark centres. A FormGeometry gives the paper, the mark shape, the question count,
 * the digit columns, the booklets and the essay points rows. validation fixes which geometries are
 * refused, and capacityIsTheLimit ties questionCapacity to the largest question count that
 * layoutSheet accepts. marksStayClear checks containment and overlap for every group of the
 * fullest layouts. questionsInBlocks and blocksSpreadOverThePage check how questions are ordered
 * into blocks and how the blocks are spread, and paperOfFormType checks the paper chosen from a
 * form type string.
 */
#include "core/forms/SheetLayout.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace corvela;
using namespace corvela::forms;

// Registered so whole geometries can travel as a QTest data column.
Q_DECLARE_METATYPE(corvela::forms::FormGeometry)

namespace {

// The blank flag is derived from digits: any digit count above zero makes a blank form with a
// digit grid, and zero makes a personalised one. A booklets value of 0 means no booklet group.
FormGeometry geometry(Paper paper, MarkShape marks, int questions, int digits = 0, int booklets = 0)
{
    FormGeometry g;
    g.paper = paper;
    g.marks = marks;
    g.questions = questions;
    g.blank = digits > 0;
    g.digits = digits;
    g.booklets = booklets;
    return g;
}

// Builds an essay sheet with zero questions and round marks; as in geometry, a positive digits
// value also sets blank.
FormGeometry essay(Paper paper, int pointsRows, int digits = 0)
{
    FormGeometry g = geometry(paper, MarkShape::Round, 0, digits);
    g.essay = true;
    g.pointsRows = pointsRows;
    return g;
}

// Every mark group of a layout, with what it is, for messages.
QList<std::pair<QString, const MarkGroup*>> groupsOf(const SheetLayout& s)
{
    // The pointers point into s, so the list is usable only while that layout lives. The order is
    // booklet, digits, questions, then points rows, and this order also sets the indices in the
    // overlap messages of marksStayClear.
    QList<std::pair<QString, const MarkGroup*>> groups;
    if (s.booklet)
        groups.append({QStringLiteral("booklet"), &*s.booklet});
    for (const MarkGroup& g : s.digitColumns)
        groups.append({QStringLiteral("digit %1").arg(g.ordinal), &g});
    for (const MarkGroup& g : s.questions)
        groups.append({QStringLiteral("question %1").arg(g.ordinal), &g});
    for (const MarkGroup& g : s.pointsRows)
        groups.append({QStringLiteral("points %1").arg(g.ordinal), &g});
    return groups;
}

QRectF markRect(const QPointF& centre, const QSizeF& size)
{
    // Centres the rectangle on the point; for example, centre (10, 20) with size 4 by 3 gives a
    // rectangle from (8, 18.5) to (12, 21.5).
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

class TestSheetLayout : public QObject
{
    Q_OBJECT

private slots:
    void validation_data();
    void validation();
    void capacityIsTheLimit_data();
    void capacityIsTheLimit();
    void marksStayClear_data();
    void marksStayClear();
    void questionsInBlocks_data();
    void questionsInBlocks();
    void blocksSpreadOverThePage_data();
    void blocksSpreadOverThePage();
    void paperOfFormType_data();
    void paperOfFormType();
};

void TestSheetLayout::validation_data()
{
    QTest::addColumn<FormGeometry>("geometry");
    QTest::addColumn<bool>("valid");

    QTest::newRow("A4 personalised") << geometry(Paper::A4, MarkShape::Round, 90) << true;
    // Paper(7) and MarkShape(3) are values outside the enumerators, and layoutSheet must refuse
    // them.
    QTest::newRow("unknown paper") << geometry(Paper(7), MarkShape::Round, 10) << false;
    QTest::newRow("unknown mark") << geometry(Paper::A4, MarkShape(3), 10) << false;
    QTest::newRow("no questions") << geometry(Paper::A4, MarkShape::Round, 0) << false;
    QTest::newRow("negative questions") << geometry(Paper::A5, MarkShape::Rect, -5) << false;
    QTest::newRow("too many for A6") << geometry(Paper::A6, MarkShape::Round, 500) << false;
    QTest::newRow("too many for A4") << geometry(Paper::A4, MarkShape::Rect, 1000) << false;
    // Taken together, these rows set the accepted digit grid at 4 to 10 columns.
    QTest::newRow("3 digits") << geometry(Paper::A4, MarkShape::Round, 20, 3) << false;
    QTest::newRow("4 digits") << geometry(Paper::A4, MarkShape::Round, 20, 4) << true;
    QTest::newRow("10 digits") << geometry(Paper::A6, MarkShape::Round, 10, 10) << true;
    QTest::newRow("11 digits") << geometry(Paper::A4, MarkShape::Round, 20, 11) << false;
    FormGeometry noDigits = geometry(Paper::A4, MarkShape::Round, 20);
    noDigits.blank = true;
    QTest::newRow("blank without digits") << noDigits << false;
    FormGeometry personalDigits = geometry(Paper::A4, MarkShape::Round, 20, 7);
    personalDigits.blank = false;
    QTest::newRow("personalised with digit grid") << personalDigits << false;
    // A single booklet is refused, so a booklet group needs at least two and at most ten booklets.
    QTest::newRow("one booklet") << geometry(Paper::A4, MarkShape::Round, 20, 0, 1) << false;
    QTest::newRow("two booklets") << geometry(Paper::A4, MarkShape::Round, 20, 0, 2) << true;
    QTest::newRow("eleven booklets") << geometry(Paper::A4, MarkShape::Round, 20, 0, 11) << false;
    // Ten digits alone fit on A6, as an earlier row shows, so the refusal comes from digits and
    // booklets together being too wide.
    QTest::newRow("A6 digits and booklets too wide")
        << geometry(Paper::A6, MarkShape::Round, 10, 10, 10) << false;
    QTest::newRow("essay") << essay(Paper::A4, 2, 8) << true;
    // An essay needs one to five points rows and no questions, and points rows are refused on an
    // ordinary answer sheet.
    QTest::newRow("essay without points rows") << essay(Paper::A4, 0) << false;
    QTest::newRow("essay with six points rows") << essay(Paper::A4, 6) << false;
    FormGeometry essayQuestions = essay(Paper::A4, 1);
    essayQuestions.questions = 10;
    QTest::newRow("essay with questions") << essayQuestions << false;
    FormGeometry points = geometry(Paper::A4, MarkShape::Round, 10);
    points.pointsRows = 1;
    QTest::newRow("points rows on an answer sheet") << points << false;
}

void TestSheetLayout::validation()
{
    QFETCH(FormGeometry, geometry);
    QFETCH(bool, valid);
    const auto layout = layoutSheet(geometry);
    QCOMPARE(layout.ok(), valid);
    // Every refusal must explain itself with a non-empty message.
    if (!valid)
        QVERIFY(!layout.error().isEmpty());
}

void TestSheetLayout::capacityIsTheLimit_data()
{
    QTest::addColumn<FormGeometry>("geometry");
    for (Paper paper : {Paper::A4, Paper::A5, Paper::A6}) {
        const QString name = paperCaption(paper);
        // The zero question count is only a placeholder, because capacityIsTheLimit replaces it
        // with the capacity.
        QTest::newRow(qPrintable(name + " personalised")) << geometry(paper, MarkShape::Round, 0);
        QTest::newRow(qPrintable(name + " blank")) << geometry(paper, MarkShape::Rect, 0, 10, 0);
        QTest::newRow(qPrintable(name + " booklets")) << geometry(paper, MarkShape::Round, 0, 0, 4);
    }
}

void TestSheetLayout::capacityIsTheLimit()
{
    QFETCH(FormGeometry, geometry);
    const auto capacity = questionCapacity(geometry);
    QVERIFY2(capacity, qPrintable(capacity.error()));
    QVERIFY(capacity.value() > 0);
    geometry.questions = capacity.value();
    // Exactly the capacity is accepted and one more is refused, so the capacity is the real limit
    // and not a lower estimate.
    QVERIFY(layoutSheet(geometry));
    geometry.questions = capacity.value() + 1;
    QVERIFY(!layoutSheet(geometry));
}

void TestSheetLayout::marksStayClear_data()
{
    QTest::addColumn<FormGeometry>("geometry");
    for (Paper paper : {Paper::A4, Paper::A5, Paper::A6}) {
        for (MarkShape marks : {MarkShape::Round, MarkShape::Rect}) {
            const QString name = paperCaption(paper) + (marks == MarkShape::Round ? " round" : " rect");
            for (int digits : {0, 10}) {
                // Personalised rows get five booklets and blank rows get ten digits and no
                // booklets, each filled to capacity so the page is as crowded as it gets.
                FormGeometry g = geometry(paper, marks, 0, digits, digits ? 0 : 5);
                g.questions = questionCapacity(g).value();
                QTest::newRow(qPrintable(name + (digits ? " blank full" : " personalised full"))) << g;
            }
        }
        // The essay row uses the most points rows (five) and the widest digit grid.
        QTest::newRow(qPrintable(paperCaption(paper) + " essay")) << essay(paper, 5, 10);
    }
}

// No mark leaves the printable part, touches a corner mark, the QR code, the head or another mark,
// and every mark lies inside the region its group is read from.
void TestSheetLayout::marksStayClear()
{
    QFETCH(FormGeometry, geometry);
    const auto layout = layoutSheet(geometry);
    QVERIFY2(layout, qPrintable(layout.error()));
    const SheetLayout& s = layout.value();

    // The corner marks are indexed 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right, and
    // their outer corners define the frame; blocksSpreadOverThePage relies on the same order.
    QCOMPARE(s.frame.topLeft(), s.cornerMarks[0].topLeft());
    QCOMPARE(s.frame.topRight(), s.cornerMarks[1].topRight());
    QCOMPARE(s.frame.bottomLeft(), s.cornerMarks[2].bottomLeft());
    QCOMPARE(s.frame.bottomRight(), s.cornerMarks[3].bottomRight());
    QVERIFY(QRectF(QPointF(0, 0), s.paper).contains(s.frame));
    QVERIFY(s.frame.contains(s.qr));
    QVERIFY(!s.qr.intersects(s.header));
    QVERIFY(s.frame.contains(s.instructions));
    QVERIFY(!s.instructions.intersects(s.qr) && !s.instructions.intersects(s.header) &&
            !s.instructions.intersects(s.writing));
    for (const QRectF& corner : s.cornerMarks) {
        QVERIFY(!corner.intersects(s.instructions));
        QVERIFY(!corner.intersects(s.qr));
        QVERIFY(!corner.intersects(s.header));
        QVERIFY(!corner.intersects(s.writing));
    }

    QList<QRectF> marks;
    for (const auto& [name, group] : groupsOf(s)) {
        // A group's caption must stay out of the area its marks are read from.
        QVERIFY2(!group->caption.intersects(group->area), qPrintable(name));
        for (const QPointF& centre : group->centres) {
            const QRectF mark = markRect(centre, s.markSize);
            QVERIFY2(group->area.contains(mark), qPrintable(name));
            QVERIFY2(s.frame.contains(mark), qPrintable(name));
            for (const QRectF& corner : s.cornerMarks)
                QVERIFY2(!corner.intersects(mark), qPrintable(name));
            QVERIFY2(!s.qr.intersects(mark) && !s.header.intersects(mark) && !s.writing.intersects(mark) &&
                         !s.instructions.intersects(mark),
                     qPrintable(name));
            marks.append(mark);
        }
    }
    // Pairwise check over the marks of all groups, with indices following the groupsOf order.
    for (int i = 0; i < marks.size(); ++i)
        for (int j = i + 1; j < marks.size(); ++j)
            QVERIFY2(!marks[i].intersects(marks[j]),
                     qPrintable(QStringLiteral("marks %1 and %2").arg(i).arg(j)));

    // Group counts must match the geometry. Each question has kOptionsPerQuestion marks, each
    // digit column has ten and each points row has kPointsPerRow.
    QCOMPARE(s.questions.size(), geometry.questions);
    QCOMPARE(s.digitColumns.size(), geometry.digits);
    QCOMPARE(s.pointsRows.size(), geometry.pointsRows);
    QCOMPARE(s.booklet.has_value(), geometry.booklets > 0);
    for (const MarkGroup& q : s.questions)
        QCOMPARE(q.centres.size(), kOptionsPerQuestion);
    for (const MarkGroup& d : s.digitColumns)
        QCOMPARE(d.centres.size(), 10);
    for (const MarkGroup& p : s.pointsRows)
        QCOMPARE(p.centres.size(), kPointsPerRow);
    if (geometry.essay)
        QVERIFY(s.writingLines > 0 && s.frame.contains(s.writing));
}

void TestSheetLayout::questionsInBlocks_data()
{
    QTest::addColumn<FormGeometry>("geometry");
    QTest::addColumn<int>("blockSize");
    // The expected block size is 10 questions on A4 and A6 and 5 on A5.
    QTest::newRow("A4") << geometry(Paper::A4, MarkShape::Round, 120) << 10;
    QTest::newRow("A5") << geometry(Paper::A5, MarkShape::Rect, 60) << 5;
    QTest::newRow("A6") << geometry(Paper::A6, MarkShape::Round, 40) << 10;
}

// Questions of a block are consecutive rows one pitch apart; the next block starts in the next
// column to the right, or at the left of the next row of blocks; options run left to right.
void TestSheetLayout::questionsInBlocks()
{
    QFETCH(FormGeometry, geometry);
    QFETCH(int, blockSize);
    const SheetLayout s = layoutSheet(geometry).value();
    QCOMPARE(s.blockSize, blockSize);
    for (int i = 0; i < s.questions.size(); ++i) {
        const MarkGroup& q = s.questions[i];
        QCOMPARE(q.ordinal, i + 1);
        for (int k = 1; k < q.centres.size(); ++k) {
            QVERIFY(q.centres[k].x() > q.centres[k - 1].x());
            QCOMPARE(q.centres[k].y(), q.centres[0].y());
        }
        if (i == 0)
            continue;
        const QPointF here = q.centres[0];
        const QPointF before = s.questions[i - 1].centres[0];
        // With a block size of 10, i = 10 (question 11) starts a new block, while every other
        // question sits directly below the one before it, one rowPitch lower.
        if (i % blockSize != 0) {
            QCOMPARE(here.x(), before.x());
            QCOMPARE(here.y() - before.y(), s.rowPitch);
        } else {
            // A new block either starts higher and to the right (the next column) or further left
            // and more than one and a half pitches lower (the next row of blocks, after a gap).
            const bool nextInRow = here.x() > before.x() && here.y() < before.y();
            const bool nextRow = here.x() < before.x() && here.y() - before.y() > s.rowPitch * 1.5;
            QVERIFY2(nextInRow || nextRow, qPrintable(QStringLiteral("question %1").arg(i + 1)));
        }
    }
}

void TestSheetLayout::blocksSpreadOverThePage_data()
{
    QTest::addColumn<FormGeometry>("geometry");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // For example, 120 questions in blocks of 10 make 12 blocks, laid out as 4 columns by 3 rows;
    // A5 60 in blocks of 5 also makes 12 blocks, as 3 by 4.
    QTest::newRow("A4 120") << geometry(Paper::A4, MarkShape::Round, 120) << 4 << 3;
    QTest::newRow("A4 40") << geometry(Paper::A4, MarkShape::Round, 40) << 4 << 1;
    QTest::newRow("A4 blank 120") << geometry(Paper::A4, MarkShape::Rect, 120, 8) << 4 << 3;
    QTest::newRow("A4 booklets 100") << geometry(Paper::A4, MarkShape::Round, 100, 0, 4) << 4 << 3;
    QTest::newRow("A5 60") << geometry(Paper::A5, MarkShape::Rect, 60) << 3 << 4;
    QTest::newRow("A6 30") << geometry(Paper::A6, MarkShape::Round, 30) << 2 << 2;
    QTest::newRow("A6 10") << geometry(Paper::A6, MarkShape::Round, 10) << 1 << 1;
}

// The blocks take as many columns and rows as the questions need and no more, the outer ones at
// the edges of the room below the instructions, with equal room between them.
void TestSheetLayout::blocksSpreadOverThePage()
{
    QFETCH(FormGeometry, geometry);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const SheetLayout s = layoutSheet(geometry).value();
    // Printing keeps two millimetres clear of the corner marks.
    const double right = s.cornerMarks[1].left() - 2;
    const double bottom = s.cornerMarks[2].top() - 2;
    QList<double> lefts;
    QList<double> tops;
    // The caption of each block's first question stands for the block. Positions are deduplicated
    // by exact equality, so blocks in one column or row must get bit-identical coordinates.
    for (int q = 0; q < s.questions.size(); q += s.blockSize) {
        const QRectF block = s.questions[q].caption;
        if (!lefts.contains(block.left()))
            lefts.append(block.left());
        if (!tops.contains(block.top()))
            tops.append(block.top());
    }
    std::sort(tops.begin(), tops.end());
    QCOMPARE(lefts.size(), columns);
    QCOMPARE(tops.size(), rows);
    // Every gap must equal the first gap; lists of fewer than three values always pass.
    const auto evenly = [](const QList<double>& at) {
        for (int i = 2; i < at.size(); ++i)
            if (std::abs((at[i] - at[i - 1]) - (at[1] - at[0])) > 1e-9)
                return false;
        return true;
    };
    QVERIFY(evenly(lefts));
    QVERIFY(evenly(tops));
    QVERIFY(tops.front() > s.instructions.bottom());
    double lowest = 0;
    double rightmost = 0;
    for (const MarkGroup& q : s.questions) {
        lowest = std::max(lowest, q.area.bottom());
        rightmost = std::max(rightmost, q.area.right());
    }
    // With more than one row, the lowest question area ends exactly at the bottom limit; with more
    // than one column, the rightmost ends exactly at the right limit.
    if (rows > 1)
        QVERIFY(std::abs(lowest - bottom) < 1e-9);
    if (columns > 1)
        QVERIFY(std::abs(rightmost - right) < 1e-9);
    else // a single column stands in the middle
        QVERIFY(std::abs((lefts.front() - s.qr.left()) - (right - rightmost)) < 1e-9);
}

void TestSheetLayout::paperOfFormType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("paper");
    QTest::newRow("A4Q") << "A4Q"
                         << "A4";
    QTest::newRow("A5B") << "A5B"
                         << "A5";
    QTest::newRow("A6Q") << "A6Q"
                         << "A6";
    // An unrecognised type falls back to A4, and a type naming both papers gives A6.
    QTest::newRow("unknown") << "X"
                             << "A4";
    QTest::newRow("A6 wins over A5") << "A5A6"
                                     << "A6";
}

void TestSheetLayout::paperOfFormType()
{
    QFETCH(QString, type);
    QFETCH(QString, paper);
    QCOMPARE(paperCaption(forms::paperOfFormType(type)), paper);
}

QTEST_APPLESS_MAIN(TestSheetLayout)
#include "tst_sheetlayout.moc"
