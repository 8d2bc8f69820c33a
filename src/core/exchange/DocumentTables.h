#pragma once

#include "core/batch/BatchLayout.h"
#include "core/common/Result.h"
#include "core/exchange/ProjectDocument.h"

namespace corvela::data {
class DataModule;
}

namespace corvela::exchange {

// The document's students into a roster table (a validated name): a student the roster has
// already (by `na`) gets the document's fields, the others are added with the `ngi` the roster
// import gives (client code + `na`). Runs inside the caller's transaction.
Status writeStudents(data::DataModule& module, const QString& rosterTable, const QString& clientCode,
                     const QList<StudentDocument>& students);

// The document's cards into the project's batch table as the reading module leaves them: the
// sheet map marks the sheets given, a stamp each, fr/gr/sl from the document's student.
// Runs inside the caller's transaction.
Status writeCards(data::DataModule& module, const batch::BatchLayout& layout, const ProjectDocument& doc);

} // namespace corvela::exchange
