// The short-text compare answers as a plain compare for every length around
// its block sizes, whichever character differs.
#include "nfe/page/page_text.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lorvane::nfe;

TEST(PageText, SameCharsAnswersAsAPlainCompareAtEveryLengthAndPlace)
{
    for (qsizetype n = 0; n <= 24; ++n) {
        // One character past the end differs too: it must not be read as part.
        std::vector<char16_t> a(size_t(n) + 1), b(size_t(n) + 1);
        for (qsizetype i = 0; i < n; ++i)
            a[size_t(i)] = b[size_t(i)] = char16_t(u'a' + i % 26 + (i % 3 == 0 ? 0x100 : 0));
        a[size_t(n)] = u'x';
        b[size_t(n)] = u'y';
        EXPECT_TRUE(page_text::SameChars(a.data(), b.data(), n)) << n;
        for (qsizetype at = 0; at < n; ++at) {
            std::vector<char16_t> c = b;
            c[size_t(at)] = char16_t(c[size_t(at)] ^ 0x0100);
            EXPECT_FALSE(page_text::SameChars(a.data(), c.data(), n)) << n << " differs at " << at;
        }
    }
}
