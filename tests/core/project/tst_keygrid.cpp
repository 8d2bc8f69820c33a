/*
 * Qt tests for KeyGrid, an answer-key editor, and for the booklet helpers built on MemTable. The
 * grid has rows 0 to 11 and columns 1 to 10, so question number is 10 * row + column and the key
 * string is indexed by question minus one. Typing filters and maps each key, stores it at the
 * cursor and advances the cursor. The text box view trims the key. The booklet functions map
 * answers read in a booklet's order back to base questions, tidy and fill the per-booklet position
 * and letter fields, and round-trip the table through its byte image.
 */
#include "core/memtable/MemTableImage.h"
#include "core/project/BookletTable.h"
#include "core/project/KeyGrid.h"

#include <QTest>

using namespace corvela;
using namespace corvela::project;

class TestKeyGrid : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void cursorMoves_data();
    void cursorMoves();
    void cellsAndClicks();
    void textBox();
    void conversion_data();
    void conversion();
    void normalising();
    void copyingAndRefreshing();
    void bookletImage();
};

void TestKeyGrid::typing_data()
{
    QTest::addColumn<QChar>("typed");
    // Digits 1 to 5 stand for A to E. Digit 0, space and backspace all store a blank. Digits above
    // 5, letters past E, minus and accented letters are refused.
    QTest::addColumn<QString>("stored"); // empty: the key is ignored
    QTest::newRow("A") << QChar(u'A') << "A";
    QTest::newRow("E") << QChar(u'E') << "E";
    QTest::newRow("lower b") << QChar(u'b') << "B";
    QTest::newRow("lower e") << QChar(u'e') << "E";
    QTest::newRow("1") << QChar(u'1') << "A";
    QTest::newRow("3") << QChar(u'3') << "C";
    QTest::newRow("5") << QChar(u'5') << "E";
    QTest::newRow("0") << QChar(u'0') << " ";
    QTest::newRow("blank") << QChar(u' ') << " ";
    QTest::newRow("backspace") << QChar(u'\b') << " ";
    QTest::newRow("plus") << QChar(u'+') << "+";
    QTest::newRow("star") << QChar(u'*') << "*";
    QTest::newRow("equals") << QChar(u'=') << "=";
    QTest::newRow("6") << QChar(u'6') << "";
    QTest::newRow("f") << QChar(u'f') << "";
    QTest::newRow("F") << QChar(u'F') << "";
    QTest::newRow("minus") << QChar(u'-') << "";
    QTest::newRow("accented a") << QChar(u'á') << "";
}

void TestKeyGrid::typing()
{
    QFETCH(QChar, typed);
    QFETCH(QString, stored);
    KeyGrid grid;
    grid.setKey(QStringLiteral("DDDDD"));
    // Row 0, column 3 is question 3, which is index 2 in the key string.
    grid.moveTo(0, 3);
    const bool taken = grid.type(typed);
    QCOMPARE(taken, !stored.isEmpty());
    QCOMPARE(grid.isEdited(), taken);
    // key() stays at full grid size whatever is typed, unlike text(), which trims.
    QCOMPARE(grid.key().size(), KeyGrid::Cells);
    QCOMPARE(grid.key().at(2), taken ? stored.at(0) : QChar(u'D'));
    // A refused key neither marks the grid edited nor moves the cursor.
    QCOMPARE(grid.cursor(), taken ? 4 : 3);
    QCOMPARE(grid.questionCount(), 5);
}

void TestKeyGrid::cursorMoves_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");
    QTest::newRow("within a row") << 0 << 1 << 0 << 2;
    // Column 10 is the last of a row, so the next question is column 1 of the row below.
    QTest::newRow("10th question") << 0 << 10 << 1 << 1;
    QTest::newRow("end of row 5") << 5 << 10 << 6 << 1;
    QTest::newRow("question 119") << 11 << 9 << 11 << 10;
    // Question 120 is the last cell, so the cursor wraps back to question 1.
    QTest::newRow("question 120") << 11 << 10 << 0 << 1;
}

void TestKeyGrid::cursorMoves()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);
    KeyGrid grid;
    grid.moveTo(row, column);
    QVERIFY(grid.type(u'a'));
    QCOMPARE(grid.cursorRow(), nextRow);
    QCOMPARE(grid.cursorColumn(), nextColumn);
    QCOMPARE(grid.cell(row, column), QChar(u'A'));
    // For example, row 11, column 10 gives index 10 * 11 + 10 - 1 = 119.
    QCOMPARE(grid.key().indexOf(u'A'), 10 * row + column - 1);
}

