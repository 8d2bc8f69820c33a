/*
 * A small hidden panel whose line edit has its keys caught by an event filter. Enter emits the
 * typed text, Page Up and Page Down emit a row step, and Escape hides the box and emits closed.
 */
#include "gui/rules/IntervalBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvela {

IntervalBox::IntervalBox(QWidget* parent) : QFrame(parent), m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("intervalo"));
    setFrameShape(QFrame::Panel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("gera intervalo"), this));
    layout->addWidget(new QLabel(QStringLiteral("XXX-YYY  tecle  ENTER"), this));
    layout->addWidget(m_edit);
    // The filter sits on the edit itself, so these keys are caught before QLineEdit handles them.
    m_edit->installEventFilter(this);
    hide();
}

void IntervalBox::open()
{
    show();
    raise();
    m_edit->setFocus();
    m_edit->selectAll();
}

bool IntervalBox::eventFilter(QObject* watched, QEvent* event)
{
    // Events for other objects, and non-key events, go to the base filter.
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit entered(m_edit->text());
        // The next row's interval replaces this one as it is typed.
        m_edit->selectAll();
        return true;
    case Qt::Key_PageUp:
        emit stepped(-1);
        return true;
    case Qt::Key_PageDown:
        emit stepped(1);
        return true;
    case Qt::Key_Escape:
        hide();
        emit closed();
        return true;
    default:
        // Every other key reaches the line edit for normal typing.
        return false;
    }
}

} // namespace corvela
