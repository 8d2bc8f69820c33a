/*
 * Exercises the review rules as plain functions. It covers how a typed key becomes an answer and
 * moves the cursor, and how question numbers map to a ten-column answer grid and back. It also
 * covers how a sheet's checks become error text, how accepting error rows clears them, the
 * close-up, zoom and viewer geometry, the bound name search and the incremental roster jump. Each
 * slot reads a data table of hand-traced rows, and nothing needs a window, database or image file,
 * so the suite runs without an application object.
 */
#include "core/reading/review/AnswerTyping.h"
#include "core/reading/review/ErrorText.h"
#include "core/reading/review/NameSearch.h"
#include "core/reading/review/QuestionReview.h"

#include <QTest>

using namespace corvela;
using namespace corvela::reading;

// GridCell is registered so it can serve as a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(corvela::reading::GridCell)

namespace {

// A sheet read with every check passing, its letters all "k".
SheetReading cleanSheet()
{
    SheetReading s;
    // 'k' is the letter the error text treats as passing, as the clean row in errorText shows;
    // errorText overwrites the four check letters per row.
    s.letters = {QStringLiteral("k"), QStringLiteral("k"), QStringLiteral("k"),
                 QStringLiteral("k"), QStringLiteral("k"), QString()};
    return s;
}

// Builds a mark result whose answer string and per-question slots hold the same characters, slot i
// taking answers[i], so the typing tests can check that both change together.
MarkResult answered(const QString& answers)
{
    MarkResult marks;
    marks.answers = answers;
    for (int i = 0; i < answers.size(); ++i)
        marks.questions[i].character = answers.at(i);
    return marks;
}

} // namespace

class TestReviewRules : public QObject
{
    Q_OBJECT

private slots:
    void typedKeys_data();
    void typedKeys();
    void cursorMoves_data();
    void cursorMoves();
    void gridCells_data();
    void gridCells();
    void selectableCells_data();
    void selectableCells();
    void errorText_data();
    void errorText();
    void questionErrorRows_data();
    void questionErrorRows();
    void acceptingDeletesTheRowAndFinallyMarksTheSheetReviewed();
    void closeUpGeometry_data();
    void closeUpGeometry();
    void zoomStaysInsideTheImage_data();
    void zoomStaysInsideTheImage();
    void viewerKeepsProportions_data();
    void viewerKeepsProportions();
    void nameSearchBindsEveryWord_data();
    void nameSearchBindsEveryWord();
    void nameSearchRefusesBadTables();
    void incrementalJump_data();
    void incrementalJump();
};

// Digits 1 to 5 and letters a to e in either case map to A to E. The keys 0, space, comma and dot
// clear the answer to a space. Anything else is refused with no stored value, including 6 to 9, f,
// x, star and minus.
void TestReviewRules::typedKeys_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QChar>("stored");
    QTest::newRow("1 is A") << QChar(u'1') << true << QChar(u'A');
    QTest::newRow("3 is C") << QChar(u'3') << true << QChar(u'C');
    QTest::newRow("5 is E") << QChar(u'5') << true << QChar(u'E');
    QTest::newRow("6 refused") << QChar(u'6') << false << QChar();
    QTest::newRow("9 refused") << QChar(u'9') << false << QChar();
    QTest::newRow("a upper") << QChar(u'a') << true << QChar(u'A');
    QTest::newRow("e upper") << QChar(u'e') << true << QChar(u'E');
    QTest::newRow("f refused") << QChar(u'f') << false << QChar();
    QTest::newRow("D kept") << QChar(u'D') << true << QChar(u'D');
    QTest::newRow("F refused") << QChar(u'F') << false << QChar();
    QTest::newRow("0 clears") << QChar(u'0') << true << QChar(u' ');
    QTest::newRow("space clears") << QChar(u' ') << true << QChar(u' ');
    QTest::newRow("comma clears") << QChar(u',') << true << QChar(u' ');
    QTest::newRow("dot clears") << QChar(u'.') << true << QChar(u' ');
    QTest::newRow("x refused") << QChar(u'x') << false << QChar();
    QTest::newRow("star refused") << QChar(u'*') << false << QChar();
    QTest::newRow("minus refused") << QChar(u'-') << false << QChar();
}

