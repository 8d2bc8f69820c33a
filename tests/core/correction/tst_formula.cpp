/*
 * Checks evaluateFormula, which takes a formula text and returns its value, or an empty optional
 * when the text is refused. Table rows give expected values for operators, precedence,
 * comparisons, logic, numeric literals, the x_resu:= prefix, constants and functions, while
 * failure rows cover syntax, names, argument counts and arithmetic errors. Further tests probe the
 * nesting limit maxFormulaDepth, a very long flat sum, and the ranges of the random functions by
 * repeated draws.
 */
#include "core/correction/formula/FormulaEvaluator.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace corvela::correction;
using std::numbers::ln2;
using std::numbers::pi;

namespace {

// Transcendental results differ from the exact value in the last bits only.
bool near(double actual, double expected)
{
    // The tolerance is relative with a floor of 1: expected 1000 allows 1e-9, while expected 0 or
    // 0.5 allows 1e-12 absolute.
    return std::fabs(actual - expected) <= 1e-12 * std::max(1.0, std::fabs(expected));
}

QString repeated(const char* piece, int count)
{
    return QString::fromLatin1(piece).repeated(count);
}

} // namespace

class TestFormula : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void failures_data();
    void failures();
    void nesting_data();
    void nesting();
    void longFlatFormula();
    void randomStaysInRange();
    void gaussianCentresOnItsMean();
};