void TestKeyGrid::cellsAndClicks()
{
    KeyGrid grid;
    grid.setKey(QStringLiteral("ABCDEABCDEB"));
    QCOMPARE(grid.cell(0, 1), QChar(u'A'));
    QCOMPARE(grid.cell(1, 1), QChar(u'B')); // question 11
    // Cells past the key's end read as blank. Cells outside the grid, including column 0, read as
    // a null QChar.
    QCOMPARE(grid.cell(11, 10), QChar(u' '));
    QCOMPARE(grid.cell(12, 1), QChar());
    QCOMPARE(grid.cell(0, 0), QChar());

    grid.moveTo(3, 7);
    // The cursor is the question number: 10 * 3 + 7 = 37. The out-of-range moves below leave it
    // unchanged.
    QCOMPARE(grid.cursor(), 37);
    grid.moveTo(12, 1);
    QCOMPARE(grid.cursor(), 37);
    grid.moveTo(2, 11);
    QCOMPARE(grid.cursor(), 37);

    // A fresh key puts the cursor back on question 1 and nothing is edited yet.
    grid.type(u'c');
    grid.setKey(QStringLiteral("E"));
    QCOMPARE(grid.cursor(), 1);
    QVERIFY(!grid.isEdited());
}

void TestKeyGrid::textBox()
{
    KeyGrid grid;
    grid.moveTo(0, 5);
    grid.type(u'3');
    // Blanks before the last answer are kept, so typing question 5 on an empty grid gives four
    // leading blanks.
    QCOMPARE(grid.text(), QStringLiteral("    C"));
    QCOMPARE(grid.questionCount(), 5);

    // Typing blanks over the tail shortens the key.
    grid.moveTo(0, 5);
    grid.type(u'0');
    QCOMPARE(grid.text(), QString());
    QCOMPARE(grid.questionCount(), 0);

    grid.markSaved();
    // setText strips blanks and tabs at both ends and marks the grid edited even after markSaved.
    grid.setText(QStringLiteral("  AB+*E  \t"));
    QVERIFY(grid.isEdited());
    QCOMPARE(grid.text(), QStringLiteral("AB+*E"));
    QCOMPARE(grid.questionCount(), 5);
    QCOMPARE(grid.cell(0, 3), QChar(u'+'));

    // Text longer than the grid is cut to KeyGrid::Cells questions.
    grid.setText(QString(130, u'A'));
    QCOMPARE(grid.questionCount(), KeyGrid::Cells);
}

namespace {

// Base question 1 sits at position 5 of booklet 3 with letter "B"; question 2 at position 1 with
// "E"; question 3 is not placed in booklet 3.
MemTable bookletExample()
{
    MemTable booklet = bookletLayout();
    booklet.appendRow({1, 1, "D", 5, "B"});
    booklet.appendRow({2, 2, "A", 1, "E"});
    // Position 0 is how "not placed in this booklet" is written.
    booklet.appendRow({3, 3, "C", 0, ""});
    return booklet;
}

} // namespace

void TestKeyGrid::conversion_data()
{
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("booklet");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("converted");
    // Question 3 has a row without a position in booklet 3: scored, always wrong.
    QTest::newRow("B at position 5 scores question 1") << "xxxxB"
                                                       << "3" << 3 << "Dnn";
    QTest::newRow("C at position 5 does not") << "xxxxC"
                                              << "3" << 3 << "nnn";
    QTest::newRow("both right") << "ExxxB"
                                << "3" << 3 << "DAn";
    QTest::newRow("blank answers") << "     "
                                   << "3" << 3 << "nnn";
    QTest::newRow("short answers") << "E"
                                   << "3" << 3 << "nAn";
    QTest::newRow("no answers read") << ""
                                     << "3" << 3 << "nnn";
    // Output is as long as asked. Questions past the table's three rows come out as "x".
    QTest::newRow("longer than the table") << "ExxxB"
                                           << "3" << 5 << "DAnxx";
    // Booklet 2's rows repeat the base positions and letters, so its answers map onto themselves.
    QTest::newRow("booklet 2") << "DAC"
                               << "2" << 3 << "DAC";
    // Booklets 0 and 1 and a booklet that is not a number return the answers unchanged.
    QTest::newRow("booklet 0 is the base") << "xxxxB"
                                           << "0" << 3 << "xxxxB";
    QTest::newRow("booklet 1 is the base") << "xxxxB"
                                           << "1" << 3 << "xxxxB";
    QTest::newRow("not a number") << "xxxxB"
                                  << "?" << 3 << "xxxxB";
    QTest::newRow("booklet 4 has no positions nor letters") << "xxxxB"
                                                            << "4" << 3 << "nnn";
}

