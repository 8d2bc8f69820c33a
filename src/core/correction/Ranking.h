#pragma once

#include "core/correction/CorrectionOptions.h"
#include "core/correction/StudentRow.h"

#include <vector>

namespace corvela::correction {

// Ranks from 100 down along the chosen order (points, general average or item-response score,
// highest first; equal values keep batch order and share a rank). Gives that order.
std::vector<int> rankStudents(std::vector<StudentRow>& students, RankChoice choice, int gerCode);

} // namespace corvela::correction