void TestFormula::values_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("expected");

    // Operators.
    QTest::newRow("plus") << "1+2" << 3.0;
    QTest::newRow("minus") << "7-10" << -3.0;
    QTest::newRow("times") << "6*7" << 42.0;
    QTest::newRow("divided") << "7/2" << 3.5;
    QTest::newRow("div") << "7 div 2" << 3.0;
    // div truncates toward zero: -7 / 2 = -3.5 becomes -3, and 7.5 / 2 = 3.75 becomes 3.
    QTest::newRow("div towards zero") << "-7 div 2" << -3.0;
    QTest::newRow("div of fractions") << "7.5 div 2" << 3.0;
    QTest::newRow("mod") << "7 mod 3" << 1.0;
    // mod keeps the dividend's sign, consistent with div: -3 × 3 + -1 = -7.
    QTest::newRow("mod takes the dividend's sign") << "-7 mod 3" << -1.0;
    QTest::newRow("mod of fractions") << "7.5 mod 2" << 1.5;
    // Decimal operands are taken as written, not as the binary fractions nearest them.
    QTest::newRow("mod by a decimal divides exactly") << "100 mod 0.8" << 0.0;
    QTest::newRow("mod of decimals divides exactly") << "1.2 mod 0.4" << 0.0;
    // Three whole 0.4s leave 0.1 from 1.3, and -0.7 mod 0.2 leaves -0.1 with the dividend's sign.
    QTest::newRow("mod of decimals with a remainder") << "1.3 mod 0.4" << 0.1;
    QTest::newRow("mod of a negative decimal") << "-0.7 mod 0.2" << -0.1;
    QTest::newRow("div of decimals divides exactly") << "1.2 div 0.4" << 3.0;
    QTest::newRow("div by a decimal") << "0.3 div 0.1" << 3.0;
    // The operands here are computed rather than literals, yet the quotient is still exactly 10.
    QTest::newRow("div of a computed third") << "(10/3) div (1/3)" << 10.0;
    QTest::newRow("power") << "2^10" << 1024.0;
    QTest::newRow("negative exponent") << "2^-1" << 0.5;
    QTest::newRow("fractional exponent") << "9^0.5" << 3.0;
    QTest::newRow("unary plus") << "+5" << 5.0;
    QTest::newRow("double minus") << "--5" << 5.0;
    QTest::newRow("minus parenthesis") << "-(2+1)" << -3.0;

    // Precedence and associativity.
    QTest::newRow("times before plus") << "2+3*4" << 14.0;
    QTest::newRow("parentheses first") << "(2+3)*4" << 20.0;
    QTest::newRow("power before times") << "2*3^2" << 18.0;
    // Power binds tighter than unary minus: -(2^2) = -4.
    QTest::newRow("power before sign") << "-2^2" << -4.0;
    QTest::newRow("sign in parentheses") << "(-2)^2" << 4.0;
    // Right associative: 2^(3^2) = 2^9 = 512, where left association would give 64.
    QTest::newRow("power to the right") << "2^3^2" << 512.0;
    QTest::newRow("minus to the left") << "10-4-3" << 3.0;
    QTest::newRow("divided to the left") << "64/4/2" << 8.0;
    // (100 div 7) mod 4 = 14 mod 4 = 2.
    QTest::newRow("div and mod to the left") << "100 div 7 mod 4" << 2.0;
    QTest::newRow("sum before comparison") << "1+2 > 2" << 1.0;
    // (1 < 2) gives 1, which then equals 1, so the result is 1.
    QTest::newRow("comparisons to the left") << "1 < 2 = 1" << 1.0;
    // Read as 1 or (1 and 0) = 1; with or first it would be 0.
    QTest::newRow("and before or") << "1 or 1 and 0" << 1.0;
    QTest::newRow("and before xor") << "1 xor 1 and 0" << 1.0;
    // (not 0) and 0 = 0; if not took the whole rest it would be not (0 and 0) = 1.
    QTest::newRow("not before and") << "not 0 and 0" << 0.0;
    // not (1 > 2) = not 0 = 1.
    QTest::newRow("comparison before not") << "not 1 > 2" << 1.0;

    // Comparisons and logic.
    QTest::newRow("greater") << "3>2" << 1.0;
    QTest::newRow("not greater") << "2>3" << 0.0;
    QTest::newRow("greater or equal") << "3>=3" << 1.0;
    QTest::newRow("less") << "2<3" << 1.0;
    QTest::newRow("not less or equal") << "3<=2" << 0.0;
    QTest::newRow("not different") << "3<>3" << 0.0;
    QTest::newRow("different") << "3<>4" << 1.0;
    QTest::newRow("equal") << "2.5=2.5" << 1.0;
    QTest::newRow("not zero") << "not 0" << 1.0;
    // not is logical: any non-zero operand gives 0.
    QTest::newRow("not a number") << "not 5" << 0.0;
    QTest::newRow("and of truths") << "1 > 0 and 2 > 1" << 1.0;
    QTest::newRow("or of truths") << "1 > 2 or 3 > 2" << 1.0;
    QTest::newRow("xor of truths") << "(1 > 0) xor (2 > 1)" << 0.0;
    // On whole numbers and, or and xor work bit by bit: 110 and 011 = 010 = 2, or gives 111 = 7,
    // xor gives 101 = 5.
    QTest::newRow("and bit by bit") << "6 and 3" << 2.0;
    QTest::newRow("or bit by bit") << "6 or 3" << 7.0;
    QTest::newRow("xor bit by bit") << "6 xor 3" << 5.0;

    // Numbers, blanks, case, the assignment.
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("fraction and exponent") << "2.5E-1" << 0.25;
    QTest::newRow("signed exponent") << "1.5e+2" << 150.0;
    QTest::newRow("blanks") << " \t1 +\r\n2 " << 3.0;
    // Names of functions and word operators ignore case: 4 mod 3 + 1 = 2.
    QTest::newRow("upper case") << "SQRT(16) MoD 3 + Abs(-1)" << 2.0;
    QTest::newRow("upper-case words") << "NOT 0 XOR 0 AND 1" << 1.0;
    // x_resu may precede := in any case and with blanks around it; the value is the right side's.
    QTest::newRow("assignment") << "x_resu:=1+1" << 2.0;
    QTest::newRow("assignment in capitals, spaced") << "X_RESU := 3*2" << 6.0;
    // (75.0 + 66.7) / 2 = 70.85.
    QTest::newRow("composite mean") << "x_resu:=(75.0+66.7)/2" << 70.85;

    // Constants and functions.
    QTest::newRow("pi") << "pi" << pi;
    QTest::newRow("exp") << "exp(0)" << 1.0;
    QTest::newRow("exp of one") << "exp(1)" << std::numbers::e;
    QTest::newRow("sqr") << "sqr(-3)" << 9.0;
    QTest::newRow("sqrt") << "sqrt(81)" << 9.0;
    QTest::newRow("abs") << "abs(-2.5)" << 2.5;
    QTest::newRow("round half down to even") << "round(2.5)" << 2.0;
    QTest::newRow("round half up to even") << "round(3.5)" << 4.0;
    QTest::newRow("round negative half") << "round(-2.5)" << -2.0;
    QTest::newRow("round above half") << "round(2.6)" << 3.0;
    QTest::newRow("trunc") << "trunc(2.7)" << 2.0;
    QTest::newRow("trunc negative") << "trunc(-2.7)" << -2.0;
    QTest::newRow("ln") << "ln(exp(2))" << 2.0;
    QTest::newRow("log10") << "log10(1000)" << 3.0;
    // logN takes the base first: log base 2 of 8 is 3.
    QTest::newRow("logN base first") << "logN(2, 8)" << 3.0;
    QTest::newRow("power") << "power(2, 3)" << 8.0;
    QTest::newRow("pow") << "pow(9, 0.5)" << 3.0;
    // intpower accepts a negative whole exponent: 2^-2 = 0.25.
    QTest::newRow("intpower") << "intpower(2, -2)" << 0.25;
    QTest::newRow("max") << "max(3, 7)" << 7.0;
    QTest::newRow("min") << "min(3, 7)" << 3.0;
    QTest::newRow("sin") << "sin(pi/2)" << 1.0;
    QTest::newRow("cos") << "cos(pi)" << -1.0;
    QTest::newRow("tan") << "tan(pi/4)" << 1.0;
    QTest::newRow("arcsin") << "arcsin(1)" << pi / 2;
    QTest::newRow("arccos") << "arccos(-1)" << pi;
    // arctan2 takes y before x, so (1, 0) gives pi/2 and (-1, -1) lies in the third quadrant at
    // -3pi/4.
    QTest::newRow("arctan2 y first") << "arctan2(1, 0)" << pi / 2;
    QTest::newRow("arctan2 diagonal") << "arctan2(-1, -1)" << -3 * pi / 4;
    // sinh(ln 2) = (2 - 1/2) / 2 and cosh(ln 2) = (2 + 1/2) / 2.
    QTest::newRow("sinh") << "sinh(ln(2))" << 0.75;
    QTest::newRow("cosh") << "cosh(ln(2))" << 1.25;
    QTest::newRow("tanh") << "tanh(ln(2))" << 0.6;
    // The inverse functions recover ln 2 from the values the rows above produce.
    QTest::newRow("arcsinh") << "arcsinh(0.75)" << ln2;
    QTest::newRow("arccosh") << "arccosh(1.25)" << ln2;
    QTest::newRow("arctanh") << "arctanh(0.6)" << ln2;
    QTest::newRow("degtorad") << "degtorad(180)" << pi;
    QTest::newRow("radtodeg") << "radtodeg(pi/2)" << 90.0;
    // With spread 0 randg returns its mean exactly.
    QTest::newRow("randg without spread") << "randg(10, 0)" << 10.0;
    QTest::newRow("if true") << "if(2 > 1, 10, 20)" << 10.0;
    QTest::newRow("if false") << "if(0, 10, 20)" << 20.0;
    QTest::newRow("if any non-zero") << "if(-0.5, 10, 20)" << 10.0;
    // Only the taken branch of if is evaluated, so an error in the other branch is never raised.
    QTest::newRow("if skips a division by zero") << "if(0, 1/0, 5)" << 5.0;
    QTest::newRow("if skips a bad logarithm") << "if(1, 5, ln(0))" << 5.0;
    QTest::newRow("if inside a skipped branch") << "if(0, if(1, 1/0, 2), 3)" << 3.0;
    // round(9 × 2.5) = round(22.5) = 22 by halves to even, larger than min(10, 9) = 9.
    QTest::newRow("nested functions") << "max(round(sqrt(81)*2.5), min(10, 3^2))" << 22.0;
    // 60.5 >= 60 takes the first branch, where 80 > 90 is false and gives 1; times 10 is 10.
    QTest::newRow("nested conditions") << "if(60.5 >= 60, if(80 > 90, 2, 1), 0) * 10" << 10.0;
}

