/*
 * Fills a batch layout from the open project's names, essay flag and sheet set, with one entry per
 * sheet.
 */
#include "core/batch/ProjectBatch.h"

#include "core/project/ProjectContext.h"
#include "core/project/SheetSet.h"

namespace corvela::batch {

BatchLayout projectBatchLayout(const project::ProjectContext& project, const project::SheetSet& sheets,
                               const QString& clientCode)
{
    BatchLayout layout;
    layout.projectName = project.proj;
    layout.reference = project.projr;
    layout.clientCode = clientCode;
    layout.essay = project.essay;
    // Sheets count from 1: three sheets give entries 1, 2 and 3, each with its question count.
    for (int sheet = 1; sheet <= sheets.sheetCount(); ++sheet)
        layout.sheets.append({sheet, sheets.questionCount(sheet)});
    return layout;
}

} // namespace corvela::batch
