/*
 * Tests drive the sheet review panel and the roster name search through simulated keys and clicks,
 * checking both the widgets and the data they change. initTestCase reads one synthesised clean
 * sheet once and then makes it doubtful. init copies that read into m_sheet before each test, so
 * every test starts from the same answers and errors. The panel edits m_sheet in place through the
 * pointer given to showSheet, so the tests check the edits there. The last test builds a three-row
 * roster in a scratch MySQL database and reads it through a named Qt SQL connection.
 */
#include "core/notify/RecordingNotifier.h"
#include "core/reading/pipeline/SheetReader.h"
#include "core/reading/review/AnswerTyping.h"
#include "gui/reading/review/CloseUpView.h"
#include "gui/reading/review/NameSearchPanel.h"
#include "gui/reading/review/QuestionGrid.h"
#include "gui/reading/review/ReviewPanel.h"
#include "support/DatabaseTestCase.h"
#include "support/SheetSynth.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace corvela;
using namespace corvela::reading;
using namespace corvela::test;

namespace {

// Form whose shipped template and synthesised sheet every test uses; initTestCase requires the
// read of it to give 60 answers.
const QString kForm = QStringLiteral("A5Q_R60");
// Seed for both the synthesised sheet and its degradation; initTestCase refuses it if it is a
// held-out seed.
constexpr quint32 kSeed = 402;

// questionCell gives a 1-based row and column for a question number, so both are lowered by one to
// index the QTableWidget items.
QString cellText(QuestionGrid* grid, int question)
{
    const GridCell cell = questionCell(question);
    return grid->item(cell.row - 1, cell.column - 1)->text();
}

} // namespace

class TestReviewPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void typingEditsTheAnswers();
    void typingPastTheLastQuestionWraps();
    void acceptingEveryErrorMarksTheSheetReviewed();
    void adjustmentsFollowTheButtons();
    void saveAndNumberAreForwarded();
    void nameSearchPassesTheChosenNumber();

private:
    // Template and mark settings are kept so each test can hand the same ones to showSheet.
    templates::ReadingTemplate m_tpl;
    // The doubtful read built once in initTestCase; tests never change it directly.
    SheetReading m_read;
    MarkSettings m_marks;
    // Per-test copy that the panel edits; init refills it from m_read.
    SheetReading m_sheet;
};

// A clean sheet read as a real one, then made doubtful: question 3 left blank and question 5
// marked twice.
void TestReviewPanel::initTestCase()
{
    QVERIFY(!heldOutSeed(kSeed));
    const forms::ShippedForm& form = shippedForm(kForm);
    auto synth = synthesiseSheet({form, kSeed, SheetKind::Clean});
    QVERIFY2(synth, qPrintable(synth.error()));
    m_tpl = shippedTemplate(kForm);
    const ReadingSettings settings = synthReadingSettings(form);
    m_marks = settings.marks;
    SheetReader reader(m_tpl, settings);
    // The sheet is degraded as a 300 dpi scan so the reader works on a realistic image rather than
    // the clean synthesis.
    m_read = reader.read(degrade(synth.value().image, Degradation::Scan300, kSeed));
    QVERIFY2(!m_read.imageError, qPrintable(m_read.message));
    QCOMPARE(m_read.marks.answers.size(), 60);
    // Index 2 is question 3 and index 4 is question 5, matching the two error entries set below.
    m_read.marks.answers[2] = u'.';
    m_read.marks.answers[4] = u'*';
    // One error entry for each altered question, 3 and 5, so the panel lists two errors and opens
    // on question 3.
    m_read.student.errors = {{3, QStringLiteral("Q3"), 3003, 0}, {5, QStringLiteral("Q5"), 3005, 2}};
    m_read.letters = {QStringLiteral("E"), QStringLiteral("k"), QStringLiteral("k"),
                      QStringLiteral("k"), QStringLiteral("k"), QString()};
    // This reason makes the panel show "Marcas, " in its error label and light the LedMarcas
    // indicator.
    m_read.reasons = QStringList{QStringLiteral("marcas")};
}

