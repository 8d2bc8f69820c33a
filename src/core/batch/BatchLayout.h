#pragma once

#include "core/common/Result.h"
#include "core/project/CatalogueBatchCheck.h"

#include <QList>
#include <QString>

namespace corvela::batch {

// What the batch table of a project is made of: one answer column per sheet, named after the
// project and the sheet letter, plus the essay columns when the project has an essay.
struct BatchLayout
{
    QString projectName;
    QString reference;
    // Code of the client: the default ngi of older cards starts with it.
    QString clientCode;
    // keyLength is the sheet's question count (0 when it has no key yet).
    QList<project::BatchSheet> sheets;
    bool essay = false;
};

// reference + "_lote", once the reference is known to be a stored reference name.
Result<QString> batchTable(const QString& reference);
// The width of a sheet's answer column: its question count, or 10 while it has none.
int answerWidth(int questionCount);

} // namespace corvela::batch