// The key lands in the answer string (what the card saves) and in the slot alike; a refused key
// leaves both as they were.
void TestReviewRules::typedKeys()
{
    QFETCH(QChar, key);
    QFETCH(bool, accepted);
    QFETCH(QChar, stored);
    // typedAnswer alone decides acceptance; typeAnswer must agree with it and also write the slot.
    const std::optional<QChar> typed = typedAnswer(key);
    QCOMPARE(typed.has_value(), accepted);
    // The sheet starts as '*B.D', so question 3 is the '.' at index 2, and its neighbours show
    // that only that character changes.
    MarkResult marks = answered(QStringLiteral("*B.D"));
    const TypedKey result = typeAnswer(marks, 3, key);
    QCOMPARE(result.accepted, accepted);
    if (accepted) {
        QCOMPARE(*typed, stored);
        QCOMPARE(marks.answers, QStringLiteral("*B") + stored + u'D');
        QCOMPARE(marks.questions.at(2).character, stored);
    } else {
        QCOMPARE(marks.answers, QStringLiteral("*B.D"));
        QCOMPARE(marks.questions.at(2).character, QChar(u'.'));
        // On refusal the cursor stays on the question that was typed at instead of moving on.
        QCOMPARE(result.next, 3);
    }
}

// Each row types at one question of a sheet with count questions. next is question + 1, and the
// last question wraps back to 1 with wrapped set: 45 of 45 gives 1, while 110 of 120 simply goes
// on to 111.
void TestReviewRules::cursorMoves_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("next cell") << 45 << 1 << 2 << false;
    QTest::newRow("end of a row") << 45 << 10 << 11 << false;
    QTest::newRow("before the last") << 45 << 44 << 45 << false;
    QTest::newRow("last of 45 wraps") << 45 << 45 << 1 << true;
    QTest::newRow("last of 120 wraps") << 120 << 120 << 1 << true;
    QTest::newRow("row 11 to row 12") << 120 << 110 << 111 << false;
}

void TestReviewRules::cursorMoves()
{
    QFETCH(int, count);
    QFETCH(int, question);
    QFETCH(int, next);
    QFETCH(bool, wrapped);
    // All blanks, so the single 'B' counted afterwards can only come from this keystroke, stored
    // uppercase from 'b'.
    MarkResult marks = answered(QString(count, u'.'));
    const TypedKey result = typeAnswer(marks, question, u'b');
    QVERIFY(result.accepted);
    QCOMPARE(result.next, next);
    QCOMPARE(result.wrapped, wrapped);
    // question is 1-based, hence the index question - 1.
    QCOMPARE(marks.answers.at(question - 1), QChar(u'B'));
    QCOMPARE(marks.answers.count(u'B'), 1);
}

// Questions fill rows of ten: the row is (q - 1) / 10 + 1 and the column (q - 1) % 10 + 1. So 112
// gives (111 / 10 + 1, 111 % 10 + 1) = (12, 2), and 10 stays on row 1 as column 10.
void TestReviewRules::gridCells_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<GridCell>("cell");
    QTest::newRow("1") << 1 << GridCell{1, 1};
    QTest::newRow("9") << 9 << GridCell{1, 9};
    QTest::newRow("10") << 10 << GridCell{1, 10};
    QTest::newRow("11") << 11 << GridCell{2, 1};
    QTest::newRow("45") << 45 << GridCell{5, 5};
    QTest::newRow("112") << 112 << GridCell{12, 2};
    QTest::newRow("120") << 120 << GridCell{12, 10};
}

void TestReviewRules::gridCells()
{
    QFETCH(int, question);
    QFETCH(GridCell, cell);
    // The mapping must round-trip in both directions.
    QCOMPARE(questionCell(question), cell);
    QCOMPARE(cellQuestion(cell), question);
}

// Row 0 and column 0 are headers and row 13 is below the grid. A cell is selectable only if its
// question is within count: (5, 6) is question 46 and (6, 1) is question 51, both past 45. With no
// questions, no cell is selectable.
void TestReviewRules::selectableCells_data()
{
    QTest::addColumn<GridCell>("cell");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("selectable");
    QTest::newRow("last question") << GridCell{5, 5} << 45 << true;
    QTest::newRow("past the count") << GridCell{5, 6} << 45 << false;
    QTest::newRow("next row past the count") << GridCell{6, 1} << 45 << false;
    QTest::newRow("header row") << GridCell{0, 3} << 120 << false;
    QTest::newRow("header column") << GridCell{3, 0} << 120 << false;
    QTest::newRow("below the grid") << GridCell{13, 1} << 120 << false;
    QTest::newRow("no questions") << GridCell{1, 1} << 0 << false;
}

void TestReviewRules::selectableCells()
{
    QFETCH(GridCell, cell);
    QFETCH(int, count);
    QFETCH(bool, selectable);
    QCOMPARE(selectableCell(cell, count), selectable);
}

