#pragma once

#include "core/memtable/MemTable.h"

#include <QString>

namespace corvela::rules {

// The exam's total points: one per member of every leaf, plus the essay's points.
int calculaPontos(const MemTable& rules);
// The essay's points alone: the "max=" of the "RED" formula, else the components' maxima.
int essayPoints(const MemTable& rules);
QString pointsNotice(int points);

} // namespace corvela::rules
