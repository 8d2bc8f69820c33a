/*
 * Tests the rule grid pieces without a database. One part is a RuleGridModel over a five-row
 * MemTable, shown in a QTableView with RuleGridDelegate; the other is the ItemPainter widget on
 * its own. Grid cases edit either through key presses on the view or through setData on the model,
 * then read the MemTable directly and count the refused and changed signals; refused carries a
 * Notice. Colour cases read the model's background and foreground roles or grab the viewport's
 * pixels. Painter cases give it a list of cells, click or drag on cellRect positions, and read
 * members() or the saved signal.
 */
#include "core/common/WinColour.h"
#include "core/memtable/MemTable.h"
#include "core/notify/Notice.h"
#include "core/rules/RuleFields.h"
#include "gui/rules/ItemPainter.h"
#include "gui/rules/RuleGridDelegate.h"
#include "gui/rules/RuleGridModel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::rules;

namespace {

// Root, one subject, two leaves on sheets A and B and one essay component.
MemTable ruleSheet()
{
    // Each appended row follows the layout's field order: level, order, code, name, colour, a
    // flag, members and an empty last field.
    MemTable table = ruleTableLayout();
    auto add = [&](const QString& level, int order, const QString& code, const QString& name, QColor colour,
                   const QString& members) {
        table.appendRow(
            {level, order, code, name, win_colour::fromColor(colour), false, members, QVariant()});
    };
    add(QStringLiteral("0"), 0, QStringLiteral("GER"), QStringLiteral("Média Geral"), QColor(150, 150, 150),
        QStringLiteral("MAT"));
    add(QStringLiteral("1"), 100, QStringLiteral("MAT"), QStringLiteral("Matemática"), QColor(0, 128, 255),
        QStringLiteral("M1-M2"));
    // Leaves on levels A and B, each holding questions 1 and 2.
    add(QStringLiteral("A"), 40, QStringLiteral("M1"), QStringLiteral("Algebra"), QColor(0, 128, 255),
        QStringLiteral("1-2"));
    add(QStringLiteral("B"), 50, QStringLiteral("M2"), QStringLiteral("Geometria"), QColor(0, 128, 255),
        QStringLiteral("1-2"));
    // Essay row on level R, whose members field holds 100.
    add(QStringLiteral("R"), 1100, QStringLiteral("RED1"), QStringLiteral("Redação Comp 1"),
        QColor(255, 0, 0), QStringLiteral("100"));
    return table;
}

// Row indexes into ruleSheet, in the order the rows are appended.
constexpr int Root = 0;
constexpr int Subject = 1;
constexpr int LeafA = 2;
constexpr int LeafB = 3;
constexpr int Essay = 4;

// Cells labelled "1" up to count, each painted when its number is listed: numbered(3, {2}) paints
// only the second cell.
QList<PainterCell> numbered(int count, const QList<int>& painted)
{
    QList<PainterCell> items;
    for (int n = 1; n <= count; ++n)
        items.append({QString::number(n), painted.contains(n)});
    return items;
}

} // namespace

class TestRuleGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void levelTyping_data();
    void levelTyping();
    void codesTurnUpperCaseAsTyped();
    void codesMeetingResultColumns_data();
    void codesMeetingResultColumns();
    void edits_data();
    void edits();
    void rowsAddedAndRemoved();
    void colours_data();
    void colours();
    void selectedRowIsDarkGreen();

    void painterStrokes();
    void painterKeepsCellOrder();
    void painterShowsPaintedCells();
    void painterTakesAtMost120Cells();

private:
    QModelIndex cell(int row, int column) const { return m_model->index(row, column); }

    MemTable m_table;
    std::unique_ptr<QTableView> m_view;
    // Owned by m_view through its parent, so cleanup only clears the pointer.
    RuleGridModel* m_model = nullptr;
};