// In the every-check row, ok 'E' adds Marcas, okc 'C' Cadastro, okr 'R' Repete and oko 'E'
// Caderno, and the reasons add Tipo, Tamanho folha and QR code. A '-' letter, as in the accepted
// rows, adds nothing. With the switches off only the QR reason still shows, and led is set exactly
// when the text is not empty.
void TestReviewRules::errorText_data()
{
    QTest::addColumn<bool>("imageError");
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QString>("letters"); // ok okc okr oko
    QTest::addColumn<bool>("switchesOn");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("led");
    const QStringList none;
    QTest::newRow("clean") << false << none << "kkkk" << true << "" << false;
    QTest::newRow("image") << true << QStringList{"imagem"} << "kkkk" << true << "imagem,Erro: " << true;
    QTest::newRow("every check") << false << QStringList{"QR", "tamanho", "tipo"} << "ECRE" << true
                                 << "Cadastro, Caderno, Repete, Marcas, Tipo, Tamanho folha, QR code,"
                                 << true;
    QTest::newRow("switches off") << false << QStringList{"QR"} << "ECRE" << false << "QR code," << true;
    QTest::newRow("marks") << false << none << "Ekkk" << true << "Marcas, " << true;
    QTest::newRow("marks accepted") << false << none << "-kkk" << true << "" << false;
    QTest::newRow("roster and repeated") << false << none << "kCRk" << true << "Cadastro, Repete, " << true;
    QTest::newRow("number looked up") << false << none << "k-kk" << true << "" << false;
    QTest::newRow("paper and booklet")
        << false << QStringList{"tamanho"} << "kkkE" << true << "Caderno, Tamanho folha, " << true;
    QTest::newRow("corners") << false << QStringList{"cantos: canto 2"} << "kkkk" << true
                             << "cantos: canto 2, " << true;
}

void TestReviewRules::errorText()
{
    QFETCH(bool, imageError);
    QFETCH(QStringList, reasons);
    QFETCH(QString, letters);
    QFETCH(bool, switchesOn);
    QFETCH(QString, text);
    QFETCH(bool, led);
    SheetReading sheet = cleanSheet();
    sheet.imageError = imageError;
    sheet.reasons = reasons;
    sheet.letters.ok = letters.at(0);
    sheet.letters.okc = letters.at(1);
    sheet.letters.okr = letters.at(2);
    sheet.letters.oko = letters.at(3);
    // Two error rows are attached in every row of the table; the text never lists them, but
    // result.rows must count both whatever the switches.
    sheet.student.errors = {{3, QStringLiteral("Q3"), 3003, 0}, {5, QStringLiteral("Q5"), 3005, 2}};
    const bool on = switchesOn;
    const CheckSwitches checks{on, on, on, on, on};
    const ErrorText result = verificaErro(sheet, checks);
    QCOMPARE(result.text, text);
    QCOMPARE(result.led, led);
    QCOMPARE(result.rows, 2);
}

// Lookups must match the question number exactly, so 112 and 11 each find their own row. Row 0
// belongs to a number field (N5), so question 5 finds nothing, and 12 has no row at all.
void TestReviewRules::questionErrorRows_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("row");
    QTest::newRow("112 is not 11") << 112 << 2;
    QTest::newRow("11 is not 112") << 11 << 1;
    QTest::newRow("a number row is no question") << 5 << -1;
    QTest::newRow("no row") << 12 << -1;
}

void TestReviewRules::questionErrorRows()
{
    QFETCH(int, question);
    QFETCH(int, row);
    const ErrorRows errors{{5, QStringLiteral("N5"), 2005, 0},
                           {11, QStringLiteral("Q11"), 3011, 0},
                           {112, QStringLiteral("Q112"), 3112, 2}};
    QCOMPARE(questionErrorRow(errors, question), row);
    // errorRowQuestion gives 0 for the N5 row and 112 for Q112; the caption follows the row's last
    // field, 0 giving branco and 2 rasura.
    QCOMPARE(errorRowQuestion(errors.at(0)), 0);
    QCOMPARE(errorRowQuestion(errors.at(2)), 112);
    QCOMPARE(acceptCaption(errors.at(1)), QStringLiteral("branco"));
    QCOMPARE(acceptCaption(errors.at(2)), QStringLiteral("rasura"));
}

