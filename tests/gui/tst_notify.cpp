/*
 * Exercises the widget notifier against a frameless 600 by 400 main window that init shows and
 * activates before each case: colour lookup by name and by notice kind, the strip docked in the
 * window's corner, the modal aviso, pergunta and mTempo dialogs, the tampa cover and the tone's
 * pause. Modal calls block in their own event loop, so each test that makes one arms driveModal
 * first. Its timer then acts on the dialog from inside that loop and records in leftOpen whether
 * the two-second fallback had to close it. The notifier and window are rebuilt for every case, and
 * the notifier is released first.
 */
#include "gui/notify/NoticeColours.h"
#include "gui/notify/Tone.h"
#include "gui/notify/WidgetNotifier.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace corvela;

namespace {

// Acts on a modal dialog once it is on screen (the call under test only returns after that), and
// closes it two seconds later if the action did not, so that a fault fails the test instead of
// hanging it.
void driveModal(QDialog* dialog, std::function<void()> action, bool* leftOpen)
{
    // The timer is a child of the dialog, so it goes away with it. Polling every 5 ms is needed
    // because the dialog only appears once the blocking call has been entered, which is after
    // driveModal has returned.
    auto* poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, dialog, [=] {
        if (!dialog->isVisible())
            return;
        // Stopping before the action keeps it to a single run even if the action spins the event
        // loop. deleteLater frees the timer only once control is back in the loop.
        poll->deleteLater();
        poll->stop();
        action();
        // The fallback checks visibility again, so when the action has already closed the dialog
        // it does nothing and leftOpen stays false.
        QTimer::singleShot(2000, dialog, [=] {
            if (!dialog->isVisible())
                return;
            *leftOpen = true;
            // Rejecting ends the dialog's exec loop, so the call under test returns and the test
            // can report leftOpen instead of waiting forever.
            dialog->done(QDialog::Rejected);
        });
    });
    poll->start(5);
}

// Keys reach the dialog the way the operator's do: through its window, to whatever has the focus.
void pressKey(QDialog* dialog, int key, int modifiers)
{
    // Sending to the window handle rather than to a widget lets the dialog's own focus handling
    // pick the receiver, the same routing real typing gets.
    QWindow* window = dialog->windowHandle();
    // A keyboard sends Shift down on its own before the letter it capitalises.
    if (modifiers & Qt::ShiftModifier)
        QTest::keyPress(window, Qt::Key_Shift);
    // Keys and modifiers arrive as ints from the data tables and are cast back here. For example,
    // Key_S with ShiftModifier sends a Shift press and then an S click that carries Shift.
    QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}

} // namespace

// Each data-driven slot reads its rows from the matching _data slot, and init and cleanup run
// around every row.
class TestNotify : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void colourNames_data();
    void colourNames();
    void stripColours_data();
    void stripColours();
    void spansGrowInLength();
    void stripKeepsToTheBottomRightCorner();
    void stripEndsWithTheWork_data();
    void stripEndsWithTheWork();
    void stripZeroDurationCancelsPendingHide();
    void stripHidesAndClears_data();
    void stripHidesAndClears();

    void avisoModalGeometry_data();
    void avisoModalGeometry();
    void avisoModalReturns_data();
    void avisoModalReturns();
    void perguntaKeys_data();
    void perguntaKeys();
    void perguntaButtons_data();
    void perguntaButtons();
    void mTempoCloses_data();
    void mTempoCloses();

    void waitCoverFollowsMainWindowAndTakesFocus();
    void toneKeepsEventsFlowing();

private:
    // The notifier is built on this window: the strip becomes its child, and the dialogs and cover
    // are measured against its frame.
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<WidgetNotifier> m_notifier;
};

void TestNotify::init()
{
    // Frameless, so the 600 by 400 geometry set next is the whole window the strip and centring
    // checks measure from.
    m_main = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    m_main->setGeometry(100, 60, 600, 400);
    m_main->show();
    m_main->activateWindow();
    // Later key presses and focus checks depend on which window is active, so setup fails here if
    // activation never comes.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    m_notifier = std::make_unique<WidgetNotifier>(m_main.get());
}

