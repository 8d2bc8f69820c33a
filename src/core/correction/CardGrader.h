#pragma once

#include "core/correction/CorrectionInput.h"
#include "core/correction/RulePlan.h"
#include "core/correction/StudentRow.h"
#include "core/project/BookletTable.h"

#include <vector>

namespace corvela::correction {

// Grades one card on its student row: booklet mapping, essay, every rule row in grading order, the
// total points and, when asked, the general average made from the points.
class CardGrader
{
public:
    CardGrader(const CorrectionInput& input, const RulePlan& plan, bool gerByPoints);

    void grade(StudentRow& row) const;

private:
    void mapBooklets(StudentRow& row) const;
    qint64 gradeEssay(StudentRow& row) const;
    qint64 gradeQuestions(const PlannedRule& rule, StudentRow& row) const;
    void gradeComposite(const PlannedRule& rule, StudentRow& row) const;

    const CorrectionInput& m_input;
    const RulePlan& m_plan;
    bool m_gerByPoints;
    std::vector<QByteArray> m_keys;
    // Per sheet, the conversion of booklets 2 to 5 (index booklet - 2).
    std::vector<std::vector<project::BookletConversion>> m_booklets;
};

} // namespace corvela::correction