void TestReviewRules::acceptingDeletesTheRowAndFinallyMarksTheSheetReviewed()
{
    SheetReading sheet = cleanSheet();
    sheet.letters.ok = QStringLiteral("E");
    sheet.marks = answered(QStringLiteral("A.C*E"));
    ErrorRows& errors = sheet.student.errors;
    errors = {{2, QStringLiteral("Q2"), 3002, 0}, {4, QStringLiteral("Q4"), 3004, 2}};

    // marcaMarca removes the given row and returns the row to continue with: 0 while rows remain
    // and -1 once the list is empty. Only emptying the list changes letters.ok, from E to '-'.
    QCOMPARE(marcaMarca(errors, sheet.letters, 1), 0);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).item, QStringLiteral("Q2"));
    QCOMPARE(sheet.letters.ok, QStringLiteral("E"));

    QCOMPARE(marcaMarca(errors, sheet.letters, 0), -1);
    QVERIFY(errors.isEmpty());
    QCOMPARE(sheet.letters.ok, QStringLiteral("-"));
    // With ok now '-' and no error rows left, default switches leave nothing to report.
    QCOMPARE(verificaErro(sheet, CheckSwitches{}).text, QString());
    // Accepting keeps what was read: the blank and the double mark stay.
    QCOMPARE(sheet.marks.answers, QStringLiteral("A.C*E"));
}

// With no offsets the cut grows the region by 10 on each side horizontally and 5 vertically, so
// (100, 200, 80, 20) becomes (90, 195, 100, 30). dx is subtracted from x and dy added to y, so dx
// 3, dy 2 gives (87, 197), and reference is subtracted from y, 195 - 7 = 188. The guide line is
// half the height plus 5 plus guide, 10 + 5 = 15. The grain outline is relative to the unadjusted
// cut: 130 - 90 = 40 and 204 - 195 = 9.
void TestReviewRules::closeUpGeometry_data()
{
    QTest::addColumn<QRect>("region");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("guide");
    QTest::addColumn<QRect>("cut");
    QTest::addColumn<int>("guideY");
    QTest::addColumn<QRect>("grain"); // of a grain at (130, 204), 12 x 10
    QTest::newRow("no adjustment") << QRect(100, 200, 80, 20) << 0 << 0 << 0 << 0 << QRect(90, 195, 100, 30)
                                   << 15 << QRect(40, 9, 12, 10);
    QTest::newRow("moved right and down") << QRect(100, 200, 80, 20) << 3 << 2 << 0 << 0
                                          << QRect(87, 197, 100, 30) << 15 << QRect(40, 9, 12, 10);
    QTest::newRow("moved left and up") << QRect(100, 200, 80, 20) << -4 << -6 << 0 << 0
                                       << QRect(94, 189, 100, 30) << 15 << QRect(40, 9, 12, 10);
    QTest::newRow("reference raises") << QRect(100, 200, 80, 20) << 0 << 0 << 7 << 0
                                      << QRect(90, 188, 100, 30) << 15 << QRect(40, 9, 12, 10);
    QTest::newRow("guide offset") << QRect(100, 200, 80, 20) << 0 << 0 << 0 << -3 << QRect(90, 195, 100, 30)
                                  << 12 << QRect(40, 9, 12, 10);
    // 10.5 and 11.5 round to even.
    QTest::newRow("odd height 21") << QRect(100, 200, 80, 21) << 0 << 0 << 0 << 0 << QRect(90, 195, 100, 31)
                                   << 15 << QRect(40, 9, 12, 10);
    // Half of 23 is 11.5, which rounds to 12, plus 5 plus guide 1 gives 18; height 21 takes 10.5
    // down to 10 for 15.
    QTest::newRow("odd height 23") << QRect(100, 200, 80, 23) << 0 << 0 << 0 << 1 << QRect(90, 195, 100, 33)
                                   << 18 << QRect(40, 9, 12, 10);
}

void TestReviewRules::closeUpGeometry()
{
    QFETCH(QRect, region);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, reference);
    QFETCH(int, guide);
    QFETCH(QRect, cut);
    QFETCH(int, guideY);
    QFETCH(QRect, grain);
    QCOMPARE(closeUpRect(region, dx, dy, reference), cut);
    QCOMPARE(guideLineY(region.height(), guide), guideY);
    QCOMPARE(grainOutline(region, QPoint(130, 204), QSize(12, 10)), grain);
}

// The zoom grows the region by 60 on every side, so (500, 600, 80, 20) becomes (440, 540, 200,
// 140). x and y are clamped at 0, and width and height are capped at the image's 1000 x 1400, as
// 950 + 120 = 1070 is capped to 1000.
void TestReviewRules::zoomStaysInsideTheImage_data()
{
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QRect>("zoom");
    const QSize image(1000, 1400);
    QTest::newRow("inside") << QRect(500, 600, 80, 20) << QRect(440, 540, 200, 140);
    QTest::newRow("near the top left") << QRect(30, 40, 80, 20) << QRect(0, 0, 200, 140);
    QTest::newRow("wider than the image") << QRect(100, 600, 950, 20) << QRect(40, 540, 1000, 140);
    QTest::newRow("taller than the image") << QRect(100, 100, 80, 1350) << QRect(40, 40, 200, 1400);
}