void TestNotify::cleanup()
{
    // The notifier is released before the window it was given.
    m_notifier.reset();
    m_main.reset();
}

void TestNotify::colourNames_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    // Unmatched names fall back to these two colours. The rows "vermelhor", "preto" and the empty
    // name all expect them, so only the listed names pick a colour, in any letter case, as "VeRdE"
    // and "AMARELO" show.
    const QColor defaultBackground(255, 255, 40);
    const QColor defaultText(21, 69, 149);
    QTest::newRow("vermelho") << "vermelho" << QColor(234, 0, 0) << QColor(255, 255, 255);
    QTest::newRow("VeRdE") << "VeRdE" << QColor(255, 255, 40) << QColor(0, 128, 0);
    QTest::newRow("Azul") << "Azul" << QColor(128, 191, 255) << QColor(0, 0, 128);
    QTest::newRow("AMARELO") << "AMARELO" << QColor(252, 218, 27) << QColor(255, 0, 0);
    QTest::newRow("rosa") << "rosa" << QColor(255, 157, 255) << QColor(0, 0, 128);
    QTest::newRow("vermelhor") << "vermelhor" << defaultBackground << defaultText;
    QTest::newRow("preto") << "preto" << defaultBackground << defaultText;
    QTest::newRow("no name") << "" << defaultBackground << defaultText;
}

void TestNotify::colourNames()
{
    QFETCH(QString, colour);
    QFETCH(QColor, background);
    QFETCH(QColor, text);

    // Both colours come back together and must match exactly.
    const NoticeColours colours = noticeColours(colour);
    QCOMPARE(colours.background, background);
    QCOMPARE(colours.text, text);
}

// Each kind of notice keeps the colours the strip has always shown it in.
void TestNotify::stripColours_data()
{
    QTest::addColumn<Notice::Kind>("kind");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    // Done, Waiting, Note, Change and Busy share this background and differ only in text colour.
    const QColor yellow(255, 255, 40);
    QTest::newRow("error") << Notice::Error << QColor(234, 0, 0) << QColor(255, 255, 255);
    QTest::newRow("progress") << Notice::Progress << QColor(128, 191, 255) << QColor(0, 0, 128);
    QTest::newRow("done") << Notice::Done << yellow << QColor(0, 128, 0);
    QTest::newRow("waiting") << Notice::Waiting << yellow << QColor(0, 128, 0);
    QTest::newRow("action needed") << Notice::ActionNeeded << QColor(252, 218, 27) << QColor(255, 0, 0);
    QTest::newRow("note") << Notice::Note << yellow << QColor(255, 128, 0);
    QTest::newRow("change") << Notice::Change << yellow << QColor(0, 96, 240);
    QTest::newRow("busy") << Notice::Busy << yellow << QColor(21, 69, 149);
}

void TestNotify::stripColours()
{
    QFETCH(Notice::Kind, kind);
    QFETCH(QColor, background);
    QFETCH(QColor, text);

    // An error first, so that every other kind must really reset the colours.
    m_notifier->aviso({Notice::Error, QStringLiteral("Erro"), Notice::UntilReplaced});
    // Both notices are UntilReplaced, so the second replaces the first at once with no timer
    // involved.
    m_notifier->aviso({kind, QStringLiteral("Espere upload"), Notice::UntilReplaced});

    // The panel label holds both the text and the Window and WindowText palette roles that are
    // checked.
    const QLabel* panel = m_notifier->strip().panel();
    QVERIFY(m_notifier->strip().isVisible());
    QCOMPARE(panel->text(), QStringLiteral("Espere upload"));
    QCOMPARE(panel->palette().color(QPalette::Window), background);
    QCOMPARE(panel->palette().color(QPalette::WindowText), text);
}

// Each named span lasts longer than the one before it, and only "until replaced" has no time.
void TestNotify::spansGrowInLength()
{
    // The loop casts ints back to Notice::Span, so it needs Flash to Stay to be consecutive enum
    // values. Its first step compares Flash with the value just before it.
    QCOMPARE(noticeMs(Notice::UntilReplaced), 0);
    for (int span = Notice::Flash; span <= Notice::Stay; ++span)
        QVERIFY2(noticeMs(Notice::Span(span)) > noticeMs(Notice::Span(span - 1)),
                 qPrintable(QString::number(span)));
}

