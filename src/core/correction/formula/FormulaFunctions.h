#pragma once

#include <string_view>

namespace corvela::correction {

// A named function of formulas. One with no arguments is a constant, written without parentheses.
// A result that is not a finite number (a value outside the function's domain) is a failure.
struct FormulaFunction
{
    std::string_view name;
    int arity;
    double (*apply)(const double* arguments);
};

// The largest arity of the named functions ("if", which the evaluator reads itself, takes three).
inline constexpr int maxFormulaArity = 3;

// The function with this lower-case name, or nullptr.
const FormulaFunction* findFormulaFunction(std::string_view name);

} // namespace corvela::correction
