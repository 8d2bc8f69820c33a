/*
 * Computes item-response scores. Each question gets a weight from its whole, upper and lower
 * percentages, and the weights summed over all questions form the maximum. Each student scores the
 * weights of the questions answered as keyed. The percentage vectors are read at one running
 * position across all sheets, so they must hold at least the total question count of every sheet.
 */
#include "core/correction/ItemResponse.h"

#include "core/correction/ExactRound.h"

#include <algorithm>

namespace corvela::correction {

qint64 questionWeight(int p, int p3, int p7, bool byDiscrimination, int discriminationFactor)
{
    // For p = 60, p3 = 80, p7 = 40: d = 40, giving (3 × 40 + 60) × 10 = 1800 by discrimination, or
    // 40 + 60 + 325 = 425 otherwise. When p7 exceeds p3, d is 0.
    const qint64 d = std::max(p3 - p7, 0);
    return byDiscrimination ? (discriminationFactor * d + p) * 10 : d + p + 325;
}

ItemResponseMaximum scoreItemResponse(std::vector<StudentRow>& students, const QList<SheetInput>& sheets,
                                      const QuestionPercentages& percentages, bool byDiscrimination,
                                      bool normalise)
{
    std::vector<qint64> weights;
    std::vector<QByteArray> keys;
    qint64 maximum = 0;
    for (const SheetInput& sheet : sheets) {
        keys.push_back(sheet.key.toLatin1().leftJustified(sheet.questions, ' '));
        for (int i = 0; i < sheet.questions; ++i) {
            const size_t at = weights.size();
            const qint64 w = questionWeight(percentages.whole.at(at), percentages.upper.at(at),
                                            percentages.lower.at(at), byDiscrimination);
            weights.push_back(w);
            maximum += w;
        }
    }
    // A zero maximum divides by 1 instead, and every score is then 0.
    const qint64 divisor = maximum > 0 ? maximum : 1;
    for (StudentRow& row : students) {
        qint64 score = 0;
        size_t at = 0;
        for (int s = 0; s < int(sheets.size()); ++s) {
            const QByteArray answers = row.answers[s].leftJustified(sheets.at(s).questions, '-');
            for (int i = 0; i < sheets.at(s).questions; ++i, ++at)
                if (keys[s].at(i) == answers.at(i))
                    score += weights[at];
        }
        // A score of 1175 out of a maximum of 2350 gives nearestFraction(1175000, 2350) = 500, and
        // no score is allowed above 1000.
        row.tri = normalise ? std::min<qint64>(nearestFraction(score * 1000, divisor), 1000) : score;
    }

    ItemResponseMaximum result;
    result.maximum = maximum;
    if (normalise) {
        result.label = QStringLiteral("TRImax=1000 em ") + QString::number(maximum);
        result.caption = QStringLiteral("/1000");
    } else {
        result.label = QStringLiteral("TRImax=") + QString::number(maximum);
        result.caption = QStringLiteral("/") + QString::number(maximum);
    }
    return result;
}

} // namespace corvela::correction
