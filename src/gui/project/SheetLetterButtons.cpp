/*
 * Builds a row of checkable letter buttons, one per sheet, in an exclusive button group whose ids
 * are the 1-based sheet numbers. `idClicked` is forwarded as `chosen`.
 */
#include "gui/project/SheetLetterButtons.h"

#include "core/project/ProjectNames.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace corvela {

SheetLetterButtons::SheetLetterButtons(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // This trailing stretch keeps the letters packed to the left; buttons are inserted before it.
    layout->addStretch();
    connect(m_group, &QButtonGroup::idClicked, this, &SheetLetterButtons::chosen);
}

void SheetLetterButtons::setSheetCount(int count)
{
    // Rebuilding removes and deletes every old button first, so repeated calls never pile up
    // letters.
    for (QAbstractButton* old : m_group->buttons()) {
        m_group->removeButton(old);
        delete old;
    }
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The count is capped at `project::MaxSheets`; zero or a negative count leaves the row empty.
    for (int sheet = 1; sheet <= std::min(count, project::MaxSheets); ++sheet) {
        auto* letter = new QPushButton(QString(project::sheetLetter(sheet)), this);
        letter->setCheckable(true);
        letter->setFixedWidth(28);
        m_group->addButton(letter, sheet);
        // Inserting at `sheet - 1` places the buttons in letter order ahead of the stretch.
        row->insertWidget(sheet - 1, letter);
    }
}

int SheetLetterButtons::sheetCount() const
{
    return int(m_group->buttons().size());
}

void SheetLetterButtons::setCurrent(int sheet)
{
    // A sheet with no button, such as 0 or one past the count, is ignored.
    if (QAbstractButton* current = m_group->button(sheet))
        current->setChecked(true);
}

QAbstractButton* SheetLetterButtons::button(int sheet) const
{
    return m_group->button(sheet);
}

} // namespace corvela
