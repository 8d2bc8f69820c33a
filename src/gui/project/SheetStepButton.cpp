/*
 * Shows the shared cursor's current sheet letter and forwards its steps to the cursor. `follow`
 * runs on each cursor change and once at construction to set the text, tooltip and enabled state.
 */
#include "gui/project/SheetStepButton.h"

#include "core/project/SheetSet.h"
#include "gui/project/SheetCursor.h"

namespace corvela {

SheetStepButton::SheetStepButton(SheetCursor& cursor, QWidget* parent)
    : StepButton(parent,
                 [this](int step) {
                     // While inert, clicks are swallowed and the cursor never moves.
                     if (!m_inert)
                         m_cursor.step(step);
                 }),
      m_cursor(cursor)
{
    setObjectName(QStringLiteral("Bfolha"));
    connect(&m_cursor, &SheetCursor::changed, this, &SheetStepButton::follow);
    follow();
}

void SheetStepButton::follow()
{
    const project::SheetSet* sheets = m_cursor.sheets();
    // With no set or no sheets, the button is disabled and shows "-" without a tooltip.
    const bool any = sheets && sheets->sheetCount() > 0;
    setEnabled(any);
    setText(any ? QString(sheets->currentLetter()) : QStringLiteral("-"));
    setToolTip(any ? sheets->currentName() : QString());
}

} // namespace corvela