void TestFormula::values()
{
    QFETCH(QString, formula);
    QFETCH(double, expected);
    const std::optional<double> value = evaluateFormula(formula);
    // The formula text becomes the message when evaluation is refused.
    QVERIFY2(value.has_value(), qPrintable(formula));
    QVERIFY2(near(*value, expected),
             qPrintable(QStringLiteral("%1 gave %2").arg(formula).arg(*value, 0, 'g', 17)));
}

void TestFormula::failures_data()
{
    QTest::addColumn<QString>("formula");

    // Syntax.
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("empty assignment") << "x_resu:=";
    // x_resu is not a name that can be read, as x_resu:=x_resu below shows, so without := this is
    // refused.
    QTest::newRow("assignment without colon") << "x_resu=1";
    // Only x_resu may be assigned, and only at the very start of the formula.
    QTest::newRow("other variable") << "y:=1";
    QTest::newRow("assignment inside") << "1+x_resu:=2";
    QTest::newRow("missing operand") << "1 +";
    QTest::newRow("unclosed parenthesis") << "(1+2";
    QTest::newRow("extra parenthesis") << "1+2)";
    QTest::newRow("two numbers") << "1 2";
    // A number must not run straight into a name; 2pi is not read as 2 × pi.
    QTest::newRow("number glued to a name") << "2pi";
    // Only a point marks decimals; a comma is refused.
    QTest::newRow("decimal comma") << "1,5";
    // A point needs digits on both sides, and an exponent mark needs digits after its optional
    // sign.
    QTest::newRow("mark without digits") << "1.";
    QTest::newRow("mark without leading digit") << ".5";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("signed exponent without digits") << "1e+";
    // 1e999 lies beyond double range and is refused rather than taken as infinity.
    QTest::newRow("literal too large") << "1e999";
    QTest::newRow("double equals") << "1 == 1";
    QTest::newRow("reversed less-equal") << "1 =< 2";
    QTest::newRow("statement end") << "1;";
    QTest::newRow("lone not") << "not";
    // é does not start a name, and a NUL after an otherwise complete formula is also refused.
    QTest::newRow("letter outside ASCII") << "1 + \u00e9";
    QTest::newRow("trailing null character") << QStringLiteral("1+1") + QChar(0);

    // Names.
    QTest::newRow("unknown constant") << "foo";
    QTest::newRow("unknown function") << "foo(1)";
    QTest::newRow("function outside the list") << "log2(8)";
    QTest::newRow("very long name") << "abcdefghijklmnopqrstuvwxyz";
    QTest::newRow("assignment target read") << "x_resu:=x_resu";
    // Names are checked even in a branch that if never takes, so foo fails though the value would
    // be 2.
    QTest::newRow("unknown name in a skipped branch") << "if(1, 2, foo)";

    // Arguments.
    QTest::newRow("too few") << "max(1)";
    QTest::newRow("too many") << "max(1, 2, 3)";
    QTest::newRow("none given") << "sqrt()";
    QTest::newRow("function without parentheses") << "sqrt";
    QTest::newRow("constant called") << "pi()";
    QTest::newRow("random with an argument") << "random(1)";
    QTest::newRow("if with two") << "if(1, 2)";
    QTest::newRow("if without parentheses") << "if";
    // Argument counts, like names, are checked in the skipped branch too; only evaluation is
    // skipped there.
    QTest::newRow("wrong count in a skipped branch") << "if(0, max(1), 3)";
    QTest::newRow("unclosed call") << "min(1, 2";

    // Arithmetic.
    QTest::newRow("division by zero") << "1/0";
    QTest::newRow("zero by zero") << "0/0";
    QTest::newRow("div by zero") << "5 div 0";
    QTest::newRow("mod by zero") << "5 mod 0";
    // Results with no real value are refused: 0^-1 divides by zero, and (-8)^(1/3) takes a
    // fractional power of a negative.
    QTest::newRow("zero to a negative power") << "0^-1";
    QTest::newRow("root of a negative by power") << "(-8)^(1/3)";
    QTest::newRow("logarithm of zero") << "ln(0)";
    QTest::newRow("root of a negative") << "sqrt(-1)";
    // logN refuses a base of 1, of 0 or below 0, and an argument of 0; a zero base computed as
    // 100-100 fails even inside a larger sum.
    QTest::newRow("logarithm base one") << "logN(1, 5)";
    QTest::newRow("logarithm base zero") << "logN(0, 4)";
    QTest::newRow("logarithm base zero in a sum") << "logN(100-100, 4)+5";
    QTest::newRow("logN of zero") << "logN(2, 0)";
    QTest::newRow("logarithm negative base") << "logN(-2, 4)";
    // intpower needs a whole exponent.
    QTest::newRow("intpower of a fraction") << "intpower(2, 0.5)";
    QTest::newRow("arcsin out of range") << "arcsin(2)";
    QTest::newRow("arctanh of one") << "arctanh(1)";
    // Finite operands whose product overflows are refused.
    QTest::newRow("overflow") << "1e308*10";
    // Bitwise operators need whole operands; 1.5 is refused, and so is 2^63.
    QTest::newRow("and of a fraction") << "1.5 and 1";
    QTest::newRow("or beyond 64 bits") << "2^63 or 1";
    // An error in the taken branch or in the condition fails the whole formula.
    QTest::newRow("division by zero in the taken branch") << "if(1, 1/0, 5)";
    QTest::newRow("failure in the condition") << "if(1/0, 1, 2)";
}

