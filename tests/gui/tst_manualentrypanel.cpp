/*
 * Tests ManualEntryPanel, where a typed student number is looked up and answers are keyed into a
 * grid that is ten cells wide, one cell per question. init hands the panel Services lambdas that
 * read in-memory hashes, with two students in the roster, one stored card with answers for cardNa,
 * and a save that records each CardEntry in m_saved. It then sets a sheet of five questions and
 * waits until the window is active so that simulated keys reach it. RecordingNotifier keeps every
 * notice and cue, and noticed() and entries() check them after each step.
 */
#include "core/notify/Notice.h"
#include "core/notify/RecordingNotifier.h"
#include "gui/batch/AnswerTextPanel.h"
#include "gui/batch/ManualEntryPanel.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace corvela;
using namespace corvela::batch;

namespace {

// Three seven-digit numbers: knownNa is only in the roster, cardNa is in the roster and has a
// card, strangerNa is in neither.
const QString knownNa = QStringLiteral("1234567");
const QString cardNa = QStringLiteral("7654321");
const QString strangerNa = QStringLiteral("5555555");

} // namespace

class TestManualEntryPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typing_data();
    void typing();
    void lastQuestionAsksForTheSave();
    void numberOfWrongLength_data();
    void numberOfWrongLength();
    void newNumberSavesTheCurrentSheet();
    void foundCardIsRewritten();
    void unknownNumber();
    void emptyNumberIsNotSaved();
    void selectedCard();
    void answerTextPanel();
    void novoClearsThePanel();

private:
    // Stops the whole run with qFatal when the object name is missing, so the tests never
    // dereference a null widget.
    template <typename T> T* find(const char* name) const
    {
        auto* widget = m_panel->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QTableWidget* grid() const { return find<QTableWidget>("gradeRespostas"); }
    QString cell(int question) const;
    void enterNumber(const QString& na);
    bool noticed(const QString& text, Notice::Kind kind, Notice::Span span) const;

    RecordingNotifier m_notifier;
    QHash<QString, EntryStudent> m_roster;
    QHash<QString, EntryCard> m_cards;
    // The key joins the number and the card's nfi, e.g. cardNa followed by 00000000AB.
    QHash<QString, QString> m_answers; // by na + nfi
    QList<CardEntry> m_saved;
    std::unique_ptr<ManualEntryPanel> m_panel;
};

void TestManualEntryPanel::init()
{
    m_notifier.clear();
    m_saved.clear();
    m_roster = {{knownNa,
                 {knownNa, QStringLiteral("G1234567"), QStringLiteral("Ana Souza"), QStringLiteral("1000"),
                  QStringLiteral("12"), QStringLiteral("B")}},
                {cardNa,
                 {cardNa, QStringLiteral("G7654321"), QStringLiteral("Rui Lima"), QStringLiteral("2000"),
                  QStringLiteral("9"), QStringLiteral("C")}}};
    m_cards = {{cardNa,
                {cardNa, QStringLiteral("00000000AB"), QStringLiteral("G7654321"), QStringLiteral("2000"),
                 QStringLiteral("9"), QStringLiteral("C"), QStringLiteral("0400000000")}}};
    // The dash in ABC-E leaves question 4 without an answer, as foundCardIsRewritten shows.
    m_answers = {{cardNa + QStringLiteral("00000000AB"), QStringLiteral("ABC-E")}};

    ManualEntryPanel::Services services;
    services.rosterStudent = [this](const QString& na) -> std::optional<EntryStudent> {
        if (!m_roster.contains(na))
            return std::nullopt;
        return m_roster.value(na);
    };
    services.batchCard = [this](const QString& na) -> std::optional<EntryCard> {
        if (!m_cards.contains(na))
            return std::nullopt;
        return m_cards.value(na);
    };
    services.cardAnswers = [this](const QString& na, const QString& nfi) -> Result<QString> {
        // QHash::value gives an empty string for an unknown key, so a missing card text loads as
        // no answers instead of an error.
        return m_answers.value(na + nfi);
    };
    services.save = [this](const CardEntry& entry) -> Result<SavedCard> {
        m_saved.append(entry);
        // Every save succeeds and returns the same SavedCard, so tests check only what was passed
        // in.
        return SavedCard{1, QStringLiteral("00000000FF"), true};
    };
    m_panel = std::make_unique<ManualEntryPanel>(m_notifier, services);
    // Sheet 2 with 5 questions, as the saved entry in newNumberSavesTheCurrentSheet confirms.
    m_panel->setSheet(2, 5, 7);
    m_panel->show();
    m_panel->activateWindow();
    // Without an active window, key clicks sent to the grid could be lost.
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
}

