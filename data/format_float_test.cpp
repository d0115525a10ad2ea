#include "data/format_float.h"

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

TEST(FormatFloatTest, PicturesInBrazilianSettings)
{
    const FormatSettings br = FormatSettings::brazilian();
    const struct {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 0.005, "0,01"},          // half away from zero
        {"0.00", 2.675, "2,68"},              // the decimal value, not its binary neighbour
        {"0.00", -2.675, "-2,68"},
        {"0.00", -0.001, "0,00"},             // no minus sign on a zero
        {"0", 2.5, "3"},
        {"000", 7, "007"},
        {"#", 0, ""},
        {"#.##", 0.5, ",5"},
        {"0.###", 1.5, "1,5"},
        {"0.###", 1.23456, "1,235"},
        {"#,##0", 999999.5, "1.000.000"},
        {"00000-000", 1234567, "01234-567"}, // a literal between digits (postal code)
        {"R$ #,##0.00", 1234.5, "R$ 1.234,50"},
        {"#,##0.00 'kg'", 12, "12,00 kg"},
        {"0.00%", 12.345, "12,35%"},          // % is a literal, no scaling
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.00E+00", 0.00012345, "1,23E-04"},
        {"0.0E-0", 12345, "1,2E4"},
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"#,##0.00;(#,##0.00);'zero'", 0, "zero"},
        {"#,##0.00;;'zero'", -5, "-5,00"},    // an empty negative section uses the first
        {"", 1.5, "1,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value, br), QString::fromUtf8(c.expected));
    }
}

TEST(FormatFloatTest, CurrencyFormatsExactlyAndSettingsDecideSeparators)
{
    const FormatSettings br = FormatSettings::brazilian();
    EXPECT_EQ(FormatCurr(u"#,##0.00", Currency::fromRaw(12345678905), br), QStringLiteral("1.234.567,89")); // .8905 -> .89
    EXPECT_EQ(FormatCurr(u"#,##0.000", Currency::fromRaw(12345678905), br), QStringLiteral("1.234.567,891"));
    EXPECT_EQ(FormatCurr(u"", Currency::fromRaw(-25000), br), QStringLiteral("-2,5"));
    FormatSettings us = br;
    us.decimalSeparator = QLatin1Char('.');
    us.thousandSeparator = QLatin1Char(',');
    EXPECT_EQ(FormatFloat(u"#,##0.00", 1234.5, us), QStringLiteral("1,234.50"));
}

} // namespace
