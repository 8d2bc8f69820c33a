#pragma once

#include "core/common/Result.h"
#include "core/exchange/ProjectDocument.h"

#include <QStringList>

namespace corvela::subjects {
class SubjectCatalogue;
}

namespace corvela::exchange {

// What a load added to the shared subject catalogue, so that a load that fails later can take it
// back out: subjects (with their first sectors) by `codM`, sectors of older subjects by `codS`.
struct AddedSubjects
{
    QStringList subjects;
    QStringList sectors;
};

// Adds the document's subjects and sectors the catalogue does not have yet, through the
// catalogue editor's own saves. Those already there are left as they are; a sector code held by
// another subject is refused. A failure takes back what this call added.
Result<AddedSubjects> addMissingSubjects(subjects::SubjectCatalogue& catalogue,
                                         const QList<SubjectDocument>& wanted);
void removeAddedSubjects(subjects::SubjectCatalogue& catalogue, const AddedSubjects& added);

} // namespace corvela::exchange
