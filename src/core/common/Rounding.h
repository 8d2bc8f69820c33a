#pragma once

#include <cmath>

namespace corvela {

// Nearest integer, halves to even (7.5 gives 8, 6.5 gives 6): the rounding the reader's geometry
// and darkness figures are defined with. std::nearbyint does it under the default rounding mode.
inline int roundEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace corvela
