#include "core/batch/filter/BatchCondition.h"

#include "core/project/ProjectNames.h"

namespace corvela::batch {

Result<BatchCondition> countStatement(const QString& reference, const BatchCondition& condition)
{
    // The table name is the only text here not made by the filter itself, so it is checked before
    // it reaches SQL.
    if (!project::isValidReferenceName(reference))
        return Result<BatchCondition>::failure(QStringLiteral("projeto inválido: ") + reference);
    const QString table = project::projectTable(reference, QStringLiteral("lote"));
    return BatchCondition{QStringLiteral("select count(*) as qta from ") + table + QStringLiteral(" where ") +
                              condition.sql,
                          condition.bindings};
}

} // namespace corvela::batch
