#include "core/correction/distribution/ValueSpread.h"

#include "core/correction/ExactRound.h"

#include <cmath>

namespace corvela::correction {

namespace {

constexpr int kFewestValues = 4;

} // namespace

ValueSpread spreadOf(const QList<int>& values)
{
    const qsizetype n = values.size();
    if (n < kFewestValues)
        return {};
    qint64 sum = 0;
    for (int v : values)
        sum += v;
    // The mean is rounded on the exact fraction; only the deviation, a root, needs a double.
    const double mean = double(sum) / double(n);
    double squares = 0;
    for (int v : values)
        squares += (v - mean) * (v - mean);
    return {int(nearestFraction(sum, n)), std::sqrt(squares / double(n - 1))};
}

} // namespace corvela::correction
