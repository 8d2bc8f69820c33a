#include "core/roster/verify/CpfCheck.h"

#include "core/roster/import/ImportText.h"

namespace corvela::roster {

namespace {

// The check digit after the first `count` digits: weights count+1 down to 2, remainder mod 11,
// and a remainder below 2 gives 0.
int checkDigit(const QString& digits, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits.at(i).digitValue() * (count + 1 - i);
    const int remainder = sum % 11;
    return remainder < 2 ? 0 : 11 - remainder;
}

} // namespace

bool cpfValid(const QString& text)
{
    const QString digits = digitsOf(text);
    if (digits.size() != 11 || digits.count(digits.at(0)) == 11)
        return false;
    return checkDigit(digits, 9) == digits.at(9).digitValue() &&
           checkDigit(digits, 10) == digits.at(10).digitValue();
}

} // namespace corvela::roster
