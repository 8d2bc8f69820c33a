#pragma once

#include <QList>
#include <QString>

namespace corvela::reading {

// A doubtful region of the sheet being read, held for the operator's review.
struct ErrorRow
{
    int id = 0;    // the region's ordinal
    QString item;  // region type letter and ordinal: "Q12", "N5", "T1"
    int ordem = 0; // the region's key
    int m = 0;     // marks found: 0 for none, 2 or more for several
};

using ErrorRows = QList<ErrorRow>;

} // namespace corvela::reading
