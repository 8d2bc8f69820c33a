#pragma once

#include <QtGlobal>

namespace corvela::correction {

// The whole number nearest to numerator / denominator, halves to the even neighbour, computed on the
// exact fraction: 23 of 40 as a percentage is 57.5 and gives 58, where a double could land either
// side. The denominator must be positive.
constexpr qint64 nearestFraction(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    const qint64 twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient % 2 != 0)))
        ++quotient;
    return quotient;
}

// A value with one decimal kept exactly, in tenths.
constexpr qint64 tenthsOf(qint64 numerator, qint64 denominator)
{
    return nearestFraction(numerator * 10, denominator);
}

} // namespace corvela::correction