void TestFormula::failures()
{
    QFETCH(QString, formula);
    const std::optional<double> value = evaluateFormula(formula);
    // The message is built even when value is empty, hence value_or.
    QVERIFY2(!value.has_value(),
             qPrintable(QStringLiteral("%1 gave %2").arg(formula).arg(value.value_or(0))));
}

void TestFormula::nesting_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("accepted");

    // The whole expression is the first level, so maxFormulaDepth - 1 more fit.
    const int fits = maxFormulaDepth - 1;
    // With limit L, L-1 parenthesis pairs plus the whole expression make L levels and are
    // accepted; one more pair is refused.
    QTest::newRow("parentheses at the limit") << repeated("(", fits) + "1" + repeated(")", fits) << true;
    QTest::newRow("parentheses over the limit")
        << repeated("(", fits + 1) + "1" + repeated(")", fits + 1) << false;
    QTest::newRow("calls at the limit") << repeated("abs(", fits) + "1" + repeated(")", fits) << true;
    QTest::newRow("calls over the limit")
        << repeated("abs(", fits + 1) + "1" + repeated(")", fits + 1) << false;
    // Each unary minus, each not and each right-nested ^ counts as a level, so chains of them are
    // limited like parentheses.
    QTest::newRow("signs at the limit") << repeated("-", fits) + "1" << true;
    QTest::newRow("signs over the limit") << repeated("-", fits + 1) + "1" << false;
    QTest::newRow("not at the limit") << repeated("not ", fits) + "1" << true;
    QTest::newRow("not over the limit") << repeated("not ", fits + 1) + "1" << false;
    QTest::newRow("powers at the limit") << repeated("1^", fits) + "1" << true;
    QTest::newRow("powers over the limit") << repeated("1^", fits + 1) + "1" << false;
    // A million levels, and a million unclosed if( calls, must still end with an empty result.
    QTest::newRow("a million parentheses") << repeated("(", 1000000) + "1" + repeated(")", 1000000) << false;
    QTest::newRow("a million signs") << repeated("-", 1000000) + "1" << false;
    QTest::newRow("a million open calls") << repeated("if(", 1000000) << false;
}