void TestRuleGrid::init()
{
    m_table = ruleSheet();
    m_view = std::make_unique<QTableView>();
    // Parented to the view so that resetting m_view deletes it.
    m_model = new RuleGridModel(m_view.get());
    // The model edits m_table in place, and the cases read it to see what was stored.
    m_model->setTable(&m_table);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new RuleGridDelegate(m_view.get()));
    // Whole-row selection, so selectRow highlights every cell of the row.
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->resize(800, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestRuleGrid::cleanup()
{
    m_view.reset();
    m_model = nullptr;
}

void TestRuleGrid::levelTyping_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("refused");

    // A level key outside digits and A..P is refused, and the old level stays.
    QTest::newRow("q refused") << LeafA << "q"
                               << "A" << true;
    // A blank is refused too.
    QTest::newRow("blank refused") << Subject << " "
                                   << "1" << true;
    // Lower-case letters are stored upper-cased.
    QTest::newRow("b made upper case") << LeafA << "b"
                                       << "B" << false;
    QTest::newRow("digit") << LeafB << "2"
                           << "2" << false;
    QTest::newRow("upper-case letter") << Root << "C"
                                       << "C" << false;
    // Backspace empties the level, which counts as a change.
    QTest::newRow("backspace") << LeafA << "\b"
                               << "" << false;
    // The essay row keeps R whatever is typed, and no refusal is emitted even for q.
    QTest::newRow("essay row keeps R on a letter") << Essay << "b"
                                                   << "R" << false;
    QTest::newRow("essay row keeps R on q") << Essay << "q"
                                            << "R" << false;
}

void TestRuleGrid::levelTyping()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, level);
    QFETCH(bool, refused);

    const QString before = m_table.text(row, rule_field::level);
    QSignalSpy refusals(m_model, &RuleGridModel::refused);
    QSignalSpy changes(m_model, &RuleGridModel::changed);
    m_view->setCurrentIndex(cell(row, RuleGridModel::Level));
    // Backspace is sent as a key; anything else is sent as its character.
    if (typed == u"\b")
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
    else
        QTest::keyClick(m_view.get(), typed.at(0).toLatin1());

    QCOMPARE(m_table.text(row, rule_field::level), level);
    QCOMPARE(refusals.count(), refused ? 1 : 0);
    if (refused) {
        // The refusal notice is an Error shown for a glance.
        const auto notice = refusals.at(0).at(0).value<Notice>();
        QCOMPARE(notice.text, QStringLiteral("valores [0..9] ou [A..P]"));
        QCOMPARE(notice.kind, Notice::Error);
        QCOMPARE(notice.span, Notice::Glance);
    }
    // changed fires only when the stored level actually differs from before.
    QCOMPARE(changes.count(), level == before ? 0 : 1);
    // The key is the level's: no editor was left open on the cell.
    QCOMPARE(m_view->indexWidget(cell(row, RuleGridModel::Level)), nullptr);
}

void TestRuleGrid::codesTurnUpperCaseAsTyped()
{
    const QModelIndex code = cell(Subject, RuleGridModel::Code);
    m_view->setCurrentIndex(code);
    // Opens the delegate's editor on the code cell.
    m_view->edit(code);
    auto* editor = qobject_cast<QLineEdit*>(m_view->indexWidget(code));
    QVERIFY(editor);
    editor->selectAll();
    // Upper-casing happens on every keystroke, before anything is committed.
    QTest::keyClicks(editor, QStringLiteral("fi"));
    QCOMPARE(editor->text(), QStringLiteral("FI"));
    QTest::keyClicks(editor, QStringLiteral("s"));
    QCOMPARE(editor->text(), QStringLiteral("FIS"));

    QSignalSpy changes(m_model, &RuleGridModel::changed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the editor after the key has been handled.
    QTRY_COMPARE(m_table.text(Subject, rule_field::code), QStringLiteral("FIS"));
    QCOMPARE(changes.count(), 1);
}

void TestRuleGrid::codesMeetingResultColumns_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty when the code is taken

    // CASO would clash with the case column of the result tables.
    QTest::newRow("case column") << "caso"
                                 << "código CASO coincide com a coluna caso das tabelas de resultado";
    // P_M1 would clash with the points column of leaf M1.
    QTest::newRow("points of the other leaf")
        << "p_m1"
        << "código P_M1 coincide com a coluna de pontos P_M1 do código M1";
    // Reusing another row's code is allowed.
    QTest::newRow("the other leaf's code, as on a second sheet") << "m1" << QString();
}

