#pragma once

#include <QStringView>

#include <optional>

namespace corvela::correction {

// The deepest nesting a formula may have: the whole expression is level 1, and each parenthesis,
// function argument list, sign, "not" and "^" adds one. Deeper formulas fail instead of exhausting
// the stack.
inline constexpr int maxFormulaDepth = 64;

// The value of a composite row's formula: "x_resu:=" followed by an expression, or the expression
// alone. Names are case-insensitive; numbers use "." as decimal mark.
//
// Precedence, loosest first: "or" "xor"; "and"; "not"; comparisons (1 when true, 0 when false);
// "+" "-"; "*" "/" "div" "mod"; signs; "^" (right-associative, so -2^2 is -4 and 2^3^2 is 512).
// "div" is the quotient truncated towards zero and "mod" the remainder with the dividend's sign, on
// any numbers, taken as written in decimals (100 mod 0.8 is 0, 1.2 div 0.4 is 3). "and", "or" and
// "xor" work bit by bit on whole numbers (on comparison results that is plain logic) and fail on
// fractions; "not" is logical (1 for 0, else 0) so that it negates a comparison. Only the branch
// "if" takes is evaluated; the other must still be well formed.
//
// nullopt when the text does not parse, names something outside the known constants and functions,
// calls one with the wrong number of arguments, or any step gives no finite number (division by
// zero, a logarithm of 0 or a logN of base 0, an overflow): the caller then takes 0.
std::optional<double> evaluateFormula(QStringView text);

} // namespace corvela::correction
