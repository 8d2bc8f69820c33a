#pragma once

#include "core/common/Result.h"
#include "core/correction/CoordinatorData.h"
#include "core/correction/CorrectionInput.h"
#include "core/correction/Divisions.h"
#include "core/correction/QuestionStatistics.h"
#include "core/correction/ResultTables.h"
#include "core/correction/RulePlan.h"
#include "core/correction/StudentRow.h"

#include <vector>

namespace corvela::correction {

// What a run has made, ready to become the result tables.
struct RunResults
{
    const CorrectionInput& input;
    const RulePlan& plan;
    const QuestionList& questions;
    const std::vector<StudentRow>& students;
    const std::vector<Division>& divisions;
    const CoordinatorData& coordinator;
    const std::vector<QuestionStatistic>& statistics;
};

// Builds the eight tables and saves them into their files in the project folder, replacing the
// previous set as one (ResultWriterSwitch.h); the report-card table stays empty for the report
// cards to fill.
Status saveResultTables(const RunResults& results);

} // namespace corvela::correction
