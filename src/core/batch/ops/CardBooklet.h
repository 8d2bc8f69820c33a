#pragma once

#include "core/common/Result.h"

#include <QChar>
#include <QString>

namespace corvela::data {
class DataModule;
}

namespace corvela::batch {

// Rewrites one position (1..10) of a card's booklet map, the card named by its `na` and `nfi`.
// The map is padded to ten positions on the server in the same statement, so a station that
// saves another sheet of the card at the same moment loses nothing.
Status setCardBooklet(data::DataModule& module, const QString& batchTable, const QString& na,
                      const QString& nfi, int position, QChar digit);

} // namespace corvela::batch
