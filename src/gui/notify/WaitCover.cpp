/*
 * Builds a separate frameless, always-on-top window that tampa lays exactly over the main window's
 * frame and then shows or hides. While shown, it takes activation and puts the focus in its
 * one-character input box. A click on the close glyph hides it at once.
 */
#include "gui/notify/WaitCover.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace corvela {

WaitCover::WaitCover(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_mainWindow(mainWindow), m_text(new QLabel(QStringLiteral("Espere processamento !!!"), this)),
      m_close(new QToolButton(this)), m_input(new QLineEdit(this))
{
    // 180 of 255, about 70 percent opaque, so the screen underneath still shows through.
    setWindowOpacity(180.0 / 255.0);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 64));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    setPalette(palette);

    QFont font = m_text->font();
    font.setPointSize(36);
    font.setBold(true);
    m_text->setFont(font);
    m_text->setAlignment(Qt::AlignCenter);

    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setGeometry(4, 4, 28, 28);
    // A double click starts with a click, which already hides the cover.
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);

    m_input->setMaxLength(1);
    m_input->setGeometry(36, 6, 24, 24);
}

void WaitCover::tampa(bool visible)
{
    // Events are served both before and after the change, so the cover appears or disappears even
    // while the caller's work holds the thread.
    QCoreApplication::processEvents();
    if (m_mainWindow)
        setGeometry(m_mainWindow->frameGeometry());
    if (visible) {
        show();
        activateWindow();
        m_input->setFocus();
    } else {
        hide();
    }
    QCoreApplication::processEvents();
}

void WaitCover::resizeEvent(QResizeEvent* event)
{
    // The label is kept as large as the whole cover, so its centred text stays in the middle at
    // any size.
    m_text->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace corvela