// The strip is part of the main window: in its bottom right corner, wherever the window is and
// whatever its size.
void TestNotify::stripKeepsToTheBottomRightCorner()
{
    // The position is in the main window's coordinates because the strip is a child widget. At 600
    // by 400, the strip's left edge is 600 minus its width and margin, and its bottom lies on the
    // window's bottom edge.
    m_notifier->aviso({Notice::Progress, QStringLiteral("Lendo"), Notice::UntilReplaced});
    NoticeStrip& strip = m_notifier->strip();
    QVERIFY(!strip.isWindow());
    QCOMPARE(strip.parentWidget(), m_main.get());
    QCOMPARE(strip.size(), QSize(NoticeStrip::kWidth, NoticeStrip::kHeight));
    QCOMPARE(strip.pos(),
             QPoint(600 - NoticeStrip::kWidth - NoticeStrip::kMargin, 400 - NoticeStrip::kHeight));

    // Resizing alone, with no new notice, must move the strip, so the notifier has to follow the
    // window's size.
    m_main->resize(900, 700);
    QCOMPARE(strip.pos(),
             QPoint(900 - NoticeStrip::kWidth - NoticeStrip::kMargin, 700 - NoticeStrip::kHeight));
    // Moving the window changes no child coordinate, so the expected point is still worked out
    // from 900 by 700.
    m_main->move(10, 10);
    m_notifier->aviso({Notice::Done, QStringLiteral("Gravado"), Notice::UntilReplaced});
    QCOMPARE(strip.pos(),
             QPoint(900 - NoticeStrip::kWidth - NoticeStrip::kMargin, 700 - NoticeStrip::kHeight));
}

void TestNotify::stripEndsWithTheWork_data()
{
    QTest::addColumn<Notice::Kind>("kind");
    QTest::addColumn<Notice::Span>("span");
    QTest::addColumn<bool>("keptAfterTheWork");

    // keptAfterTheWork is true only when the notice outlives the work: an Error even when
    // UntilReplaced, or any notice with a timed span such as Stay.
    QTest::newRow("progress") << Notice::Progress << Notice::UntilReplaced << false;
    QTest::newRow("waiting") << Notice::Waiting << Notice::UntilReplaced << false;
    QTest::newRow("warning without a colour of its own") << Notice::Busy << Notice::UntilReplaced << false;
    QTest::newRow("error, kept until replaced") << Notice::Error << Notice::UntilReplaced << true;
    QTest::newRow("timed, kept until its time") << Notice::Progress << Notice::Stay << true;
}

// A notice "until replaced" reports work that runs on the window's thread: it stays while the
// work goes on, through a tone or a question in the middle of it, and goes once the work is over.
void TestNotify::stripEndsWithTheWork()
{
    QFETCH(Notice::Kind, kind);
    QFETCH(Notice::Span, span);
    QFETCH(bool, keptAfterTheWork);

    const NoticeStrip& strip = m_notifier->strip();
    bool shownDuringTheWork = false;
    QEventLoop program;
    // The zero-delay timer starts the work inside program's loop, so it runs as an event handler
    // on the window's thread.
    QTimer::singleShot(0, &program, [&] {
        m_notifier->aviso({kind, QStringLiteral("carregando Grupos"), span});
        m_notifier->cue(Notice::Tick);
        // The nested loop stands in for a question asked mid-work: events flow for 20 ms while the
        // handler has not yet returned.
        QEventLoop question;
        QTimer::singleShot(20, &question, &QEventLoop::quit);
        question.exec();
        shownDuringTheWork = strip.isVisible() && strip.panel()->text() == u"carregando Grupos";
        // After the handler returns, program runs 20 ms more so the notifier can react to the end
        // of the work before the checks below.
        QTimer::singleShot(20, &program, &QEventLoop::quit);
    });
    program.exec();
    QVERIFY(shownDuringTheWork);
    QCOMPARE(strip.isVisible(), keptAfterTheWork);
    // A hidden strip must also have dropped its text.
    QCOMPARE(strip.panel()->text().isEmpty(), !keptAfterTheWork);
}

