#include "notify/NoticeStrip.h"

#include "notify/NoticeColours.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace corvela {

NoticeStrip::NoticeStrip(QWidget* mainWindow)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_mainWindow(mainWindow), m_panel(new QLabel(this)), m_close(new QToolButton(m_panel))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);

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
    m_close->setGeometry(kWidth - side - 4, (kHeight - side) / 2, side, side);
    connect(m_close, &QToolButton::clicked, this, &NoticeStrip::dismiss);

    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, &NoticeStrip::dismiss);
}

void NoticeStrip::aviso(const QString& message, const QString& colour, int durationMs)
{
    if (!m_placed) {
        placeAgainstMainWindow();
        m_placed = true;
    }
    m_panel->setText(message);
    const NoticeColours colours = noticeColours(colour);

    show();
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, colours.background);
    palette.setColor(QPalette::WindowText, colours.text);
    m_panel->setPalette(palette);
    // Long work runs on this thread: without this the text would only appear when it ends.
    QCoreApplication::processEvents();

    if (durationMs <= 0) {
        m_hideTimer.stop();
        return;
    }
    m_hideTimer.start(durationMs);
}

void NoticeStrip::placeAgainstMainWindow()
{
    if (!m_mainWindow)
        return;
    const QRect main = m_mainWindow->frameGeometry();
    const QScreen* screen = m_mainWindow->screen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    const int left =
        screenHeight > main.height() + kHeight ? main.x() + main.width() - kWidth - 10 : main.x() + 250;
    move(left, main.y() + main.height() - kHeight);
}

void NoticeStrip::dismiss()
{
    m_hideTimer.stop();
    hide();
    m_panel->clear();
}

void NoticeStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The window manager moves the window where it can; otherwise mouseMoveEvent does.
    if (windowHandle() && windowHandle()->startSystemMove())
        m_dragOffset.reset();
    else
        m_dragOffset = event->globalPosition().toPoint() - pos();
}

void NoticeStrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_dragOffset)
        return QWidget::mouseMoveEvent(event);
    move(event->globalPosition().toPoint() - *m_dragOffset);
}

} // namespace corvela
