#pragma once

#include "core/correction/CorrectionInput.h"
#include "core/correction/StudentRow.h"

#include <QString>

#include <vector>

namespace corvela::correction {

// Per question of every sheet, in sheet order: the percentage right of the whole exam (P), of its
// upper group (P3) and of its lower group (P7).
struct QuestionPercentages
{
    std::vector<int> whole;
    std::vector<int> upper;
    std::vector<int> lower;
};

// A question's weight: the discrimination D = P3 - P7 (never below 0) with P, either
// (discriminationFactor × D + P) × 10 or, without `byDiscrimination`, D + P + 325.
qint64 questionWeight(int p, int p3, int p7, bool byDiscrimination, int discriminationFactor = 3);

struct ItemResponseMaximum
{
    qint64 maximum = 0;
    QString label;   // "TRImax=1000 em 2350" or "TRImax=2350"
    QString caption; // "/1000" or "/2350"
};

// The item-response score of every student: the weights of the questions whose answer equals the
// key letter exactly (an annulled question earns nothing but still counts in the maximum), out of
// 1000 with `normalise`.
ItemResponseMaximum scoreItemResponse(std::vector<StudentRow>& students, const QList<SheetInput>& sheets,
                                      const QuestionPercentages& percentages, bool byDiscrimination,
                                      bool normalise);

} // namespace corvela::correction