void TestReviewPanel::init()
{
    // The copy keeps one test's typing and accepted errors from reaching the next test.
    m_sheet = m_read;
}

void TestReviewPanel::typingEditsTheAnswers()
{
    RecordingNotifier notifier;
    ReviewPanel panel(notifier);
    panel.showSheet(&m_sheet, &m_tpl, m_marks, CheckSwitches{});
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy edited(&panel, &ReviewPanel::edited);
    QuestionGrid* grid = panel.findChild<QuestionGrid*>(QStringLiteral("em_que"));
    QVERIFY(grid);
    const QString before = m_sheet.marks.answers;

    // Typing "2" sets question 1 to 'B' and moves to question 2; then "e" gives 'E' and "0" gives
    // ' ' for question 3. The answers start "BE " after three edits, and the cursor stands on
    // question 4.
    panel.showQuestion(1);
    QTest::keyClick(grid, Qt::Key_2);
    QCOMPARE(m_sheet.marks.answers.at(0), QChar(u'B'));
    QCOMPARE(cellText(grid, 1), QStringLiteral("B"));
    QCOMPARE(grid->currentQuestion(), 2);
    QTest::keyClicks(grid, QStringLiteral("e0"));
    QCOMPARE(m_sheet.marks.answers.left(3), QStringLiteral("BE "));
    QCOMPARE(m_sheet.marks.questions.at(2).character, QChar(u' '));
    QCOMPARE(edited.count(), 3);
    QVERIFY(panel.saveButton()->isEnabled());

    // A refused key empties the cell but not the answer, and the cursor stays.
    QTest::keyClick(grid, Qt::Key_X);
    QCOMPARE(grid->currentQuestion(), 4);
    QCOMPARE(cellText(grid, 4), QString());
    QCOMPARE(m_sheet.marks.answers.mid(3), before.mid(3));
    QCOMPARE(edited.count(), 3);
    // Cells past the question count cannot be chosen.
    QVERIFY(!(grid->item(6, 0)->flags() & Qt::ItemIsSelectable));
    QVERIFY(grid->item(5, 9)->flags() & Qt::ItemIsSelectable);
}

void TestReviewPanel::typingPastTheLastQuestionWraps()
{
    RecordingNotifier notifier;
    ReviewPanel panel(notifier);
    panel.showSheet(&m_sheet, &m_tpl, m_marks, CheckSwitches{});
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QuestionGrid* grid = panel.grid();
    // "A" goes to question 59 and "C" to question 60. Only the key on the last question wraps the
    // cursor to question 1 and raises the "gravar cartão." notice.
    panel.showQuestion(59);
    QTest::keyClick(grid, Qt::Key_A);
    QVERIFY(!notifier.hasAviso(QStringLiteral("gravar cartão.")));
    QTest::keyClick(grid, Qt::Key_C);
    QCOMPARE(m_sheet.marks.answers.right(2), QStringLiteral("AC"));
    QCOMPARE(grid->currentQuestion(), 1);
    QVERIFY(notifier.hasAviso(QStringLiteral("gravar cartão.")));
}

