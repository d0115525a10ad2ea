// The short-text compare answers as a plain compare for every length around
// its block sizes, whichever character differs; the text search as Qt's
// search, wherever the pattern stands.
#include "nfe/page/page_text.h"

#include <gtest/gtest.h>

#include <QString>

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

TEST(PageText, IndexOfTextFindsWhatQtFindsAtEveryPlaceAroundItsBlocks)
{
    // Texts that begin and end like the pattern but differ inside, or stop
    // short of its end, are not it.
    const std::vector<QStringView> patterns = {u"fieldset", u"ab", u"abc", u"fieldsetfieldset"};
    for (const QStringView pattern : patterns) {
        for (qsizetype size = 0; size <= 40; ++size) {
            for (qsizetype at = 0; at <= size; ++at) {
                QString text(size, u'x');
                // A near miss before the place, the pattern itself at it.
                if (at >= pattern.size() + 1) {
                    QString miss = pattern.toString();
                    if (miss.size() > 2)
                        miss[1] = u'#';
                    else
                        miss[0] = u'#';
                    text.replace(at - pattern.size() - 1, pattern.size(), miss);
                }
                if (at + pattern.size() <= size)
                    text.replace(at, pattern.size(), pattern.toString());
                else if (at < size)
                    text.replace(at, size - at, pattern.first(size - at).toString());
                for (const qsizetype from : {qsizetype(0), at, at + 1})
                    EXPECT_EQ(page_text::IndexOfText(text, pattern, from), QStringView(text).indexOf(pattern, from))
                        << pattern.toString().toStdString() << " in " << text.toStdString() << " from " << from;
            }
        }
    }
}

TEST(PageText, CharScannerHandsOutEveryPlaceOfItsCharactersInOrder)
{
    // Places at every offset of a block, blocks full of them, none at all,
    // and texts that end inside a block.
    for (qsizetype size = 0; size <= 100; size += (size < 70 ? 1 : 15)) {
        for (int spacing : {1, 2, 5, 31, 32, 33, 1000}) {
            QString text(size, u'x');
            for (qsizetype at = spacing % 7; at < size; at += spacing)
                text[at] = QChar(at % 3 == 0 ? u'|' : at % 3 == 1 ? u'#' : u'<');
            std::vector<qsizetype> expected;
            for (qsizetype at = 0; at < size; ++at)
                if (text[at] == u'|' || text[at] == u'#')
                    expected.push_back(at);
            std::vector<qsizetype> all;
            page_text::CharScanner(text, u'|', u'#', u'#').ForEach([&](qsizetype at) { all.push_back(at); });
            EXPECT_EQ(all, expected) << size << " every " << spacing;
        }
    }
}
