#pragma once

#include "gui/widgets/StepButton.h"

namespace corvela {

class SheetCursor;

// The sheet letter button of the project, sheet-manager, printing and agenda screens: shows the
// current sheet's letter; a left click moves to the next sheet, a right click to the previous.
class SheetStepButton : public StepButton
{
    Q_OBJECT

public:
    SheetStepButton(SheetCursor& cursor, QWidget* parent);

    // Screens in a mode where the sheet must not change (blank sheets) leave the button inert.
    void setInert(bool inert) { m_inert = inert; }

private:
    void follow();

    SheetCursor& m_cursor;
    bool m_inert = false;
};

} // namespace corvela