void TestReviewPanel::acceptingEveryErrorMarksTheSheetReviewed()
{
    RecordingNotifier notifier;
    ReviewPanel panel(notifier);
    panel.showSheet(&m_sheet, &m_tpl, m_marks, CheckSwitches{});
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The label comes from the reasons set in initTestCase; the LED shows the count of the two
    // error entries.
    QCOMPARE(panel.errorLabel()->text(), QStringLiteral("Marcas, "));
    QCOMPARE(panel.errorLed()->text(), QStringLiteral("2"));
    QVERIFY(panel.indicator(QStringLiteral("LedMarcas"))->property("lit").toBool());
    QCOMPARE(panel.errorGrid()->rowCount(), 2);
    // The panel opens on the first error.
    QCOMPARE(panel.currentQuestion(), 3);
    QPushButton* accept = panel.closeUp()->acceptButton();
    QVERIFY(!accept->isHidden());
    // The accept button's text follows the error under the cursor: "branco" for the blank question
    // 3 and "rasura" for the doubly marked question 5.
    QCOMPARE(accept->text(), QStringLiteral("branco"));

    panel.showQuestion(5);
    QCOMPARE(accept->text(), QStringLiteral("rasura"));
    // Accepting question 5 removes its entry and moves the cursor to the remaining error, question
    // 3. The first letter stays "E" while an error is left.
    QTest::mouseClick(accept, Qt::LeftButton);
    QCOMPARE(m_sheet.student.errors.size(), 1);
    QCOMPARE(m_sheet.letters.ok, QStringLiteral("E"));
    QCOMPARE(panel.currentQuestion(), 3);
    QCOMPARE(panel.errorLed()->text(), QStringLiteral("1"));

    // Accepting the last error empties the list; the panel then sets the letter to "-", clears the
    // label, turns off the indicator and hides the button.
    QTest::mouseClick(accept, Qt::LeftButton);
    QVERIFY(m_sheet.student.errors.isEmpty());
    QCOMPARE(m_sheet.letters.ok, QStringLiteral("-"));
    QCOMPARE(panel.errorGrid()->rowCount(), 0);
    QCOMPARE(panel.errorLabel()->text(), QString());
    QVERIFY(!panel.indicator(QStringLiteral("LedMarcas"))->property("lit").toBool());
    QVERIFY(accept->isHidden());
    // What was read stays: the blank and the double mark.
    QCOMPARE(m_sheet.marks.answers.at(2), QChar(u'.'));
    QCOMPARE(m_sheet.marks.answers.at(4), QChar(u'*'));
}

void TestReviewPanel::adjustmentsFollowTheButtons()
{
    RecordingNotifier notifier;
    ReviewPanel panel(notifier);
    panel.showSheet(&m_sheet, &m_tpl, m_marks, CheckSwitches{});
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The adjustment buttons are found by object name; the keep control only needs to be a
    // QAbstractButton.
    auto* up = panel.findChild<QPushButton*>(QStringLiteral("LedCima"));
    auto* side = panel.findChild<QPushButton*>(QStringLiteral("LedLado"));
    auto* keep = panel.findChild<QAbstractButton*>(QStringLiteral("LedKeepArruma"));
    auto* reference = panel.findChild<QPushButton*>(QStringLiteral("BarrumaRef"));
    QVERIFY(up && side && keep && reference);
    // Two left clicks on "up" give dy 2, and a right click on "side" gives dx -1. The reference
    // button sets arrumaRef, and intmar keeps the value passed to showSheet.
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(side, Qt::RightButton);
    QTest::mouseClick(reference, Qt::LeftButton);
    MarkSettings adjusted = panel.adjustedMarks();
    QCOMPARE(adjusted.dy, 2);
    QCOMPARE(adjusted.dx, -1);
    QVERIFY(adjusted.arrumaRef);
    QCOMPARE(adjusted.intmar, m_marks.intmar);
    QVERIFY(side->property("lit").toBool());
    QVERIFY(!up->property("lit").toBool());

    // While keep is checked, resetAdjustments leaves dy at 2; once it is unchecked, the reset
    // brings dy and dx back to 0.
    keep->setChecked(true);
    panel.resetAdjustments();
    QCOMPARE(panel.adjustedMarks().dy, 2);
    keep->setChecked(false);
    panel.resetAdjustments();
    QCOMPARE(panel.adjustedMarks().dy, 0);
    QCOMPARE(panel.adjustedMarks().dx, 0);
}

