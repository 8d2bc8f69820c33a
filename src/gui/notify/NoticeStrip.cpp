/*
 * Shows one notice at a time in a fixed-size coloured label at the bottom right of the main
 * window. It hides the notice by one of three routes: a single-shot timer for timed spans, a
 * WorkEndWatch for untimed notices that end with their work, or the close button. All three routes
 * run dismiss, which stops both the timer and the watch. Because aviso also stops both before
 * arming one, a new notice is not cut short by the previous one's timer. An event filter on the
 * main window keeps the strip in its corner when the window is resized.
 */
#include "gui/notify/NoticeStrip.h"

#include "gui/notify/NoticeColours.h"
#include "gui/notify/WorkEndWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QToolButton>

namespace corvela {

NoticeStrip::NoticeStrip(QWidget* mainWindow)
    : QWidget(mainWindow), m_mainWindow(mainWindow), m_panel(new QLabel(this)),
      m_close(new QToolButton(m_panel)), m_workEnd(new WorkEndWatch([this] { dismiss(); }, this))
{
    setObjectName(QStringLiteral("Baviso"));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
    hide();

    QFont font;
    font.setFamilies(
        {QStringLiteral("Segoe UI Semibold"), QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(16);
    font.setBold(true);
    m_panel->setFont(font);
    m_panel->setAlignment(Qt::AlignCenter);
    m_panel->setAutoFillBackground(true);
    m_panel->setGeometry(0, 0, kWidth, kHeight);

    const int side = 20;
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    // Right-aligned with 4 pixels to spare and centred vertically. With kWidth 523, kHeight 35 and
    // side 20 it lands at x 499, y 7.
    m_close->setGeometry(kWidth - side - 4, (kHeight - side) / 2, side, side);
    connect(m_close, &QToolButton::clicked, this, &NoticeStrip::dismiss);

    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &NoticeStrip::dismiss);
    // Without a main window the strip is never placed and does not follow resizes.
    if (mainWindow)
        mainWindow->installEventFilter(this);
}

void NoticeStrip::aviso(const Notice& notice)
{
    placeAgainstMainWindow();
    m_panel->setText(notice.text);
    const NoticeColours colours = noticeColours(noticeColourName(notice.kind));

    show();
    raise();
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, colours.background);
    palette.setColor(QPalette::WindowText, colours.text);
    m_panel->setPalette(palette);

    // Clears whatever was set to hide the previous notice, so only the new notice's span decides
    // when it goes. An untimed notice that does not end with its work stays until it is replaced
    // or closed.
    m_hideTimer.stop();
    m_workEnd->disarm();
    if (const int durationMs = noticeMs(notice.span); durationMs > 0)
        m_hideTimer.start(durationMs);
    else if (notice.endsWithWork())
        m_workEnd->arm();
    // Long work runs on this thread: without this the text would only appear when it ends.
    QCoreApplication::processEvents();
}

// The bottom right corner, in the band the main window keeps free under its screens.
void NoticeStrip::placeAgainstMainWindow()
{
    if (m_mainWindow)
        move(m_mainWindow->width() - kWidth - kMargin, m_mainWindow->height() - kHeight);
}

bool NoticeStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mainWindow && event->type() == QEvent::Resize)
        placeAgainstMainWindow();
    return QWidget::eventFilter(watched, event);
}

void NoticeStrip::dismiss()
{
    m_hideTimer.stop();
    m_workEnd->disarm();
    hide();
    m_panel->clear();
}

} // namespace corvela