void TestManualEntryPanel::cleanup()
{
    // Destroyed after each test so the next init builds a panel with no state left over.
    m_panel.reset();
}

QString TestManualEntryPanel::cell(int question) const
{
    // Maps a 1-based question onto ten columns: question 25 is row 2, column 4, and question 45 is
    // row 4, column 4.
    return grid()->item((question - 1) / 10, (question - 1) % 10)->text();
}

void TestManualEntryPanel::enterNumber(const QString& na)
{
    auto* number = find<QLineEdit>("numeroAluno");
    number->setText(na);
    QTest::keyClick(number, Qt::Key_Return);
}

bool TestManualEntryPanel::noticed(const QString& text, Notice::Kind kind, Notice::Span span) const
{
    // Only Aviso entries are searched, and text, kind and span must all match; cues are checked
    // separately through entries(Kind::Cue).
    for (const RecordingNotifier::Entry& entry : m_notifier.entries(RecordingNotifier::Kind::Aviso))
        if (entry.text == text && entry.notice == kind && entry.span == span)
            return true;
    return false;
}

void TestManualEntryPanel::typing_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QChar>("stored");

    // The digit 3 and the lower case c both store C; 0 and the dot store a blank answer and
    // advance; F is refused, and a null stored value marks that row.
    QTest::newRow("digit") << '3' << QStringLiteral("C") << QChar(u'C');
    QTest::newRow("lower case") << 'c' << QStringLiteral("C") << QChar(u'C');
    QTest::newRow("zero") << '0' << QString() << QChar(u' ');
    QTest::newRow("dot") << '.' << QString() << QChar(u' ');
    QTest::newRow("refused") << 'F' << QString() << QChar();
}

void TestManualEntryPanel::typing()
{
    QFETCH(char, key);
    QFETCH(QString, shown);
    QFETCH(QChar, stored);

    enterNumber(knownNa);
    // A first answer so the cell under test had something the key must overwrite or empty.
    QTest::keyClick(grid(), 'a');
    // The a moved the cursor to question 2; Left brings it back so the key under test lands on
    // question 1.
    QTest::keyClick(grid(), Qt::Key_Left);
    QCOMPARE(m_panel->entry().cursor(), 1);
    // Cleared so only the cue from the key under test is counted.
    m_notifier.clear();

    QTest::keyClick(grid(), key);
    QCOMPARE(cell(1), shown);
    QCOMPARE(m_panel->entry().answer(1), stored);
    const bool refused = stored.isNull();
    QCOMPARE(m_panel->entry().cursor(), refused ? 1 : 2);
    QCOMPARE(find<QLabel>("questaoAtual")->text(), QString::number(refused ? 1 : 2));
    const auto tones = m_notifier.entries(RecordingNotifier::Kind::Cue);
    // A refused key gives one Refused cue and no advance; accepted keys give no cue.
    QCOMPARE(tones.size(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(tones.first().cue, Notice::Refused);
}

void TestManualEntryPanel::lastQuestionAsksForTheSave()
{
    // 45 questions, while the grid has cells at least up to question 120.
    m_panel->setSheet(1, 45, 7);
    enterNumber(knownNa);
    QVERIFY(grid()->hasFocus());
    // Questions 1 to 44 keep the focus in the grid; only the answer to the last question leaves it
    // and asks for the save.
    QTest::keyClicks(grid(), QString(44, u'b'));
    QVERIFY(grid()->hasFocus());
    QVERIFY(!m_notifier.hasAviso(QStringLiteral("gravar cartão.")));

    QTest::keyClick(grid(), 'e');
    QVERIFY(!grid()->hasFocus());
    QVERIFY(noticed(QStringLiteral("gravar cartão."), Notice::Change, Notice::Moment));
    QCOMPARE(cell(45), QStringLiteral("E"));

    // Question 46 and the ones after it take no click, so no key can reach them.
    for (const int question : {46, 50, 120}) {
        QTableWidgetItem* item = grid()->item((question - 1) / 10, (question - 1) % 10);
        const QPoint centre = grid()->visualItemRect(item).center();
        QVERIFY(grid()->viewport()->rect().contains(centre));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, centre);
        QVERIFY(grid()->currentItem() != item);
        QTest::keyClick(grid(), 'a');
        QCOMPARE(m_panel->entry().answer(question), QChar(u' '));
        QCOMPARE(cell(question), QString());
    }
    // Row 2, column 4 is question 25, inside the sheet, so this click does move the cursor.
    const QTableWidgetItem* inside = grid()->item(2, 4);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualItemRect(inside).center());
    QCOMPARE(m_panel->entry().cursor(), 25);
    QCOMPARE(find<QLabel>("questaoAtual")->text(), QStringLiteral("25"));
}

