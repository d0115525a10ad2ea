// Decimal field values near the limits of exact short-cut reading, against
// the number the standard library parses from the same characters.
#include "nfe/xml/leitor.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

using namespace lorvane::nfe;

TEST(FieldDecimalLimits, LongDigitRunsReadAsTheStandardParse)
{
    const char* cases[] = {"123456789012345",  "1234567890123456",  "999999999999999",  "9999999999999999",
                           "0.00000000000001", "0.000000000000001", "0.0000000000000001", "12345678.1234567",
                           "-98765432.109876", "-0.0",              "0,1",               "0.3",
                           "2.675",            "1.005",             "-1234567890123.45", "00000000000000.1",
                           "4503599627370497", "9007199254740993",  "1.7976931348623157"};
    for (const char* c : cases) {
        std::string dotted(c);
        for (char& ch : dotted)
            if (ch == ',')
                ch = '.';
        double expected = 0;
        std::from_chars(dotted.data(), dotted.data() + dotted.size(), expected);
        const double got = FieldDecimal(QString::fromLatin1(c));
        EXPECT_TRUE(got == expected && std::signbit(got) == std::signbit(expected)) << c << " read as " << got;
    }
}

// The parsed bytes' short cut gives what the text reading gives, or leaves
// the content to it: plain decimals around the limits of four places and
// fifteen digits, signs, separators, blanks and controls around them, and
// contents that are no plain decimal.
TEST(PlainCurrency, AgreesWithTheFieldReadingOrDeclines)
{
    const char* cases[] = {"20.74",
                           "0",
                           "0.0000",
                           "-0.00",
                           "-12.5",
                           "18.0000",
                           "10.3700000000",
                           "12345678901234",
                           "123456789012345",
                           "99999999999999.9",
                           "1234567890.1234",
                           "12345678901.2345",
                           "1.23456",
                           " \t\r\n7.5 \n",
                           "\x01" "3.25\x1f",
                           "",
                           " ",
                           "-",
                           ".5",
                           "5.",
                           "1..2",
                           "1.2.3",
                           "1,5",
                           "+1.5",
                           "1 000",
                           "--1",
                           "1e3",
                           "\xc2\xa0" "5",
                           "7.5\xc2\xa0",
                           "00012.30"};
    for (const char* c : cases) {
        const lorvane::core::Currency expected = FieldCurrency(QString::fromUtf8(c));
        lorvane::core::Currency got;
        if (PlainCurrency(c, got)) {
            EXPECT_EQ(got.raw(), expected.raw()) << '"' << c << '"';
        }
    }
    // The short cut is taken where it pays: the writer's own forms.
    for (const char* c : {"20.74", "18.0000", "-0.35", " 7 ", "0"}) {
        lorvane::core::Currency got;
        EXPECT_TRUE(PlainCurrency(c, got)) << c;
    }
    for (const char* c : {"1.23456", "1,5", "1e3", "", "-", "5.", "1234567890123456"}) {
        lorvane::core::Currency got;
        EXPECT_FALSE(PlainCurrency(c, got)) << c;
    }
}

// The same for decimals read as numbers: bit for bit the field reading's
// value (the sign of zero too), or left to it.
TEST(PlainDecimal, AgreesWithTheFieldReadingOrDeclines)
{
    const char* cases[] = {"10.3700000000", "0.1", "0,3", "-0.0", "-0", "2.675", "123456789012345",
                           "1234567890123456", "0.00000000000001", "12345678.1234567", " \n1.005\t",
                           "\x01" "5", "", "-", ".5", "5.", "1.2.3", "1.2,3", "+1", "1e3", "\xc2\xa0" "1",
                           "00000000000000.1", "9007199254740993", "99999999999999.9"};
    for (const char* c : cases) {
        const double expected = FieldDecimal(QString::fromUtf8(c));
        double got = 0;
        if (PlainDecimal(c, got)) {
            EXPECT_TRUE(got == expected && std::signbit(got) == std::signbit(expected))
                << '"' << c << "\" read as " << got << ", the field reading gives " << expected;
        }
    }
    double got = 0;
    EXPECT_TRUE(PlainDecimal("10.3700000000", got));
    EXPECT_TRUE(PlainDecimal("-0", got) && std::signbit(got));
    EXPECT_FALSE(PlainDecimal("1234567890123456", got));
    EXPECT_FALSE(PlainDecimal("1e3", got));
}
