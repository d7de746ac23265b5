/*
 * Feeds short and very long texts to the calculator and compares the result with an expected
 * value, or with the absence of one. The tables below supply text and value pairs to a single
 * parameterised test, grouped by the rule they show. Results that are not finite have a test of
 * their own, in which NaN is asked for by isnan because it equals nothing, itself included.
 */
#include "startmenu/calculator.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct CalculationCase {
    QString text;
    std::optional<double> value;
};

// gtest finds this by argument-dependent lookup and uses it to show a parameter. The length tells
// apart texts with the same start: 64 brackets on both sides of "1+1" make 131 characters, 65 make
// 133.
void PrintTo(const CalculationCase& c, std::ostream* out)
{
    // A long text is named by its start and its length, so that no two cases share a name.
    *out << '"' << c.text.left(40).toStdString() << '"';
    if (c.text.size() > 40)
        *out << "… (" << c.text.size() << " characters)";
}

class CalculatorTable : public ::testing::TestWithParam<CalculationCase> {};

TEST_P(CalculatorTable, Evaluates)
{
    const CalculationCase& c = GetParam();
    const std::optional<double> value = Calculator::evaluate(c.text);
    // Fatal, so that below this line both sides hold a value or neither does, and testing one of
    // them is enough before both are dereferenced.
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_DOUBLE_EQ(*value, *c.value);
    }
}

QString repeated(const char* piece, int times)
{
    return QString::fromLatin1(piece).repeated(times);
}

// The expected outcome for a text that has no value, as opposed to one whose value is zero.
const std::optional<double> none;

// Minus and division group from the left: 10-4-3 is 6-3 = 3. Powers group from the right: 2^3^2 is
// 2^9 = 512, not 8^2 = 64. A leading minus binds tighter than the power, so -2^2 is (-2)^2 = 4.
INSTANTIATE_TEST_SUITE_P(
    Precedence, CalculatorTable,
    ::testing::Values(CalculationCase{"2+3*4", 14}, CalculationCase{"(2+3)*4", 20},
                      CalculationCase{"10-4-3", 3}, CalculationCase{"8/2/2", 2},
                      CalculationCase{"2^3^2", 512}, CalculationCase{"-2^2", 4},
                      CalculationCase{"-5", -5}, CalculationCase{"--5", 5},
                      CalculationCase{"2^-1", 0.5}));

// A percent sign divides the number before it by 100 and takes no share of the left side: 50+10%
// is 50+0.1 = 50.1, not 55. It must follow a number directly, and just once. A comma is a decimal
// mark, so 1,000+1 is 1+1 = 2.
INSTANTIATE_TEST_SUITE_P(
    PercentAndDecimals, CalculatorTable,
    ::testing::Values(CalculationCase{"50%", 0.5}, CalculationCase{"200*10%", 20},
                      CalculationCase{"50+10%", 50.1}, CalculationCase{"(50)%", none},
                      CalculationCase{"50%%", none}, CalculationCase{"1,5*2", 3},
                      CalculationCase{"1,000+1", 2}, CalculationCase{"3 × 4", 12},
                      CalculationCase{"9 ÷ 3", 3}, CalculationCase{"5. + .5", 5.5},
                      CalculationCase{"1.2.3+1", none}, CalculationCase{".+1", none}));

// A bare number is no calculation, in brackets or not, although "-5" above has a value. A plus
// sign cannot lead a number, a tab does not count as a space, and digits of other scripts are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Junk, CalculatorTable,
    ::testing::Values(CalculationCase{"", none}, CalculationCase{"   ", none},
                      CalculationCase{"42", none}, CalculationCase{"(42)", none},
                      CalculationCase{"+5", none}, CalculationCase{"2*+3", none},
                      CalculationCase{"()", none}, CalculationCase{"(1+2", none},
                      CalculationCase{"1+2)", none}, CalculationCase{"2x3", none},
                      CalculationCase{"2**3", none}, CalculationCase{"2+", none},
                      CalculationCase{"1\t+1", none}, CalculationCase{"٣+1", none}));

INSTANTIATE_TEST_SUITE_P(Whitespace, CalculatorTable,
                         ::testing::Values(CalculationCase{" 1 + 2 ", 3},
                                           CalculationCase{"( 2 + 3 ) * 4", 20}));

// Pasted texts cannot run the reading out of stack: beyond 64 levels of nesting there is no
// value, at the bound there is one; a long flat text is read whole, whatever its length.
INSTANTIATE_TEST_SUITE_P(
    Bounds, CalculatorTable,
    ::testing::Values(CalculationCase{repeated("(", 64) + "1+1" + repeated(")", 64), 2},
                      CalculationCase{repeated("(", 65) + "1+1" + repeated(")", 65), none},
                      CalculationCase{repeated("-", 64) + "1", 1},
                      CalculationCase{repeated("-", 65) + "1", none},
                      CalculationCase{"2" + repeated("^1", 64), 2},
                      CalculationCase{"2" + repeated("^1", 65), none},
                      CalculationCase{repeated("(", 100000) + "1", none},
                      CalculationCase{repeated("-", 100000) + "1", none},
                      CalculationCase{"1" + repeated("+1", 127) + " ", 128},
                      CalculationCase{"1" + repeated("+1", 128), 129},
                      CalculationCase{"1" + repeated("*1", 50000), 1}));

TEST(Calculator, DivisionByZeroIsNotRefused)
{
    const std::optional<double> infinite = Calculator::evaluate("1/0");
    ASSERT_TRUE(infinite);
    EXPECT_TRUE(std::isinf(*infinite));
    const std::optional<double> undefined = Calculator::evaluate("0/0");
    ASSERT_TRUE(undefined);
    EXPECT_TRUE(std::isnan(*undefined));
}

} // namespace