void TestKeyGrid::conversion()
{
    QFETCH(QString, answers);
    QFETCH(QString, booklet);
    QFETCH(int, length);
    QFETCH(QString, converted);
    QCOMPARE(convertBookletAnswers(answers, booklet, bookletExample(), QStringLiteral("DAC"), length),
             converted);
}

void TestKeyGrid::normalising()
{
    MemTable stored = bookletLayout();
    stored.appendRow({3, 9, "E"});
    stored.appendRow({0, 1, "A"});
    stored.appendRow({7, 2, "B"});
    stored.appendRow({3, 4, "C"});
    stored.appendRow({1, 6, "D"});

    // Rows are rebuilt as questions 1 to 4 in order. Rows for question 0 or 7 fall outside that
    // range and are dropped, and question 2, which has no stored row, gets null fields.
    const MemTable booklet = normalisedBooklet(stored, 4);
    QCOMPARE(booklet.rowCount(), 4);
    for (int row = 0; row < 4; ++row)
        QCOMPARE(booklet.integer(row, u"t1"), row + 1);
    QCOMPARE(booklet.integer(0, u"t2"), 6);
    QCOMPARE(booklet.integer(2, u"t2"), 9); // the first row of a repeated question stays
    QCOMPARE(booklet.text(2, u"g2"), QStringLiteral("E"));
    QVERIFY(booklet.isNull(1, booklet.fieldIndex(u"t2")));

    // An empty table still yields one row per question, and a count of 0 yields none.
    QCOMPARE(normalisedBooklet(bookletLayout(), 3).rowCount(), 3);
    QCOMPARE(normalisedBooklet(stored, 0).rowCount(), 0);
}

void TestKeyGrid::copyingAndRefreshing()
{
    MemTable booklet = normalisedBooklet(bookletLayout(), 4);
    // Every booklet gets position equal to the question number and the key letter, blank included.
    // Key letters past the table's four rows are unused.
    copyBaseToBooklets(booklet, QStringLiteral("AB D  "));
    for (int number = FirstBooklet; number <= LastBooklet; ++number) {
        QCOMPARE(booklet.integer(3, positionField(number)), 4);
        QCOMPARE(booklet.text(0, letterField(number)), QStringLiteral("A"));
        QCOMPARE(booklet.text(2, letterField(number)), QStringLiteral(" "));
        QCOMPARE(booklet.text(3, letterField(number)), QStringLiteral("D"));
    }

    booklet.setValue(0, u"t3", 4);
    booklet.setValue(1, u"t3", 0);
    booklet.setValue(2, u"t3", 7);
    booklet.setValue(1, u"g3", "Q");
    // Each booklet letter is set from the key letter at its position, minus one. Row 0's position
    // 4 takes key[3], which is "E". A position past the key's length gives "n", and position 0
    // leaves the letter untouched.
    refreshBookletLetters(booklet, QStringLiteral("ABCE"));
    QCOMPARE(booklet.text(0, u"g3"), QStringLiteral("E"));
    QCOMPARE(booklet.text(1, u"g3"), QStringLiteral("Q")); // not in booklet 3: left alone
    QCOMPARE(booklet.text(2, u"g3"), QStringLiteral("n")); // beyond the key
    // Booklet 2 kept position 4 from the copy above, so it picks up "E" too.
    QCOMPARE(booklet.text(3, u"g2"), QStringLiteral("E"));

    // Booklet edits accept digits, "+" and blank but refuse "=", although the grid itself accepts
    // "=".
    QVERIFY(isBookletEdit(u'7'));
    QVERIFY(isBookletEdit(u'+'));
    QVERIFY(isBookletEdit(u' '));
    QVERIFY(!isBookletEdit(u'F'));
    QVERIFY(!isBookletEdit(u'='));
}

void TestKeyGrid::bookletImage()
{
    const MemTable booklet = bookletExample();
    auto back = readBooklet(writeBooklet(booklet));
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(back.value(), booklet);
    // The stored form is the plain table image, readable without any key.
    QCOMPARE(memtable_image::read(writeBooklet(booklet)).value(), booklet);

    // Empty bytes read as an empty table, not as an error, while bytes that are not a table image
    // fail.
    auto empty = readBooklet({});
    QVERIFY(empty);
    QCOMPARE(empty.value().rowCount(), 0);
    QVERIFY(!readBooklet(QByteArrayLiteral("not a table")));
}

QTEST_GUILESS_MAIN(TestKeyGrid)
#include "tst_keygrid.moc"
