/*
 * Evaluates a formula in one recursive-descent pass. FormulaScanner hands out one token at a time,
 * and each grammar method, from expression down to primary, consumes the tokens of its level and
 * writes its value through a reference. Every method returns false on a syntax error or a failed
 * step, and that false unwinds to run(), which turns it into nullopt. settle() is the gate for
 * non-finite results and is relaxed while m_skipping counts an untaken if-branch. Level guards
 * bound the recursion by maxFormulaDepth, and div and mod go through exact decimal counts in
 * asDecimal and quotientOrRemainder.
 */
#include "core/correction/formula/FormulaEvaluator.h"

#include "core/correction/formula/FormulaFunctions.h"
#include "core/correction/formula/FormulaScanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace corvela::correction {

namespace {

// A number as a whole count of 10^-digits, read from its shortest decimal form: 0.8 is 8 tenths,
// not the binary fraction just above it. Nothing when that count does not fit in 64 bits.
struct Decimal
{
    std::int64_t units = 0;
    int digits = 0;
};

// Prints x in fixed notation, the shortest form that reads back as x, then folds every digit into
// units and counts those after the point in digits: 0.8 prints as "0.8", giving units 8 and digits
// 1.
std::optional<Decimal> asDecimal(double x)
{
    // A fixed form longer than the buffer, such as the 101 digits of 1e100, makes to_chars report
    // an error, and the number then has no decimal form.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
    if (error != std::errc())
        return std::nullopt;
    Decimal decimal;
    bool fraction = false;
    for (const char* c = text; c < end; ++c) {
        if (*c == '-')
            continue;
        if (*c == '.') {
            fraction = true;
            continue;
        }
        // units becomes units * 10 + digit with overflow checks, so twenty significant digits,
        // beyond 64 bits, give nothing instead of a wrapped count.
        if (__builtin_mul_overflow(decimal.units, 10, &decimal.units) ||
            __builtin_add_overflow(decimal.units, *c - '0', &decimal.units))
            return std::nullopt;
        decimal.digits += fraction ? 1 : 0;
    }
    // The digits were read as a positive count, and the sign is applied only at the end.
    if (text[0] == '-')
        decimal.units = -decimal.units;
    return decimal;
}

// Multiplies units by 10 per missing digit so that two operands share one unit: 0.8 scaled to 2
// digits becomes 80 hundredths. It returns false on overflow and then leaves decimal partly
// scaled, which only the fallback follows.
bool scaleTo(Decimal& decimal, int digits)
{
    for (; decimal.digits < digits; ++decimal.digits)
        if (__builtin_mul_overflow(decimal.units, 10, &decimal.units))
            return false;
    return true;
}

// "div" truncates the quotient, "mod" keeps the dividend's sign. Decimal operands give the exact
// result (100 mod 0.8 is 0): both are counted in the same decimal unit first. Operands with more
// digits than 64 bits count fall back to binary arithmetic; a zero divisor gives infinity or NaN.
double quotientOrRemainder(bool quotient, double dividend, double divisor)
{
    auto a = asDecimal(dividend);
    auto b = asDecimal(divisor);
    // The finer of the two units. It is 0 when either operand has no decimal form, and in that
    // case it only leads to the fallback.
    const int digits = a && b ? std::max(a->digits, b->digits) : 0;
    // 10^digits stays an exact double up to 22 digits.
    if (!a || !b || b->units == 0 || digits > 22 || !scaleTo(*a, digits) || !scaleTo(*b, digits))
        return quotient ? std::trunc(dividend / divisor) : std::fmod(dividend, divisor);
    // Both operands are whole counts of one unit, so the unit cancels in the integer quotient: 1.2
    // div 0.4 is 12 / 4, which is 3.
    if (quotient)
        return double(a->units / b->units);
    // The remainder keeps the unit and is scaled back: 100 mod 0.8 is 1000 % 8, which is 0, and 1
    // mod 0.3 is 10 % 3, which is 1 tenth, or 0.1.
    return double(a->units % b->units) / std::pow(10.0, digits);
}

// Reads the formula once, computing as it goes: it runs for every card of every composite row, so
// no syntax tree and no token list are built.
class Evaluation
{
public:
    // The scanner reads its first token on construction, so run() starts with one token of
    // lookahead.
    explicit Evaluation(QStringView text) : m_scan(text) {}