void TestNotify::stripZeroDurationCancelsPendingHide()
{
    // The Flash notice arms a hide. The UntilReplaced notice that follows has no duration and must
    // cancel that hide.
    m_notifier->aviso({Notice::Progress, QStringLiteral("Espere"), Notice::Flash});
    m_notifier->aviso({Notice::ActionNeeded, QStringLiteral("Confira o lote"), Notice::UntilReplaced});
    // 300 ms gives a hide left armed by the Flash notice time to fire.
    QTest::qWait(300);
    QVERIFY(m_notifier->strip().isVisible());
    QCOMPARE(m_notifier->strip().panel()->text(), QStringLiteral("Confira o lote"));
}

void TestNotify::stripHidesAndClears_data()
{
    QTest::addColumn<Notice::Span>("span");
    QTest::addColumn<bool>("clickClose");

    // The Flash row waits for the strip's own timer. The other two rows click the close button,
    // once while a hide is still pending and once with none.
    QTest::newRow("after its duration") << Notice::Flash << false;
    QTest::newRow("close button, pending hide") << Notice::Stay << true;
    QTest::newRow("close button, kept strip") << Notice::UntilReplaced << true;
}

void TestNotify::stripHidesAndClears()
{
    QFETCH(Notice::Span, span);
    QFETCH(bool, clickClose);

    m_notifier->aviso({Notice::Done, QStringLiteral("Gravado"), span});
    QVERIFY(m_notifier->strip().isVisible());
    if (clickClose)
        QTest::mouseClick(m_notifier->strip().closeButton(), Qt::LeftButton);
    // QTRY_VERIFY keeps the event loop turning until the strip hides or Qt Test's timeout passes,
    // which covers the Flash delay.
    QTRY_VERIFY(!m_notifier->strip().isVisible());
    QVERIFY(m_notifier->strip().panel()->text().isEmpty());
}

void TestNotify::avisoModalGeometry_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("dialogWidth");
    QTest::addColumn<int>("buttonWidth");
    QTest::addColumn<QString>("shownCaption");

    // shownCaption is the caption trimmed and padded with one space on each side, so "  Fechar "
    // becomes " Fechar ".
    QTest::newRow("one word") << "Pronto"
                              << "OK" << 300 << 36 << " OK ";
    QTest::newRow("blanks around the texts") << "   Pronto  "
                                             << "  Fechar " << 300 << 88 << " Fechar ";
    const QString longCaption = QStringLiteral("Entendi, continuar com a importação dos cartões");
    // For the long caption, the button is 13 per character plus 10 and the dialog is 10 wider than
    // the button. The two short rows keep the dialog at 300.
    const int longButton = 13 * int(longCaption.size()) + 10;
    QTest::newRow("long caption") << "Pronto" << longCaption << longButton + 10 << longButton
                                  << QLatin1Char(' ') + longCaption + QLatin1Char(' ');
}

void TestNotify::avisoModalGeometry()
{
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(int, dialogWidth);
    QFETCH(int, buttonWidth);
    QFETCH(QString, shownCaption);

    MessageDialog& dialog = m_notifier->dialog();
    bool leftOpen = false;
    driveModal(
        &dialog, [&] { QTest::mouseClick(dialog.messageButton(), Qt::LeftButton); }, &leftOpen);
    m_notifier->avisoModal(message, caption);
    QVERIFY(!leftOpen);

    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("Aviso"));
    QCOMPARE(dialog.messageLabel()->text(), message.trimmed());
    QCOMPARE(dialog.messageButton()->text(), shownCaption);
    QVERIFY(dialog.yesButton()->isHidden());
    QVERIFY(dialog.noButton()->isHidden());
    QCOMPARE(dialog.width(), dialogWidth);
    const QRect button = dialog.messageButton()->geometry();
    QCOMPARE(button.width(), buttonWidth);
    // Horizontal centring means 2x + w equals the dialog width, so a 36-wide button in a 300-wide
    // dialog sits at x 132.
    QCOMPARE(2 * button.x() + button.width(), dialogWidth);
    // geometry().bottom() is the label's last row, hence the +1. The button starts 10 px below the
    // label, and the dialog ends 50 px below the button's top.
    QCOMPARE(button.y(), dialog.messageLabel()->geometry().bottom() + 1 + 10);
    QCOMPARE(dialog.height(), button.y() + 50);
    // The 1 px tolerance allows for halving an odd size difference.
    QVERIFY(qAbs(dialog.frameGeometry().center().x() - m_main->frameGeometry().center().x()) <= 1);
    QVERIFY(qAbs(dialog.frameGeometry().center().y() - m_main->frameGeometry().center().y()) <= 1);
}

