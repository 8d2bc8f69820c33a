/*
 * Shows a frameless, always-on-top message box with its own title bar and lays it out by hand.
 * prepare sets the texts and chooses the single button or the Sim/Não pair; the message is then
 * sized from its text, and finishLayout fixes the dialog's size and centres it over the main
 * window or the primary screen. avisoModal and pergunta run the dialog modally through exec, while
 * mTempo shows it without blocking and lets the single-shot timer close it. Every button, the
 * close cross, the timer and any answering key end in finish, which gives Accepted only for a yes.
 */
#include "gui/notify/MessageDialog.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace corvela {

namespace {

constexpr int kTitleHeight = 28;
// The message starts 12 px below the title bar, at 40.
constexpr int kMessageTop = kTitleHeight + 12;
constexpr int kButtonHeight = 28;
constexpr int kAnswerWidth = 80;
// A long message wraps rather than stretching the dialog past the window.
constexpr int kMaxWidth = 640;

QPushButton* makeButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    // Every key belongs to the dialog: a focused button would take Space or Enter for itself.
    button->setFocusPolicy(Qt::NoFocus);
    // Without auto-default, Enter presses no button and reaches keyPressEvent like any other key.
    button->setAutoDefault(false);
    return button;
}

// Keys that arrive alone while a modifier is pressed, before the key the operator means.
bool isModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

// No parent, so the dialog is its own top-level window; the main window is used only to place it.
MessageDialog::MessageDialog(QWidget* mainWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_mainWindow(mainWindow), m_titleBar(new QWidget(this)), m_title(new QLabel(m_titleBar)),
      m_close(new QToolButton(m_titleBar)), m_message(new QLabel(this)),
      m_single(makeButton(QString(), this)), m_yes(makeButton(QStringLiteral("Sim"), this)),
      m_no(makeButton(QStringLiteral("Não"), this))
{
    // The dialog takes focus itself, since none of its buttons can, and so receives every key.
    setFocusPolicy(Qt::StrongFocus);

    m_titleBar->setAutoFillBackground(true);
    QPalette bar = m_titleBar->palette();
    bar.setColor(QPalette::Window, QColor(0, 0, 64));
    bar.setColor(QPalette::WindowText, Qt::white);
    bar.setColor(QPalette::ButtonText, Qt::white);
    m_titleBar->setPalette(bar);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);

    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);

    connect(m_close, &QToolButton::clicked, this, [this] { finish(false); });
    connect(m_single, &QPushButton::clicked, this, [this] { finish(true); });
    connect(m_yes, &QPushButton::clicked, this, [this] { finish(true); });
    connect(m_no, &QPushButton::clicked, this, [this] { finish(false); });
    m_timer.setSingleShot(true);
    // Running out of time counts as a no.
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(false); });
}

void MessageDialog::avisoModal(const QString& message, const QString& caption)
{
    prepare(QStringLiteral("Aviso"), message.trimmed(), false);
    const QString label = caption.trimmed();
    // A 150 px message gives 250, below 266, so the width becomes 300; a 30-character caption
    // gives a 400 px button, wider than that, so the width becomes 410.
    int width = messageWidth() + 100;
    if (width < 266)
        width = 300;
    const int buttonWidth = 13 * int(label.size()) + 10;
    if (buttonWidth > width)
        width = buttonWidth + 10;
    const int buttonTop = placeMessage(0, width) + 10;
    placeSingleButton(label, buttonWidth, width, buttonTop);
    finishLayout(width, buttonTop);
    exec();
}

bool MessageDialog::pergunta(const QString& question)
{
    prepare(QStringLiteral("Pergunta"), question.trimmed(), true);
    // A 300 px question gives 330; anything under 236 px still gets the minimum of 266.
    const int width = std::max(messageWidth() + 30, 266);
    const int buttonTop = placeMessage(0, width) + 20;
    const int centre = width / 2;
    // The two 80 px buttons are 40 px apart and placed symmetrically: 100 to 20 px left of the
    // centre and 20 to 100 px right of it.
    m_yes->setGeometry(centre - 100, buttonTop, kAnswerWidth, kButtonHeight);
    m_no->setGeometry(centre + 20, buttonTop, kAnswerWidth, kButtonHeight);
    finishLayout(width, buttonTop);
    return exec() == QDialog::Accepted;
}

void MessageDialog::mTempo(const QString& message, const QString& caption, int durationMs)
{
    prepare(QStringLiteral("Aviso"), message, false);
    int width = messageWidth() + 50;
    if (width < 266)
        width = 270;
    // The message is inset 10 px on each side.
    const int buttonTop = placeMessage(10, width - 20) + 20;
    placeSingleButton(caption, 10 * int(caption.size()) + 10, width, buttonTop);
    finishLayout(width, buttonTop);
    show();
    // Events are processed once so the dialog paints before the caller moves on without waiting.
    QCoreApplication::processEvents();
    // A negative duration counts as 0, which closes the dialog on the next pass of the event loop.
    m_timer.start(std::max(durationMs, 0));
}

void MessageDialog::prepare(const QString& title, const QString& message, bool question)
{
    m_timer.stop();
    // A timed message still on screen would keep a modal call from becoming modal.
    hide();
    m_title->setText(title);
    m_message->setText(message);
    m_single->setVisible(!question);
    m_yes->setVisible(question);
    m_no->setVisible(question);
}

int MessageDialog::messageWidth() const
{
    // The width is that of the text on a single line, capped at 640 px; longer text wraps within
    // that width.
    return std::min(QFontMetrics(m_message->font()).horizontalAdvance(m_message->text()), kMaxWidth);
}

int MessageDialog::placeMessage(int left, int width)
{
    // The height comes from word wrap at the given width.
    const int height = m_message->heightForWidth(width);
    m_message->setGeometry(left, kMessageTop, width, height);
    return kMessageTop + height;
}

void MessageDialog::placeSingleButton(const QString& caption, int buttonWidth, int dialogWidth, int top)
{
    m_single->setText(QLatin1Char(' ') + caption + QLatin1Char(' '));
    m_single->setGeometry((dialogWidth - buttonWidth) / 2, top, buttonWidth, kButtonHeight);
}

void MessageDialog::finishLayout(int width, int buttonTop)
{
    // 50 px below the button top: the 28 px button and a 22 px margin.
    const int height = buttonTop + 50;
    setFixedSize(width, height);
    m_titleBar->setGeometry(0, 0, width, kTitleHeight);
    m_title->setGeometry(8, 0, width - 40, kTitleHeight);
    m_close->setGeometry(width - 26, 2, 24, kTitleHeight - 4);

    QRect area;
    if (m_mainWindow)
        area = m_mainWindow->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
}

void MessageDialog::keyPressEvent(QKeyEvent* event)
{
    // Shift alone is not an answer: it comes first when the operator types a capital S. Keys
    // queued behind the one that closed the dialog must not change the answer either.
    if (isModifierOnly(event->key()) || !isVisible())
        return;
    // Only S answers yes; any other key that is not a modifier answers no, and it also closes a
    // single-button message.
    finish(event->key() == Qt::Key_S);
}

void MessageDialog::finish(bool yes)
{
    // Stopped so that a timer still running cannot end the next message shown in this dialog.
    m_timer.stop();
    done(yes ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace corvela
