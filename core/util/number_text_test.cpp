#include "core/util/number_text.h"

#include "core/util/exception.h"
#include "core/util/math_formule.h"

#include <gtest/gtest.h>

namespace lorvane::core {
namespace {

FormatSettings usSettings()
{
    FormatSettings fs = FormatSettings::brazilian();
    fs.decimalSeparator = QLatin1Char('.');
    fs.thousandSeparator = QLatin1Char(',');
    return fs;
}

// Sets the process-wide settings for one test and puts them back after it.
class NumberTextTest : public ::testing::Test {
protected:
    void TearDown() override { FormatSettings::resetCurrent(); }
};

struct NumberCase {
    const char* text;
    double brazilian;
    double us;
};

TEST_F(NumberTextTest, ReadsNumbersWithTheMachineSettings)
{
    const NumberCase cases[] = {
        {"1.234,56", 1234.56, 1.23456},   // the thousands separator goes first
        {"1,234.56", 1.23456, 1234.56},
        {"12,5", 12.5, 125},
        {"  -1.234,5  ", -1234.5, -1.2345}, // blanks around, sign
        {"1.000.000", 1000000, 0},
        {"2E3", 2000, 2000},
        {"1,5e-1", 0.15, 15e-1},
        {"0", 0, 0},
        {"abc", 0, 0},
        {"", 0, 0},
        {"12abc", 0, 0},
        {"1,2,3", 0, 123},
        {"R$ 10,00", 0, 0},
        {"1e999", 0, 0}, // beyond a double: no number rather than an infinity
        {"-", 0, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        FormatSettings::setCurrent(FormatSettings::brazilian());
        EXPECT_DOUBLE_EQ(NumberTextToFloat(text), c.brazilian) << c.text << " (brazilian, current)";
        EXPECT_DOUBLE_EQ(NumberTextToFloat(text, usSettings()), c.us) << c.text << " (us, explicit)";
        FormatSettings::setCurrent(usSettings());
        EXPECT_DOUBLE_EQ(NumberTextToFloat(text), c.us) << c.text << " (us, current)";
        EXPECT_DOUBLE_EQ(NumberTextToFloat(text, FormatSettings::brazilian()), c.brazilian)
            << c.text << " (brazilian, explicit)";
    }
}

TEST_F(NumberTextTest, EvalNumberTextReadsNumbersAndFormulas)
{
    FormatSettings::setCurrent(FormatSettings::brazilian());
    struct Case {
        const char* text;
        double value;
    } const cases[] = {
        {"", 0},
        {"   ", 0},
        {"\t\r\n", 0},
        {"1.234,56", 1234.56},
        {"  7,25 ", 7.25},
        {"abc", 0},      // plain text is still read without raising
        {"=2+3", 5},
        {"  =2*(1+2)+1  ", 7},
        {"=10/4", 2.5},
        {"=2,5*2", 5},   // the formula reads the machine's decimal separator
        {"=", 0},
        {"= 5 ", 5},     // the formula itself is trimmed too
        {"=5 + 1", 5},   // but a blank inside it ends it
        {"==5", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(EvalNumberText(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST_F(NumberTextTest, EvalNumberTextPassesFormulaErrorsOn)
{
    FormatSettings::setCurrent(FormatSettings::brazilian());
    EXPECT_THROW(EvalNumberText(QStringLiteral("=abc")), EConvertError);
    EXPECT_THROW(EvalNumberText(QStringLiteral("=1/0")), TMathError);
    EXPECT_THROW(EvalNumberText(QStringLiteral("=#truncf[2]")), TMathError);
}

} // namespace
} // namespace lorvane::core