void TestReviewRules::zoomStaysInsideTheImage()
{
    QFETCH(QRect, region);
    QFETCH(QRect, zoom);
    QCOMPARE(zoomRect(region, QSize(1000, 1400)), zoom);
}

// Width is the image's aspect applied to the height, rounded half to even, plus 2. So 1000 * 700 /
// 1400 = 500 gives 502, and 1 * 5 / 2 = 2.5 rounds to 2 for 4. With no image the viewer falls back
// to 200 x 500 whatever the height.
void TestReviewRules::viewerKeepsProportions_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("size");
    QTest::newRow("no image") << QSize() << 720 << QSize(200, 500);
    QTest::newRow("portrait") << QSize(1000, 1400) << 700 << QSize(502, 700);
    QTest::newRow("landscape") << QSize(1400, 1000) << 500 << QSize(702, 500);
    QTest::newRow("half to even") << QSize(1, 2) << 5 << QSize(4, 5);
}

void TestReviewRules::viewerKeepsProportions()
{
    QFETCH(QSize, image);
    QFETCH(int, height);
    QFETCH(QSize, size);
    QCOMPARE(viewerSize(image, height), size);
}

// Each whitespace-separated word adds one 'nome like ?' condition joined by and, bound as %word%.
// Runs of spaces collapse, and text of only spaces yields the query with no where clause and no
// binds.
void TestReviewRules::nameSearchBindsEveryWord_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("binds");
    QTest::newRow("nothing") << "   "
                             << "select * from cad_turma order by nome" << QStringList();
    QTest::newRow("one word") << "silva"
                              << "select * from cad_turma where nome like ? order by nome"
                              << QStringList{"%silva%"};
    QTest::newRow("spaces collapsed")
        << "  ana   maria  souza "
        << "select * from cad_turma where nome like ? and nome like ? and nome like ? "
           "order by nome"
        << QStringList{"%ana%", "%maria%", "%souza%"};
    // Quotes stay in the value: the typed text never becomes SQL.
    QTest::newRow("quote") << "d'avila' or '1'='1"
                           << "select * from cad_turma where nome like ? and nome like ? and nome like ? "
                              "order by nome"
                           << QStringList{"%d'avila'%", "%or%", "%'1'='1%"};
}

void TestReviewRules::nameSearchBindsEveryWord()
{
    QFETCH(QString, typed);
    QFETCH(QString, sql);
    QFETCH(QStringList, binds);
    const auto query = nameSearchQuery(QStringLiteral("cad_turma"), typed);
    QVERIFY2(query, qPrintable(query.error()));
    QCOMPARE(query.value().sql, sql);
    QCOMPARE(query.value().binds, binds);
}

// The table name goes into the SQL text instead of a bind, so names with a semicolon, a space or
// nothing at all must be refused with an error.
void TestReviewRules::nameSearchRefusesBadTables()
{
    for (const QString& table :
         {QStringLiteral("cad_x; drop table cad_x"), QStringLiteral("cad x"), QString()})
        QVERIFY(!nameSearchQuery(table, QStringLiteral("ana")));
}

// The jump finds the first row whose name starts with the text, ignoring case, or whose number
// starts with it. So 'bru' stops at row 1 before row 2, '03' matches 0305, and '0' finds row 0's
// number before row 3's name. Text found only inside a name, an unknown number or an empty string
// gives -1.
void TestReviewRules::incrementalJump_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::newRow("name prefix") << "bru" << 1;
    QTest::newRow("name ignores case") << "BRUNA" << 2;
    QTest::newRow("number prefix") << "03" << 2;
    QTest::newRow("number, not name") << "0" << 0;
    QTest::newRow("name inside, not a prefix") << "souza" << -1;
    QTest::newRow("no number") << "9" << -1;
    QTest::newRow("nothing typed") << "" << -1;
}

void TestReviewRules::incrementalJump()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    const QList<RosterEntry> rows{{QStringLiteral("Ana Souza"), QStringLiteral("0102")},
                                  {QStringLiteral("bruno"), QStringLiteral("0201")},
                                  {QStringLiteral("Bruna"), QStringLiteral("0305")},
                                  {QStringLiteral("0 Zero"), QStringLiteral("0400")}};
    // Qualified so it calls the library function and not this test slot of the same name.
    QCOMPARE(reading::incrementalJump(rows, text), row);
}

QTEST_APPLESS_MAIN(TestReviewRules)
#include "tst_reviewrules.moc"
