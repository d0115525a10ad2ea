#include "core/util/math_formule.h"

#include "core/util/format_settings.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace lorvane::core {
namespace {

FormatSettings dotSettings()
{
    FormatSettings fs = FormatSettings::brazilian();
    fs.decimalSeparator = QLatin1Char('.');
    fs.thousandSeparator = QLatin1Char(',');
    return fs;
}

class MathFormuleTest : public ::testing::Test {
protected:
    void SetUp() override { FormatSettings::setCurrent(dotSettings()); }
    void TearDown() override { FormatSettings::resetCurrent(); }
};

struct FormulaCase {
    const char* formula;
    double value;
};

TEST_F(MathFormuleTest, EvaluatesFromLeftToRight)
{
    const FormulaCase cases[] = {
        {"", 0},
        {"  ", 0},
        {"7", 7},
        {"2+3", 5},
        {"  2+3  ", 5},
        {"2*(1+2)+1", 7},
        {"1+2*3", 9},      // no precedence
        {"10-2-3", 5},
        {"8/2/2", 2},
        {"10/4", 2.5},
        {"2x3", 6},
        {"2X3", 6},        // read lower-cased
        {"2|3", 5},
        {"1.5e2+1", 151},
        {"1 + 2", 1},      // a blank ends the formula
        {"-5", 0},         // a leading minus is no operand
        {"2+-3", 0},       // unknown operator: that step gives 0 ...
        {"2*-3+4", 4},     // ... and the formula goes on from 0
        {"2+", 2},
        {"2+(", 2},        // an empty group is still an operand
        {"(1+2", 3},       // a group may end with the text
        {"((2))*3", 6},
        {"2*(3-(4/2))", 2},
        {"()", 0},
        {"()+4", 4},
        {"(1+)*2", 2},     // ")" where an operand belongs ends the group
        {"1+(2))", 3},
        {")5+1", 6},       // a stray ")" before an operand is passed over
        {"2)+3", 5},       // and before an operator
        {"2))+3", 2},      // but only one of them before an operator
        {"(1)(2)", 1},
        {"#truncf[2.567;2]", 2.56},
        {"#truncf[2.567;1]", 2.5},
        {"#truncf[2.567;0]", 2},
        {"#truncf[-2.567;2]", 0},      // "-" is no operand inside the argument either
        {"#truncf[0-2.567;2]", -2.56}, // toward zero
        {"#truncf[2.567;abc]", 2},     // decimals that are no integer count as 0
        {"#truncf[2.567; 2 ]", 2.56},
        {"#truncf[2.567;9]", 2.567},
        {"#truncf[1.23456789012;9]", 1.234567890},
        {"#TRUNCF[2.567;2]", 2.56},
        {"#truncf[2.567;2;5]", 2.56},  // extra arguments are ignored
        {"#truncf[2.567;2", 2.56},     // unclosed call runs to the end
        {"#truncf[1+2.567;2]*2", 7.12},
        {"#truncf[(1.5+1.5)*1.111;2]", 3.33},
        {"#truncf[#truncf[2.567;2];1]", 2.5},
        {"1+#truncf[2.567;2]", 3.56},
        {"#truncf[1e300*10;2]", 1e301},
        {"#trunc[2.5;1]", 0},          // no other function exists
        {"1+#trunc[2.5;1]", 1},
        {"#[2.5;1]", 0},
    };
    for (const auto& c : cases) {
        const QString formula = QString::fromUtf8(c.formula);
        EXPECT_DOUBLE_EQ(TMathFormule::CalcExpression(formula), c.value) << c.formula;
    }
}

TEST_F(MathFormuleTest, TruncfKeepsTheDecimalsTheUserWrote)
{
    // Amounts whose double lies just below the decimal written: a plain
    // truncation of 100 * 0.28999... would give 0.28.
    const struct {
        const char* formula;
        double value;
    } cases[] = {
        {"#truncf[0.29;2]", 0.29}, {"#truncf[0.57;2]", 0.57},   {"#truncf[1.13;2]", 1.13},
        {"#truncf[4.35;2]", 4.35}, {"#truncf[9.95;2]", 9.95},   {"#truncf[19.99;2]", 19.99},
        {"#truncf[1.15;2]", 1.15}, {"#truncf[1.005;3]", 1.005}, {"#truncf[0-4.35;2]", -4.35},
        {"#truncf[0.299;2]", 0.29}, {"#truncf[4.359;2]", 4.35}, {"#truncf[2.99999;4]", 2.9999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMathFormule::CalcExpression(QString::fromUtf8(c.formula)), c.value) << c.formula;
}

TEST_F(MathFormuleTest, ReadsNumbersWithTheCurrentDecimalSeparator)
{
    FormatSettings::setCurrent(FormatSettings::brazilian());
    const FormulaCase cases[] = {
        {"2,5*2", 5},
        {"2.5*2", 2},      // "." is neither operand nor operator here: the formula ends
        {"1.000+1", 1},
        {"#truncf[2,567;2]", 2.56},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TMathFormule::CalcExpression(QString::fromUtf8(c.formula)), c.value) << c.formula;
}

TEST_F(MathFormuleTest, RaisesOnUnreadableOperandsAndArithmeticFaults)
{
    const struct {
        const char* formula;
        bool convertError; // otherwise TMathError
        const char* message;
    } cases[] = {
        {"abc", true, "'abc' is not a valid floating point value"},
        {"2+abc", true, "'abc' is not a valid floating point value"},
        {"$5", true, "'$5' is not a valid floating point value"},
        {"1_0", true, "'1_0' is not a valid floating point value"},
        {"1e999", true, "'1e999' is not a valid floating point value"},
        {"#truncf[abc;1]", true, "'abc' is not a valid floating point value"},
        {"1/0", false, "Floating point division by zero"},
        {"5/(2-2)", false, "Floating point division by zero"},
        {"0/0", false, "Invalid floating point operation"},
        {"1e300*1e300", false, "Floating point overflow"},
        {"1e308+1e308", false, "Floating point overflow"},
        {"0-1e308-1e308", false, "Floating point overflow"},
        {"1e300/(1/1e300)", false, "Floating point overflow"},
        {"1e300/1e-300", true, "'1e' is not a valid floating point value"}, // "-" is no operand character
        {"#truncf[1/0;2]", false, "Floating point division by zero"},
        {"#truncf[2.5]", false, "Incorrect argument count for function \"truncf\"."},
        {"#truncf", false, "Incorrect argument count for function \"truncf\"."},
        {"1+#TRUNCF[2.5]", false, "Incorrect argument count for function \"truncf\"."},
        {"#truncf[2.5;-1]", false, "Number of decimals out of range (0 to 9) for function \"truncf\": -1."},
        {"#truncf[2.5;10]", false, "Number of decimals out of range (0 to 9) for function \"truncf\": 10."},
    };
    for (const auto& c : cases) {
        const QString formula = QString::fromUtf8(c.formula);
        try {
            TMathFormule::CalcExpression(formula);
            ADD_FAILURE() << c.formula << ": nothing raised";
        } catch (const TMathError& e) {
            EXPECT_FALSE(c.convertError) << c.formula;
            EXPECT_EQ(e.message().toStdString(), c.message) << c.formula;
            EXPECT_EQ(e.className(), QStringLiteral("TMathError"));
        } catch (const EConvertError& e) {
            EXPECT_TRUE(c.convertError) << c.formula;
            EXPECT_EQ(e.message().toStdString(), c.message) << c.formula;
        }
    }
}

TEST_F(MathFormuleTest, DeepNestingRaisesInsteadOfExhaustingTheStack)
{
    const QString nested = QString(150, QLatin1Char('(')) + QStringLiteral("2*3");
    EXPECT_DOUBLE_EQ(TMathFormule::CalcExpression(nested), 6);
    const QString calls = QStringLiteral("#truncf[").repeated(150) + QStringLiteral("2.567") +
                          QStringLiteral(";2]").repeated(150);
    EXPECT_DOUBLE_EQ(TMathFormule::CalcExpression(calls), 2.56);

    EXPECT_THROW(TMathFormule::CalcExpression(QString(100000, QLatin1Char('('))), TMathError);
    EXPECT_THROW(TMathFormule::CalcExpression(QStringLiteral("#truncf[").repeated(100000)), TMathError);
}

TEST_F(MathFormuleTest, EvaluatesOnlyWhenTheExpressionChanges)
{
    // The reading depends on the settings of the moment, so a new evaluation
    // shows in the value: "2.5x2" is 5 with "." as decimal separator and 2
    // with ",".
    TMathFormule f(QStringLiteral("2.5x2"));
    EXPECT_EQ(f.Expression(), QStringLiteral("2.5x2"));
    EXPECT_DOUBLE_EQ(f.ToFloat(), 5);

    FormatSettings::setCurrent(FormatSettings::brazilian());
    EXPECT_DOUBLE_EQ(f.ToFloat(), 5);
    f.setExpression(QStringLiteral("2.5x2"));
    EXPECT_DOUBLE_EQ(f.ToFloat(), 5) << "the same text must not force an evaluation";

    f.setExpression(QStringLiteral("2.5X2")); // differs only in letter case
    EXPECT_DOUBLE_EQ(f.ToFloat(), 2);
    EXPECT_EQ(f.Expression(), QStringLiteral("2.5X2"));
}

TEST_F(MathFormuleTest, FailedEvaluationIsRetried)
{
    TMathFormule f(QStringLiteral("4/2"));
    EXPECT_DOUBLE_EQ(f.ToFloat(), 2);
    f.setExpression(QStringLiteral("4/0"));
    EXPECT_THROW(f.ToFloat(), TMathError);
    EXPECT_THROW(f.ToFloat(), TMathError) << "a failed formula must not leave the old value as its result";
    f.setExpression(QStringLiteral("4/4"));
    EXPECT_DOUBLE_EQ(f.ToFloat(), 1);

    TMathFormule empty;
    EXPECT_TRUE(empty.Expression().isEmpty());
    EXPECT_DOUBLE_EQ(empty.ToFloat(), 0);
}

TEST_F(MathFormuleTest, ToStringUsesTheDefaultFloatText)
{
    TMathFormule f(QStringLiteral("10/4"));
    EXPECT_EQ(f.ToString(), QStringLiteral("2.5"));
    f.setExpression(QStringLiteral("1/3"));
    EXPECT_EQ(f.ToString(), QStringLiteral("0.333333333333333"));
    f.setExpression(QStringLiteral("1e20*10"));
    EXPECT_EQ(f.ToString(), QStringLiteral("1E21"));

    FormatSettings::setCurrent(FormatSettings::brazilian());
    f.setExpression(QStringLiteral("10/4"));
    EXPECT_EQ(f.ToString(), QStringLiteral("2,5"));
}

TEST(MathOperationFactory, CreatesTheOperationForEachSymbol)
{
    // With 6 and 3 every operation gives a different result.
    const struct {
        const char* symbol;
        double value;
    } cases[] = {
        {"+", 9},  {"|", 9},  {" + ", 9}, {"-", 3},   {"*", 18}, {"x", 18}, {"X", 18},
        {"/", 2},  {"1", 6},  {" 1\r", 6}, {"+-", 0}, {"", 0},   {"%", 0},  {"11", 0},
    };
    for (const auto& c : cases) {
        auto op = TMathOperationFactory::CreateOperation(QString::fromUtf8(c.symbol));
        ASSERT_NE(op, nullptr);
        op->Op1().setValue(6);
        op->Op2().setValue(3);
        EXPECT_DOUBLE_EQ(op->Calculate(), c.value) << '"' << c.symbol << '"';
    }
}

TEST(MathOperation, ArithmeticFaultsRaiseTheFormulaError)
{
    TDivOperation div;
    div.Op1().setValue(-1);
    div.Op2().setValue(0);
    EXPECT_THROW(div.Calculate(), TMathError);
    div.Op2().setValue(-0.0);
    EXPECT_THROW(div.Calculate(), TMathError);
    div.Op2().setValue(4);
    EXPECT_DOUBLE_EQ(div.Calculate(), -0.25);

    TMulOperation mul;
    mul.Op1().setValue(DBL_MAX);
    mul.Op2().setValue(2);
    EXPECT_THROW(mul.Calculate(), TMathError);
    // Catchable as any error of the system.
    try {
        mul.Calculate();
        ADD_FAILURE() << "nothing raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.className(), QStringLiteral("TMathError"));
    }
    mul.Op2().setValue(0.5);
    EXPECT_DOUBLE_EQ(mul.Calculate(), DBL_MAX / 2);
}

} // namespace
} // namespace lorvane::core
