#pragma once

#include <QList>

namespace corvela::correction {

struct ValueSpread
{
    int mean = 0;         // rounded to a whole number, halves to even
    double deviation = 0; // sample standard deviation, unrounded
};

// Fewer than four values say too little about a spread: both are 0 then.
ValueSpread spreadOf(const QList<int>& values);

} // namespace corvela::correction