void TestNotify::avisoModalReturns_data()
{
    QTest::addColumn<QString>("action");

    QTest::newRow("its button") << "button";
    QTest::newRow("close button") << "close";
    QTest::newRow("a letter") << "key";
    QTest::newRow("Escape") << "escape";
}

void TestNotify::avisoModalReturns()
{
    QFETCH(QString, action);

    MessageDialog& dialog = m_notifier->dialog();
    bool leftOpen = false;
    driveModal(
        &dialog,
        [&] {
            // Every row must close the dialog: its button, the close glyph, any letter (X here),
            // or Escape.
            if (action == QLatin1String("button"))
                QTest::mouseClick(dialog.messageButton(), Qt::LeftButton);
            else if (action == QLatin1String("close"))
                QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
            else
                pressKey(&dialog, action == QLatin1String("key") ? Qt::Key_X : Qt::Key_Escape, 0);
        },
        &leftOpen);
    m_notifier->avisoModal(QStringLiteral("Lote fechado"), QStringLiteral("OK"));
    QVERIFY(!leftOpen);
    QVERIFY(!dialog.isVisible());
}

void TestNotify::perguntaKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("yes");

    // Only S answers yes, with or without Shift. Every other key, Enter and Escape included,
    // answers no and still closes the dialog, which the leftOpen check confirms.
    QTest::newRow("s") << int(Qt::Key_S) << int(Qt::NoModifier) << true;
    QTest::newRow("S typed with Shift") << int(Qt::Key_S) << int(Qt::ShiftModifier) << true;
    QTest::newRow("n") << int(Qt::Key_N) << int(Qt::NoModifier) << false;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false;
}

void TestNotify::perguntaKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, yes);

    MessageDialog& dialog = m_notifier->dialog();
    bool leftOpen = false;
    driveModal(
        &dialog, [&] { pressKey(&dialog, key, modifiers); }, &leftOpen);
    const bool answer = m_notifier->pergunta(QStringLiteral("Apagar o lote?"));
    QVERIFY(!leftOpen);
    QCOMPARE(answer, yes);
}

void TestNotify::perguntaButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");

    QTest::newRow("Sim") << "yes" << true;
    QTest::newRow("Não") << "no" << false;
    QTest::newRow("close button") << "close" << false;
}

void TestNotify::perguntaButtons()
{
    QFETCH(QString, button);
    QFETCH(bool, yes);

    MessageDialog& dialog = m_notifier->dialog();
    // The casts give the conditional a common type, QAbstractButton*, across the three buttons.
    QAbstractButton* target =
        button == QLatin1String("yes")  ? static_cast<QAbstractButton*>(dialog.yesButton())
        : button == QLatin1String("no") ? static_cast<QAbstractButton*>(dialog.noButton())
                                        : dialog.closeButton();
    bool leftOpen = false;
    driveModal(
        &dialog, [&] { QTest::mouseClick(target, Qt::LeftButton); }, &leftOpen);
    // The question is padded with blanks and must show trimmed, as the label check below expects.
    const bool answer = m_notifier->pergunta(QStringLiteral("  Gravar as notas?  "));
    QVERIFY(!leftOpen);
    QCOMPARE(answer, yes);

    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("Pergunta"));
    QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("Gravar as notas?"));
    QVERIFY(dialog.messageButton()->isHidden());
    QCOMPARE(dialog.yesButton()->text(), QStringLiteral("Sim"));
    QCOMPARE(dialog.noButton()->text(), QStringLiteral("Não"));
    QVERIFY(dialog.width() >= 266);
    // Yes sits 100 left of centre and No 20 right of it. At the minimum width of 266, the centre
    // is 133, giving x 33 and 153.
    const int centre = dialog.width() / 2;
    QCOMPARE(dialog.yesButton()->x(), centre - 100);
    QCOMPARE(dialog.noButton()->x(), centre + 20);
    QCOMPARE(dialog.yesButton()->y(), dialog.messageLabel()->geometry().bottom() + 1 + 20);
    QCOMPARE(dialog.noButton()->y(), dialog.yesButton()->y());
    QCOMPARE(dialog.height(), dialog.yesButton()->y() + 50);
}

