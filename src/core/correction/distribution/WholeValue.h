#pragma once

#include <QStringView>

namespace corvela::correction {

// A student's value text ("75,0", "80") as a whole number, halves to the even neighbour on the
// exact tenths (72,5 gives 72, 73,5 gives 74). Empty or unreadable text, and a value beyond the
// range of an int, count as 0.
int wholeValue(QStringView text);

} // namespace corvela::correction