void TestManualEntryPanel::numberOfWrongLength_data()
{
    QTest::addColumn<QString>("na");

    // Six and eight digits frame the accepted length of seven; both are rejected, the field is
    // emptied and the save stays disabled.
    QTest::newRow("six digits") << QStringLiteral("123456");
    QTest::newRow("eight digits") << QStringLiteral("12345678");
}

void TestManualEntryPanel::numberOfWrongLength()
{
    QFETCH(QString, na);

    enterNumber(na);
    QVERIFY(noticed(QStringLiteral("numero erro"), Notice::Error, Notice::Moment));
    QCOMPARE(find<QLineEdit>("numeroAluno")->text(), QString());
    QVERIFY(!find<QPushButton>("gravarCartao")->isEnabled());
    QCOMPARE(find<QLabel>("nomeAluno")->text(), QString());
}

void TestManualEntryPanel::newNumberSavesTheCurrentSheet()
{
    QSignalSpy saved(m_panel.get(), &ManualEntryPanel::saved);
    // Set before the number and carried unchanged into the saved entry.
    m_panel->setBooklet(u'3');
    enterNumber(knownNa);
    QCOMPARE(m_panel->status(), QChar(u'N'));
    QCOMPARE(find<QLabel>("situacaoCartao")->text(), QStringLiteral("novo"));
    QCOMPARE(find<QLabel>("nomeAluno")->text(), QStringLiteral("Ana Souza"));
    QCOMPARE(find<QLabel>("frAluno")->text(), QStringLiteral("1000"));

    // a stores A and 4 stores D, the three untouched questions are saved as spaces, giving AD
    // followed by three spaces.
    QTest::keyClicks(grid(), QStringLiteral("a4"));
    QTest::mouseClick(find<QPushButton>("gravarCartao"), Qt::LeftButton);

    QCOMPARE(m_saved.size(), 1);
    const CardEntry& entry = m_saved.first();
    QCOMPARE(entry.na, knownNa);
    QCOMPARE(entry.sheet, 2);
    QCOMPARE(entry.booklet, QChar(u'3'));
    QCOMPARE(entry.questionCount, 5);
    QCOMPARE(entry.answers, QStringLiteral("AD   "));
    QCOMPARE(entry.ngi, QStringLiteral("G1234567"));
    QCOMPARE(entry.fr, QStringLiteral("1000"));
    QCOMPARE(entry.gr, QStringLiteral("12"));
    QCOMPARE(entry.sl, QStringLiteral("B"));
    QVERIFY(entry.manual);

    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().first().toString(), knownNa);
    // After a save the status is S, the cursor returns to question 1 and the save button is
    // disabled until a new number is entered.
    QCOMPARE(m_panel->status(), QChar(u'S'));
    QCOMPARE(m_panel->entry().cursor(), 1);
    QVERIFY(!find<QPushButton>("gravarCartao")->isEnabled());
}

void TestManualEntryPanel::foundCardIsRewritten()
{
    QSignalSpy booklet(m_panel.get(), &ManualEntryPanel::bookletLoaded);
    // Answers of the previous student must not survive into a card that lacks this sheet.
    enterNumber(knownNa);
    QTest::keyClicks(grid(), QStringLiteral("eeeee"));

    enterNumber(cardNa);
    QCOMPARE(m_panel->status(), QChar(u'R'));
    QCOMPARE(find<QLabel>("situacaoCartao")->text(), QStringLiteral("regrava"));
    QCOMPARE(cell(1), QStringLiteral("A"));
    QCOMPARE(cell(3), QStringLiteral("C"));
    QCOMPARE(cell(4), QString());
    QCOMPARE(cell(5), QStringLiteral("E"));
    // The booklet comes from the card and bookletLoaded is emitted once.
    QCOMPARE(m_panel->booklet(), QChar(u'4'));
    QCOMPARE(booklet.size(), 1);
    // The text panel mirrors the loaded answers, with a space where the stored text has the dash.
    QCOMPARE(find<AnswerTextPanel>("painelTextoRespostas")->text(), QStringLiteral("ABC E"));
    QVERIFY(find<QPushButton>("gravarCartao")->isEnabled());

    // With no stored answers the card is still found, status R, but every cell is empty.
    m_answers.clear();
    enterNumber(cardNa);
    QCOMPARE(m_panel->status(), QChar(u'R'));
    for (int question = 1; question <= 5; ++question)
        QCOMPARE(cell(question), QString());
}