void TestFormula::nesting()
{
    QFETCH(QString, formula);
    QFETCH(bool, accepted);
    QCOMPARE(evaluateFormula(formula).has_value(), accepted);
}

// Length alone is no nesting: a long chain of sums is read in a loop.
void TestFormula::longFlatFormula()
{
    const int terms = 100000;
    // The sum of 100000 ones is exact in double, so QCOMPARE can demand exactly 100000.
    const std::optional<double> value = evaluateFormula(QStringLiteral("1") + repeated("+1", terms - 1));
    QVERIFY(value.has_value());
    QCOMPARE(*value, double(terms));
}

void TestFormula::randomStaysInRange()
{
    double smallest = 1;
    double largest = 0;
    for (int i = 0; i < 1000; ++i) {
        // The argumentless Random, written in capitals, also ignores case.
        const std::optional<double> value = evaluateFormula(u"Random");
        QVERIFY(value.has_value());
        QVERIFY2(*value >= 0 && *value < 1, qPrintable(QString::number(*value, 'g', 17)));
        smallest = std::min(smallest, *value);
        largest = std::max(largest, *value);
    }
    // A thousand draws spread over most of the interval.
    QVERIFY(smallest < 0.1);
    // For a uniform draw, missing the top tenth in all 1000 draws has chance 0.9^1000, about
    // 2e-46, and likewise for the bottom tenth.
    QVERIFY(largest > 0.9);
}

void TestFormula::gaussianCentresOnItsMean()
{
    // randg(50, 10) is drawn around mean 50 with spread 10.
    const int draws = 4000;
    double sum = 0;
    double squares = 0;
    for (int i = 0; i < draws; ++i) {
        const std::optional<double> value = evaluateFormula(u"randg(50, 10)");
        QVERIFY(value.has_value());
        sum += *value;
        // Squares are taken about the known mean 50, not the sample mean, so sqrt(squares / draws)
        // estimates the spread 10 directly.
        squares += (*value - 50) * (*value - 50);
    }
    // The sample mean's own deviation is 10 / sqrt(4000), about 0.16; the bounds are far outside it.
    QVERIFY(std::fabs(sum / draws - 50) < 1.5);
    QVERIFY(std::fabs(std::sqrt(squares / draws) - 10) < 1.5);
}

QTEST_GUILESS_MAIN(TestFormula)
#include "tst_formula.moc"