void TestReviewPanel::saveAndNumberAreForwarded()
{
    RecordingNotifier notifier;
    ReviewPanel panel(notifier);
    panel.showSheet(&m_sheet, &m_tpl, m_marks, CheckSwitches{});
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy saved(&panel, &ReviewPanel::saveRequested);
    QSignalSpy numbers(&panel, &ReviewPanel::numberEntered);
    // Save is disabled first so the test can see that entering a number enables it again.
    panel.setSaveEnabled(false);
    QLineEdit* number = panel.findChild<QLineEdit*>(QStringLiteral("numero"));
    QVERIFY(number);
    // The number keeps its leading zero because numberEntered carries it as text.
    number->setText(QStringLiteral("0765432"));
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(numbers.count(), 1);
    QCOMPARE(numbers.at(0).at(0).toString(), QStringLiteral("0765432"));
    QVERIFY(panel.saveButton()->isEnabled());
    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("Bgravacartao")), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);

    // A null sheet and template leave the grid with no questions and the error list empty.
    panel.showSheet(nullptr, nullptr, m_marks, CheckSwitches{});
    QCOMPARE(panel.grid()->questionCount(), 0);
    QCOMPARE(panel.errorGrid()->rowCount(), 0);
}

// The roster filtered by typed words, the typed start of a name selecting its row, and "repassa"
// handing that student's number on.
void TestReviewPanel::nameSearchPassesTheChosenNumber()
{
    DatabaseTestCase db;
    CORVELA_START_DATABASE(db, Scratch);
    // Only nome and na get values; the other columns exist so the table has the roster's shape.
    QVERIFY(db.run(QStringLiteral("create table cad_sala (nome varchar(60), na varchar(20), ngi varchar(10), "
                                  "fr varchar(10), gr varchar(10), sl varchar(10))")));
    QVERIFY(db.run(QStringLiteral("insert into cad_sala (nome, na) values ('Bruno Souza', '0201'), "
                                  "('Ana Souza', '0102'), ('Maria Bruna', '0305')")));
    const QString connection = QStringLiteral("review_panel");
    {
        // The connection is registered under its own name and reaches the test server over the
        // socket in CORVELA_TEST_DB_SOCKET. The panel is then given only that connection name.
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connection);
        sql.setConnectOptions(QStringLiteral("UNIX_SOCKET=") +
                              qEnvironmentVariable("CORVELA_TEST_DB_SOCKET"));
        sql.setUserName(QStringLiteral("root"));
        sql.setDatabaseName(db.name());
        QVERIFY(sql.open());
        RecordingNotifier notifier;
        NameSearchPanel panel(connection, QStringLiteral("cad_sala"), notifier);
        // Rows come ordered by name, so "Ana Souza", inserted second, is row 0.
        QCOMPARE(panel.rowCount(), 3);
        QCOMPARE(panel.valueAt(0, QStringLiteral("nome")), QStringLiteral("Ana Souza"));

        // The lower-case search "souza" still matches both Souza rows when Return is pressed,
        // leaving Ana then Bruno.
        QTest::keyClicks(panel.searchBox(), QStringLiteral("souza"));
        QTest::keyClick(panel.searchBox(), Qt::Key_Return);
        QCOMPARE(panel.rowCount(), 2);
        QCOMPARE(panel.valueAt(1, QStringLiteral("nome")), QStringLiteral("Bruno Souza"));

        // Return on an empty box brings back all three rows.
        panel.searchBox()->clear();
        QTest::keyClick(panel.searchBox(), Qt::Key_Return);
        QCOMPARE(panel.rowCount(), 3);
        // Typing "MAR" without Return does not filter; it selects the row whose name starts with
        // it, "Maria Bruna" at row 2.
        QTest::keyClicks(panel.searchBox(), QStringLiteral("MAR"));
        QCOMPARE(panel.currentRow(), 2);
        QSignalSpy chosen(&panel, &NameSearchPanel::chosen);
        QTest::mouseClick(panel.passButton(), Qt::LeftButton);
        QCOMPARE(chosen.count(), 1);
        // The chosen signal carries that row's na, "0305".
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("0305"));
    }
    // The QSqlDatabase handle and the panel are destroyed at the end of the block above, so no
    // connection object is alive when the name is removed.
    QSqlDatabase::removeDatabase(connection);
}

QTEST_MAIN(TestReviewPanel)
#include "tst_reviewpanel.moc"
