/*
 * Holds the open project's `SheetSet` and moves its current sheet, emitting `changed` after every
 * change so that each listening screen redraws.
 */
#include "gui/project/SheetCursor.h"

#include "core/project/SheetSet.h"

namespace corvela {

SheetCursor::SheetCursor(QObject* parent) : QObject(parent) {}

void SheetCursor::setSheets(project::SheetSet* sheets)
{
    m_sheets = sheets;
    emit changed();
}

void SheetCursor::step(int delta)
{
    // With no set or zero sheets, stepping does nothing and emits nothing.
    if (!m_sheets || m_sheets->sheetCount() == 0)
        return;
    m_sheets->stepFolha(delta);
    emit changed();
}

void SheetCursor::choose(int sheet)
{
    if (!m_sheets)
        return;
    m_sheets->setaFolha(sheet);
    emit changed();
}

} // namespace corvela