    std::optional<double> run();

private:
    // Counts one level of nesting for as long as a rule is being read.
    class Level
    {
    public:
        // Raises the shared depth on entry and lowers it on every return, so a rule that fails
        // unwinds the count as well.
        explicit Level(int& depth) : m_depth(depth) { ++m_depth; }
        ~Level() { --m_depth; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        // Checked after the increment: with maxFormulaDepth at 64, the 65th level fails.
        bool tooDeep() const { return m_depth > maxFormulaDepth; }

    private:
        int& m_depth;
    };

    bool expression(double& value);
    bool conjunction(double& value);
    bool negation(double& value);
    bool comparison(double& value);
    bool sum(double& value);
    bool product(double& value);
    bool signedFactor(double& value);
    bool power(double& value);
    bool primary(double& value);
    bool conditional(double& value);
    bool arguments(double* values, int count);
    // One branch of "if"; skip when it is not the one taken.
    bool branch(double& value, bool skip);

    bool accept(FormulaToken token);
    bool settle(double result, double& value) const;
    bool bitwise(FormulaToken token, double left, double right, double& value) const;

    FormulaScanner m_scan;
    // The current nesting, shared by every Level guard of this evaluation.
    int m_depth = 0;
    // Above 0 inside a branch "if" does not take: failures of arithmetic do not count there.
    int m_skipping = 0;
};

// A leading "x_resu" must be followed by ":=" or the formula fails. After that, the expression
// must use up every token, so "1 2" stops at the second Number and fails.
std::optional<double> Evaluation::run()
{
    if (m_scan.token() == FormulaToken::Name && m_scan.name() == "x_resu") {
        m_scan.next();
        if (!accept(FormulaToken::Assign))
            return std::nullopt;
    }
    double value = 0;
    if (!expression(value) || m_scan.token() != FormulaToken::End)
        return std::nullopt;
    return value;
}

// Consumes the current token only when it matches. On false the scanner stays where it was.
bool Evaluation::accept(FormulaToken token)
{
    if (m_scan.token() != token)
        return false;
    m_scan.next();
    return true;
}

// A finite result is stored and the step succeeds. A non-finite one stores 0 and fails, except
// inside an untaken branch, where the 0 lets reading go on so that the branch is still checked for
// syntax.
bool Evaluation::settle(double result, double& value) const
{
    if (std::isfinite(result)) {
        value = result;
        return true;
    }
    value = 0;
    return m_skipping > 0;
}

bool Evaluation::bitwise(FormulaToken token, double left, double right, double& value) const
{
    // Whole numbers a 64-bit integer holds; the bounds are exact doubles.
    constexpr double limit = 9223372036854775808.0;
    // limit is 2^63. The strict x < limit keeps out 2^63 itself, which would overflow the
    // conversion, while -2^63 is allowed.
    auto whole = [&](double x) { return std::trunc(x) == x && x >= -limit && x < limit; };
    if (!whole(left) || !whole(right))
        return settle(std::nan(""), value);
    const auto a = std::int64_t(left);
    const auto b = std::int64_t(right);
    const std::int64_t result = token == FormulaToken::And  ? (a & b)
                                : token == FormulaToken::Or ? (a | b)
                                                            : (a ^ b);
    value = double(result);
    return true;
}

// The loosest level: conjunctions joined by or and xor, folded left to right into value. Each
// entry, including every parenthesis and every argument, counts one Level.
bool Evaluation::expression(double& value)
{
    const Level level(m_depth);
    if (level.tooDeep() || !conjunction(value))
        return false;
    for (;;) {
        const FormulaToken token = m_scan.token();
        if (token != FormulaToken::Or && token != FormulaToken::Xor)
            return true;
        m_scan.next();
        double right = 0;
        if (!conjunction(right) || !bitwise(token, value, right, value))
            return false;
    }
}

// Negations joined by "and", folded left: "6 and 3 and 1" is (6 and 3) and 1, which is 2 and 1,
// which is 0.
bool Evaluation::conjunction(double& value)
{
    if (!negation(value))
        return false;
    while (accept(FormulaToken::And)) {
        double right = 0;
        if (!negation(right) || !bitwise(FormulaToken::And, value, right, value))
            return false;
    }
    return true;
}

// Each "not" recurses under its own Level, so "not not 5" is 1: not 5 is 0, and not 0 is 1.
// Without a "not", reading passes to comparison.
bool Evaluation::negation(double& value)
{
    if (!accept(FormulaToken::Not))
        return comparison(value);
    const Level level(m_depth);
    if (level.tooDeep() || !negation(value))
        return false;
    value = value == 0 ? 1 : 0;
    return true;
}

// Comparisons chain left to right on the 0 or 1 result: "3 > 2 > 1" is (3 > 2) > 1, which is 1 >
// 1, which is 0.
bool Evaluation::comparison(double& value)
{
    if (!sum(value))
        return false;
    for (;;) {
        const FormulaToken token = m_scan.token();
        bool holds = false;
        double right = 0;
        // This first switch only decides whether the token is a comparison at all, before the
        // token is consumed.
        switch (token) {
        case FormulaToken::Less:
        case FormulaToken::LessEqual:
        case FormulaToken::Greater:
        case FormulaToken::GreaterEqual:
        case FormulaToken::Equal:
        case FormulaToken::NotEqual:
            break;
        default:
            return true;
        }
        m_scan.next();
        if (!sum(right))
            return false;
        switch (token) {
        case FormulaToken::Less:
            holds = value < right;
            break;
        case FormulaToken::LessEqual:
            holds = value <= right;
            break;
        case FormulaToken::Greater:
            holds = value > right;
            break;
        case FormulaToken::GreaterEqual:
            holds = value >= right;
            break;
        case FormulaToken::Equal:
            holds = value == right;
            break;
        // Only NotEqual can reach this case, because the first switch lets through just the six
        // comparisons.
        default:
            holds = value != right;
        }
        value = holds ? 1 : 0;
    }
}

// Terms joined by + and -, folded left. Each step passes through settle, so "1e308 + 1e308", which
// overflows to infinity, fails.
bool Evaluation::sum(double& value)
{
    if (!product(value))
        return false;
    for (;;) {
        const FormulaToken token = m_scan.token();
        if (token != FormulaToken::Plus && token != FormulaToken::Minus)
            return true;
        m_scan.next();
        double right = 0;
        if (!product(right) || !settle(token == FormulaToken::Plus ? value + right : value - right, value))
            return false;
    }
}

bool Evaluation::product(double& value)
{
    if (!signedFactor(value))
        return false;
    for (;;) {
        const FormulaToken token = m_scan.token();
        if (token != FormulaToken::Star && token != FormulaToken::Slash && token != FormulaToken::Div &&
            token != FormulaToken::Mod)
            return true;
        m_scan.next();
        double right = 0;
        if (!signedFactor(right))
            return false;
        // A zero divisor gives infinity or NaN here, which settle() turns into a failure.
        double result = 0;
        switch (token) {
        case FormulaToken::Star:
            result = value * right;
            break;
        case FormulaToken::Slash:
            result = value / right;
            break;
        // Div and Mod both go to quotientOrRemainder. With a zero divisor it falls back to trunc
        // and fmod, whose infinity or NaN settle rejects.
        default:
            result = quotientOrRemainder(token == FormulaToken::Div, value, right);
        }
        if (!settle(result, value))
            return false;
    }
}

// Signs recurse, each under a Level, and bind looser than ^: "-2^2" reads 2^2 first and negates
// it, giving -4.
bool Evaluation::signedFactor(double& value)
{
    const FormulaToken token = m_scan.token();
    if (token != FormulaToken::Plus && token != FormulaToken::Minus)
        return power(value);
    m_scan.next();
    const Level level(m_depth);
    if (level.tooDeep() || !signedFactor(value))
        return false;
    if (token == FormulaToken::Minus)
        value = -value;
    return true;
}

// Right-associative: the exponent is read by signedFactor, which reaches power again, so 2^3^2 is
// 2^(3^2), which is 512, and 2^-1 is 0.5.
bool Evaluation::power(double& value)
{
    if (!primary(value))
        return false;
    if (!accept(FormulaToken::Caret))
        return true;
    const Level level(m_depth);
    double exponent = 0;
    if (level.tooDeep() || !signedFactor(exponent))
        return false;
    return settle(std::pow(value, exponent), value);
}

// Accepts a number, a parenthesised expression, "if" or a known function name. Any other token,
// such as a stray ")", fails.
bool Evaluation::primary(double& value)
{
    switch (m_scan.token()) {
    case FormulaToken::Number:
        value = m_scan.number();
        m_scan.next();
        return true;
    case FormulaToken::LeftParen:
        m_scan.next();
        return expression(value) && accept(FormulaToken::RightParen);
    case FormulaToken::Name:
        break;
    default:
        return false;
    }
    if (m_scan.name() == "if") {
        m_scan.next();
        return conditional(value);
    }
    // A name too long for the scanner comes out empty and matches nothing, and an unknown name
    // fails the whole formula.
    const FormulaFunction* function = findFormulaFunction(m_scan.name());
    if (!function)
        return false;
    m_scan.next();
    // The array has room for the largest arity. Constants read no arguments and no parenthesis, so
    // in "pi()" the "(" is left over and run() fails.
    double values[maxFormulaArity] = {};
    if (function->arity > 0 && !arguments(values, function->arity))
        return false;
    return settle(function->apply(values), value);
}

// "(" then count expressions separated by "," then ")".
bool Evaluation::arguments(double* values, int count)
{
    if (!accept(FormulaToken::LeftParen))
        return false;
    for (int i = 0; i < count; ++i) {
        // Exactly count arguments are read: "max(1)" fails at the missing comma and "max(1,2,3)"
        // at the comma where ")" is expected.
        if ((i > 0 && !accept(FormulaToken::Comma)) || !expression(values[i]))
            return false;
    }
    return accept(FormulaToken::RightParen);
}

// if(condition, then, else): the branch not taken is read but not evaluated, so that
// "if(b <> 0, a / b, 0)" works.
bool Evaluation::conditional(double& value)
{
    double condition = 0;
    double otherwise = 0;
    if (!accept(FormulaToken::LeftParen) || !expression(condition) || !accept(FormulaToken::Comma))
        return false;
    // Any non-zero condition takes the first branch.
    const bool taken = condition != 0;
    // Both branches are always read, in order, and the untaken one runs with skipping on: "if(1,
    // 2, 1/0)" gives 2, while "if(1, 2, 1/)" still fails.
    if (!branch(value, !taken) || !accept(FormulaToken::Comma) || !branch(otherwise, taken) ||
        !accept(FormulaToken::RightParen))
        return false;
    // The untaken branch's value, computed under skipping, is discarded here.
    if (!taken)
        value = otherwise;
    return true;
}

bool Evaluation::branch(double& value, bool skip)
{
    // A counter rather than a flag, so that an if nested inside an untaken branch leaves the outer
    // skipping in force after its own branches end.
    m_skipping += skip;
    const bool ok = expression(value);
    m_skipping -= skip;
    return ok;
}

} // namespace

std::optional<double> evaluateFormula(QStringView text)
{
    // Each call builds a fresh Evaluation, so depth and skipping never carry over from one formula
    // to the next.
    return Evaluation(text).run();
}

} // namespace corvela::correction
