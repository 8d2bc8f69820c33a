/*
 * A read-only, unwrapped text panel with a heading and a closing hint, hidden until showLines
 * fills it. A double click on the frame or on the text viewport hides it again.
 */
#include "gui/rules/NotePanel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace corvela {

NotePanel::NotePanel(const QString& heading, QWidget* parent)
    : QFrame(parent), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("nota"));
    setFrameShape(QFrame::Panel);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text takes the double clicks meant to close the panel.
    m_text->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(heading, this));
    layout->addWidget(m_text);
    layout->addWidget(new QLabel(QStringLiteral("USE DUPLO CLICK PARA FECHAR...."), this));
    hide();
}

void NotePanel::showLines(const QStringList& lines)
{
    // The lines replace any earlier text; raise brings the panel above its siblings.
    m_text->setPlainText(lines.join(u'\n'));
    show();
    raise();
}

void NotePanel::mouseDoubleClickEvent(QMouseEvent*)
{
    hide();
}

bool NotePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only double clicks on the text area are consumed; every other event passes on.
    if (watched == m_text->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        hide();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace corvela
