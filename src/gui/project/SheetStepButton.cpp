#include "project/SheetStepButton.h"

#include "project/SheetCursor.h"
#include "project/SheetSet.h"

#include <QMouseEvent>

namespace corvela {

SheetStepButton::SheetStepButton(SheetCursor& cursor, QWidget* parent) : QPushButton(parent), m_cursor(cursor)
{
    setObjectName(QStringLiteral("Bfolha"));
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(&m_cursor, &SheetCursor::changed, this, &SheetStepButton::follow);
    follow();
}

void SheetStepButton::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || m_inert)
        return;
    if (event->button() == Qt::LeftButton)
        m_cursor.step(+1);
    else if (event->button() == Qt::RightButton)
        m_cursor.step(-1);
}

void SheetStepButton::follow()
{
    const project::SheetSet* sheets = m_cursor.sheets();
    const bool any = sheets && sheets->sheetCount() > 0;
    setEnabled(any);
    setText(any ? QString(sheets->currentLetter()) : QStringLiteral("-"));
    setToolTip(any ? sheets->currentName() : QString());
}

} // namespace corvela
