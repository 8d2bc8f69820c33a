/*
 * Reads a value text as exact tenths, rounds that to a whole number, and gives 0 when the rounded
 * value falls outside the int range.
 */
#include "core/correction/distribution/WholeValue.h"

#include "core/correction/ExactRound.h"
#include "core/correction/ValueText.h"

#include <limits>

namespace corvela::correction {

int wholeValue(QStringView text)
{
    const qint64 value = nearestFraction(readTenths(text), 10);
    const bool fits = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    return fits ? int(value) : 0;
}

} // namespace corvela::correction
