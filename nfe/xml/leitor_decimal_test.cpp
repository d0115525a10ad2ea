// Decimal field values near the limits of a double's exact digits, against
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