void TestNotify::mTempoCloses_data()
{
    QTest::addColumn<Notice::Span>("span");
    QTest::addColumn<QString>("action");

    // Flash closes by itself. The Stay rows rely on their action, and the key row presses Space.
    QTest::newRow("by itself") << Notice::Flash << "";
    QTest::newRow("its button") << Notice::Stay << "button";
    QTest::newRow("close button") << Notice::Stay << "close";
    QTest::newRow("a key") << Notice::Stay << "key";
}

void TestNotify::mTempoCloses()
{
    QFETCH(Notice::Span, span);
    QFETCH(QString, action);

    MessageDialog& dialog = m_notifier->dialog();
    // mTempo returns at once, unlike avisoModal, so the dialog is checked and acted on directly
    // without driveModal.
    m_notifier->mTempo(QStringLiteral("Cartões gravados"), QStringLiteral("OK"), span);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("Aviso"));
    QCOMPARE(dialog.messageButton()->text(), QStringLiteral(" OK "));
    // The expected width, 10 * 2 + 10, is 30 for the padded " OK ".
    QCOMPARE(dialog.messageButton()->width(), 10 * 2 + 10);
    QCOMPARE(dialog.messageLabel()->x(), 10);
    QVERIFY(dialog.yesButton()->isHidden());

    if (action == QLatin1String("button"))
        QTest::mouseClick(dialog.messageButton(), Qt::LeftButton);
    else if (action == QLatin1String("close"))
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    else if (action == QLatin1String("key"))
        pressKey(&dialog, Qt::Key_Space, 0);
    // For the Flash row nothing is clicked, and QTRY_VERIFY waits for the dialog's own timer to
    // close it.
    QTRY_VERIFY(!dialog.isVisible());
}

void TestNotify::waitCoverFollowsMainWindowAndTakesFocus()
{
    WaitCover& cover = m_notifier->cover();
    // Focus can arrive only after an event cycle, which is why the input is checked with
    // QTRY_VERIFY while geometry is checked at once.
    m_notifier->tampa(true);
    QVERIFY(cover.isVisible());
    QCOMPARE(cover.frameGeometry(), m_main->frameGeometry());
    QTRY_VERIFY(cover.input()->hasFocus());
    // The opacity is 180 out of 255, compared as a double.
    QCOMPARE(cover.windowOpacity(), 180.0 / 255.0);

    m_notifier->tampa(false);
    QVERIFY(!cover.isVisible());

    // The main window may have moved since the last time.
    m_main->setGeometry(30, 20, 500, 300);
    // A second show must take the window's new geometry, not the one from the first show.
    m_notifier->tampa(true);
    QCOMPARE(cover.frameGeometry(), m_main->frameGeometry());
    // Clicking the close glyph hides the cover without a call to tampa(false).
    QTest::mouseClick(cover.closeGlyph(), Qt::LeftButton);
    QVERIFY(!cover.isVisible());
}

void TestNotify::toneKeepsEventsFlowing()
{
    // A chain of two timers only completes if events are handled during the pause itself,
    // not just once after it.
    bool chainDone = false;
    // The inner timer is only started when the outer one fires, so both need the event loop to
    // turn while playTone pauses.
    QTimer::singleShot(1, this, [&] { QTimer::singleShot(1, this, [&] { chainDone = true; }); });
    playTone(40, 300);
    // There is no qWait here: chainDone must already be true when playTone returns.
    QVERIFY(chainDone);
}

QTEST_MAIN(TestNotify)
#include "tst_notify.moc"
