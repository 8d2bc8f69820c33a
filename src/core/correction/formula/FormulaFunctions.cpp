/*
 * Defines the table of named formula functions and constants. Each entry has a name, an argument
 * count and a function pointer, and findFormulaFunction looks an entry up by its exact name. The
 * evaluator passes the arguments as an array and checks afterwards that the result is finite. The
 * helpers here return NaN where a value would otherwise slip through, such as a fractional
 * exponent for intpower or a logarithm of 0 taken as a base.
 */
#include "core/correction/formula/FormulaFunctions.h"

#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace corvela::correction {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

double uniform()
{
    // Draws a uniform double in [0, 1) from Qt's shared global generator, which random and randg
    // both use.
    return QRandomGenerator::global()->generateDouble();
}

// Box-Muller; 1 - u keeps the logarithm away from 0.
double gaussian(double mean, double deviation)
{
    const double radius = std::sqrt(-2.0 * std::log(1.0 - uniform()));
    // Only the cosine half of the Box-Muller pair is used, so each call draws two fresh uniforms.
    return mean + deviation * radius * std::cos(2.0 * std::numbers::pi * uniform());
}

double integerPower(double base, double exponent)
{
    // A fractional exponent gives NaN, and so a failure: intpower(2, 0.5) fails, while intpower(2,
    // 3) is 8.
    return std::trunc(exponent) == exponent ? std::pow(base, exponent) : notANumber;
}

// A logarithm of 0 (or of a negative) fails the step, the base's as much as the number's: the
// quotient alone would turn log(4) / log(0) into a harmless 0.
double logarithm(double base, double x)
{
    const double ofBase = std::log(base);
    const double ofX = std::log(x);
    // logn(2, 8) is 3. A base of 1 has logarithm 0, so the division gives infinity or NaN, which
    // the evaluator rejects in turn.
    return std::isfinite(ofBase) && std::isfinite(ofX) ? ofX / ofBase : notANumber;
}

// 31 entries, all with lower-case names, because the scanner lowers every name before lookup. pow
// and power are the same function under two names.
constexpr std::array<FormulaFunction, 31> functions{{
    {"pi", 0, [](const double*) { return std::numbers::pi; }},
    {"random", 0, [](const double*) { return uniform(); }},
    {"exp", 1, [](const double* a) { return std::exp(a[0]); }},
    {"randg", 2, [](const double* a) { return gaussian(a[0], a[1]); }},
    {"sqr", 1, [](const double* a) { return a[0] * a[0]; }},
    {"sqrt", 1, [](const double* a) { return std::sqrt(a[0]); }},
    {"abs", 1, [](const double* a) { return std::fabs(a[0]); }},
    // Halves to even, as every other rounding of the grading; the default rounding mode does it.
    {"round", 1, [](const double* a) { return std::nearbyint(a[0]); }},
    {"trunc", 1, [](const double* a) { return std::trunc(a[0]); }},
    {"ln", 1, [](const double* a) { return std::log(a[0]); }},
    {"log10", 1, [](const double* a) { return std::log10(a[0]); }},
    {"logn", 2, [](const double* a) { return logarithm(a[0], a[1]); }},
    {"power", 2, [](const double* a) { return std::pow(a[0], a[1]); }},
    {"pow", 2, [](const double* a) { return std::pow(a[0], a[1]); }},
    {"intpower", 2, [](const double* a) { return integerPower(a[0], a[1]); }},
    {"max", 2, [](const double* a) { return std::fmax(a[0], a[1]); }},
    {"min", 2, [](const double* a) { return std::fmin(a[0], a[1]); }},
    {"sin", 1, [](const double* a) { return std::sin(a[0]); }},
    {"cos", 1, [](const double* a) { return std::cos(a[0]); }},
    {"tan", 1, [](const double* a) { return std::tan(a[0]); }},
    {"arcsin", 1, [](const double* a) { return std::asin(a[0]); }},
    {"arccos", 1, [](const double* a) { return std::acos(a[0]); }},
    {"arctan2", 2, [](const double* a) { return std::atan2(a[0], a[1]); }},
    {"sinh", 1, [](const double* a) { return std::sinh(a[0]); }},
    {"cosh", 1, [](const double* a) { return std::cosh(a[0]); }},
    {"tanh", 1, [](const double* a) { return std::tanh(a[0]); }},
    {"arcsinh", 1, [](const double* a) { return std::asinh(a[0]); }},
    {"arccosh", 1, [](const double* a) { return std::acosh(a[0]); }},
    {"arctanh", 1, [](const double* a) { return std::atanh(a[0]); }},
    {"degtorad", 1, [](const double* a) { return a[0] * (std::numbers::pi / 180.0); }},
    {"radtodeg", 1, [](const double* a) { return a[0] * (180.0 / std::numbers::pi); }},
}};

} // namespace

const FormulaFunction* findFormulaFunction(std::string_view name)
{
    // A linear scan that returns the first entry with exactly this name. An empty name matches
    // none, since every entry has a name.
    for (const FormulaFunction& function : functions) {
        if (function.name == name)
            return &function;
    }
    return nullptr;
}

} // namespace corvela::correction
