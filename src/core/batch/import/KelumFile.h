#pragma once

#include "core/batch/import/TextImport.h"
#include "core/common/Result.h"

#include <QList>
#include <QString>

namespace corvela::batch {

// A Kelum answer file is the saved image of a memory table (data::saveTableFile): its own column
// definitions, then the rows. The columns that count are the import fields na, ngi, fr, gr, sl,
// tipo, tc, a and x, found by name in any case and in any order, of any column type (a number
// reads as its digits). Other columns are ignored. na and a must be there: without the student
// number or the answers there is nothing to import. A missing optional field reads as empty.
// The rows come back ordered by na.
Result<QList<ImportRow>> readKelumFile(const QString& path);

} // namespace corvela::batch