void TestRuleGrid::codesMeetingResultColumns()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QSignalSpy refusals(m_model, &RuleGridModel::refused);
    // setData reports whether the code was taken; on refusal M2 stays.
    const bool taken = m_model->setData(cell(LeafB, RuleGridModel::Code), typed);
    QCOMPARE(taken, message.isEmpty());
    QCOMPARE(m_table.text(LeafB, rule_field::code), taken ? typed.toUpper() : QStringLiteral("M2"));
    QCOMPARE(refusals.count(), taken ? 0 : 1);
    if (!taken) {
        const auto notice = refusals.at(0).at(0).value<Notice>();
        QCOMPARE(notice.text, message);
        QCOMPARE(notice.kind, Notice::Error);
    }
}

void TestRuleGrid::edits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("code upper-cased")
        << int(RuleGridModel::Code) << QVariant("bio") << QVariant("BIO") << true;
    // Codes are upper-cased and cut to four characters: abcdef becomes ABCD.
    QTest::newRow("code cut to four")
        << int(RuleGridModel::Code) << QVariant("abcdef") << QVariant("ABCD") << true;
    // Names are cut to twenty characters.
    QTest::newRow("name cut to twenty")
        << int(RuleGridModel::Name) << QVariant(QString(25, u'x')) << QVariant(QString(20, u'x')) << true;
    QTest::newRow("members") << int(RuleGridModel::Members) << QVariant("1-2-3") << QVariant("1-2-3") << true;
    QTest::newRow("formula") << int(RuleGridModel::Formula) << QVariant("max=40") << QVariant("max=40")
                             << true;
    // Order text is trimmed and parsed, so " 250 " becomes 250; empty text clears the field to
    // null, and non-numeric text is refused, leaving LeafA's 40.
    QTest::newRow("order") << int(RuleGridModel::Order) << QVariant(" 250 ") << QVariant(250) << true;
    QTest::newRow("order emptied") << int(RuleGridModel::Order) << QVariant("") << QVariant() << true;
    QTest::newRow("order not a number")
        << int(RuleGridModel::Order) << QVariant("x1") << QVariant(40) << false;
    // A QColor becomes the win_colour integer with red in the low byte, so (1, 2, 3) gives
    // 0x030201; an integer is stored as it is.
    QTest::newRow("swatch from a colour")
        << int(RuleGridModel::Swatch) << QVariant(QColor(1, 2, 3)) << QVariant(0x030201) << true;
    QTest::newRow("swatch from a stored colour")
        << int(RuleGridModel::Swatch) << QVariant(0x0000FF) << QVariant(0x0000FF) << true;
}

void TestRuleGrid::edits()
{
    QFETCH(int, column);
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);
    QFETCH(bool, accepted);

    QSignalSpy changes(m_model, &RuleGridModel::changed);
    QCOMPARE(m_model->setData(cell(LeafA, column), input), accepted);
    // RuleGridModel::field maps the view column to its table field.
    const QVariant now = m_table.value(LeafA, RuleGridModel::field(column));
    // Nullness is compared first, so the "order emptied" row passes without comparing text.
    QCOMPARE(now.isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(now.toString(), stored.toString());
    QCOMPARE(changes.count(), accepted ? 1 : 0);
}

