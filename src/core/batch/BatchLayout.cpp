/*
 * Derives a project's batch table name from a validated reference, and the width of a sheet's
 * answer column.
 */
#include "core/batch/BatchLayout.h"

#include "core/project/ProjectNames.h"

namespace corvela::batch {

Result<QString> batchTable(const QString& reference)
{
    // Only the first 40 characters of a refused reference go into the message.
    if (!project::isValidReferenceName(reference))
        return Result<QString>::failure(QStringLiteral("projeto inválido: ") + reference.left(40));
    return project::projectTable(reference, QStringLiteral("lote"));
}

int answerWidth(int questionCount)
{
    // For example, 45 questions give 45, and 0 or a negative count gives 10.
    return questionCount > 0 ? questionCount : 10;
}

} // namespace corvela::batch