void TestManualEntryPanel::unknownNumber()
{
    enterNumber(strangerNa);
    QVERIFY(noticed(QStringLiteral("CADASTRO NÃO LOCALIZADO"), Notice::Error, Notice::ShortRead));
    QCOMPARE(find<QLabel>("nomeAluno")->text(), QStringLiteral("NAO LOCALIZADO"));
    QCOMPARE(find<QLabel>("frAluno")->text(), QStringLiteral("----"));
    QCOMPARE(m_panel->status(), QChar(u'N'));

    // Out of the roster, the card of that number still tells where the student belongs.
    m_roster.remove(cardNa);
    enterNumber(cardNa);
    QCOMPARE(find<QLabel>("nomeAluno")->text(), QStringLiteral("NAO LOCALIZADO"));
    QCOMPARE(find<QLabel>("frAluno")->text(), QStringLiteral("2000"));
    QCOMPARE(find<QLabel>("slAluno")->text(), QStringLiteral("C"));
}

void TestManualEntryPanel::emptyNumberIsNotSaved()
{
    // A key typed before any number enables the save, and the save then refuses with a notice and
    // returns focus to the number field.
    QTest::keyClick(grid(), 'b');
    auto* save = find<QPushButton>("gravarCartao");
    QVERIFY(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(noticed(QStringLiteral("digite número válido"), Notice::Error, Notice::Glance));
    QVERIFY(m_saved.isEmpty());
    QVERIFY(find<QLineEdit>("numeroAluno")->hasFocus());
}

void TestManualEntryPanel::selectedCard()
{
    m_roster.remove(cardNa);
    enterNumber(knownNa);
    // A card shown this way has status S and a disabled save; the name label carries two trailing
    // spaces, unlike the unknown number case.
    m_panel->showCard(m_cards.value(cardNa));
    QCOMPARE(m_panel->status(), QChar(u'S'));
    QVERIFY(!find<QPushButton>("gravarCartao")->isEnabled());
    QCOMPARE(find<QLabel>("nomeAluno")->text(), QStringLiteral("NAO LOCALIZADO  "));
    QCOMPARE(find<QLabel>("frAluno")->text(), QStringLiteral("----"));
    QCOMPARE(find<QLineEdit>("numeroAluno")->text(), cardNa);
    QCOMPARE(cell(2), QStringLiteral("B"));
}

void TestManualEntryPanel::answerTextPanel()
{
    enterNumber(knownNa);
    QTest::mouseClick(find<QPushButton>("abreTextoRespostas"), Qt::LeftButton);
    auto* panel = find<AnswerTextPanel>("painelTextoRespostas");
    QVERIFY(panel->isVisible());

    auto* text = panel->findChild<QLineEdit*>(QStringLiteral("textoRespostas"));
    QVERIFY(text);
    text->setText(QStringLiteral("ED-B"));
    // F2 applies the typed text to the grid: E and D fill questions 1 and 2, the dash leaves
    // question 3 empty, and B fills question 4.
    QTest::keyClick(text, Qt::Key_F2);
    QCOMPARE(cell(1), QStringLiteral("E"));
    QCOMPARE(cell(3), QString());
    QCOMPARE(cell(4), QStringLiteral("B"));
    // The text is written back with the dash as a space and padded to the five questions.
    QCOMPARE(text->text(), QStringLiteral("ED B "));

    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(!panel->isVisible());
}

void TestManualEntryPanel::novoClearsThePanel()
{
    enterNumber(cardNa);
    QCOMPARE(cell(1), QStringLiteral("A"));
    // novo clears the cells to null answers, empties the number and name, and puts star
    // placeholders in FR, GR and SL.
    QTest::mouseClick(find<QPushButton>("novoCartao"), Qt::LeftButton);
    QCOMPARE(cell(1), QString());
    QCOMPARE(m_panel->entry().answer(1), QChar());
    QCOMPARE(find<QLineEdit>("numeroAluno")->text(), QString());
    QCOMPARE(find<QLabel>("nomeAluno")->text(), QString());
    QCOMPARE(find<QLabel>("frAluno")->text(), QStringLiteral("****"));
    QCOMPARE(find<QLabel>("grAluno")->text(), QStringLiteral("***"));
    QCOMPARE(find<QLabel>("slAluno")->text(), QStringLiteral("*"));
    QVERIFY(find<QLineEdit>("numeroAluno")->hasFocus());
}

QTEST_MAIN(TestManualEntryPanel)
#include "tst_manualentrypanel.moc"