void TestRuleGrid::rowsAddedAndRemoved()
{
    QSignalSpy changes(m_model, &RuleGridModel::changed);
    // appendRow returns the new row's index, 5 after the five sample rows.
    const int row = m_model->appendRow();
    QCOMPARE(row, 5);
    QCOMPARE(m_model->rowCount(), 6);
    QCOMPARE(m_table.rowCount(), 6);
    // Removing rows 2 and 3 moves RED1 from row 4 up to LeafA's index.
    QVERIFY(m_model->removeRows(LeafA, 2));
    QCOMPARE(m_table.rowCount(), 4);
    QCOMPARE(m_table.text(LeafA, rule_field::code), QStringLiteral("RED1"));
    // Rows 3 and 4 do not both exist in the four-row table, so the removal is refused and emits no
    // change.
    QVERIFY(!m_model->removeRows(3, 2));
    // Only the append and the first removal emitted changed.
    QCOMPARE(changes.count(), 2);
}

void TestRuleGrid::colours_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    const QColor unset;
    // Level cells are filled by level: the root, inner rows and each sheet letter get their own
    // colour.
    QTest::newRow("root level white") << Root << int(RuleGridModel::Level) << QColor(255, 255, 255) << unset;
    QTest::newRow("inner level lime") << Subject << int(RuleGridModel::Level) << QColor(0, 255, 0) << unset;
    QTest::newRow("sheet A level") << LeafA << int(RuleGridModel::Level) << QColor(255, 223, 0) << unset;
    QTest::newRow("sheet B level") << LeafB << int(RuleGridModel::Level) << QColor(255, 128, 0) << unset;
    QTest::newRow("swatch") << Subject << int(RuleGridModel::Swatch) << QColor(0, 128, 255) << unset;
    // Code cells take the row's own colour, while plain name cells have no fill.
    QTest::newRow("code") << Root << int(RuleGridModel::Code) << QColor(150, 150, 150) << unset;
    QTest::newRow("plain name") << Subject << int(RuleGridModel::Name) << unset << unset;
    // Essay rows show level and members in yellow on dark red, but the swatch still shows the
    // row's own red.
    QTest::newRow("essay level") << Essay << int(RuleGridModel::Level) << QColor(206, 0, 0)
                                 << QColor(255, 255, 0);
    QTest::newRow("essay members") << Essay << int(RuleGridModel::Members) << QColor(206, 0, 0)
                                   << QColor(255, 255, 0);
    QTest::newRow("essay swatch") << Essay << int(RuleGridModel::Swatch) << QColor(255, 0, 0) << unset;
}

void TestRuleGrid::colours()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QColor, background);
    QFETCH(QColor, text);

    const QVariant fill = cell(row, column).data(Qt::BackgroundRole);
    // An unset expected colour means the role must return no value.
    QCOMPARE(fill.isValid(), background.isValid());
    if (background.isValid())
        QCOMPARE(fill.value<QColor>(), background);
    if (text.isValid())
        QCOMPARE(cell(row, column).data(Qt::ForegroundRole).value<QColor>(), text);
}

void TestRuleGrid::selectedRowIsDarkGreen()
{
    m_view->selectRow(Subject);
    const QImage shown = m_view->viewport()->grab().toImage();
    const QRect name = m_view->visualRect(cell(Subject, RuleGridModel::Name));
    // Sampling two pixels in from the cell's corner keeps the check off the grid lines.
    QCOMPARE(shown.pixelColor(name.topLeft() + QPoint(2, 2)), RuleGridDelegate::selectedBackground());
    // The swatch keeps showing the row's colour.
    const QRect swatch = m_view->visualRect(cell(Subject, RuleGridModel::Swatch));
    QCOMPARE(shown.pixelColor(swatch.center()), QColor(0, 128, 255));
    // Rows not selected keep their own look.
    const QRect other = m_view->visualRect(cell(LeafA, RuleGridModel::Name));
    QVERIFY(shown.pixelColor(other.topLeft() + QPoint(2, 2)) != RuleGridDelegate::selectedBackground());
}

void TestRuleGrid::painterStrokes()
{
    ItemPainter painter;
    // 25 numbered cells, with 3 and 7 painted.
    painter.setItems(numbered(25, {3, 7}), QColor(0, 128, 255));
    painter.resize(520, 200);
    painter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&painter));
    QSignalSpy saved(&painter, &ItemPainter::saved);

    // Paint 1 and 2 with the left button, clear 7 and 8 (8 was never painted) with the right one.
    QTest::mousePress(&painter, Qt::LeftButton, {}, painter.cellRect(0).center());
    QTest::mouseMove(&painter, painter.cellRect(1).center());
    QTest::mouseRelease(&painter, Qt::LeftButton, {}, painter.cellRect(1).center());
    QTest::mousePress(&painter, Qt::RightButton, {}, painter.cellRect(6).center());
    QTest::mouseMove(&painter, painter.cellRect(7).center());
    QTest::mouseRelease(&painter, Qt::RightButton, {}, painter.cellRect(7).center());
    // After both strokes only 1, 2 and 3 are painted: 7 and 8 are cleared and 3 is untouched.
    for (const PainterCell& cell : painter.items())
        QCOMPARE(cell.painted, QList<int>({1, 2, 3}).contains(cell.text.toInt()));

    // Return and the painter's button each emit saved with the painted members.
    QTest::keyClick(&painter, Qt::Key_Return);
    QTest::mouseClick(painter.findChild<QPushButton*>(), Qt::LeftButton);
    QCOMPARE(saved.count(), 2);
    QCOMPARE(saved.at(0).at(0).toString(), QStringLiteral("1-2-3"));
    QCOMPARE(saved.at(1).at(0).toString(), QStringLiteral("1-2-3"));

    // Escape closes the painter without emitting saved.
    QTest::keyClick(&painter, Qt::Key_Escape);
    QVERIFY(!painter.isVisible());
    QCOMPARE(saved.count(), 2);
}

// The members come out in cell order, whatever order they were painted in.
void TestRuleGrid::painterKeepsCellOrder()
{
    ItemPainter painter;
    painter.setItems({{QStringLiteral("MAT"), false},
                      {QStringLiteral("FIS"), true},
                      {QStringLiteral("QUI"), false},
                      {QStringLiteral("BIO"), false}},
                     QColor(255, 0, 0));
    painter.resize(520, 100);
    painter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&painter));
    // BIO is painted before MAT, yet members lists them in cell order, with the already painted
    // FIS between them.
    QTest::mouseClick(&painter, Qt::LeftButton, {}, painter.cellRect(3).center());
    QTest::mouseClick(&painter, Qt::LeftButton, {}, painter.cellRect(0).center());
    QCOMPARE(painter.members(), QStringLiteral("MAT-FIS-BIO"));
}

void TestRuleGrid::painterShowsPaintedCells()
{
    const QColor colour(128, 0, 255);
    ItemPainter painter;
    painter.setItems(numbered(12, {11}), colour);
    painter.resize(520, 120);
    painter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&painter));
    const QImage shown = painter.grab().toImage();
    // Cell 10 holds question 11, painted in the given colour; cell 9, question 10, is not.
    QCOMPARE(shown.pixelColor(painter.cellRect(10).topLeft() + QPoint(2, 2)), colour);
    QVERIFY(shown.pixelColor(painter.cellRect(9).topLeft() + QPoint(2, 2)) != colour);
    // Question 11 opens the second row of ten.
    QCOMPARE(painter.cellRect(10).left(), 0);
    // It starts below the first row, so each row holds ten cells.
    QVERIFY(painter.cellRect(10).top() >= painter.cellRect(9).bottom());
}

void TestRuleGrid::painterTakesAtMost120Cells()
{
    ItemPainter painter;
    // 130 cells offered, with 120 and 121 painted.
    painter.setItems(numbered(130, {120, 121}), Qt::red);
    // Cells past 120 are dropped along with 121's paint, so members holds only 120.
    QCOMPARE(painter.items().size(), 120);
    QCOMPARE(painter.members(), QStringLiteral("120"));
}

QTEST_MAIN(TestRuleGrid)
#include "tst_rulegrid.moc"
