#include "core/util/win1252.h"

#include <array>

namespace lorvane::core {

namespace {

constexpr char16_t kUndefined = 0xFFFD;

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, kUndefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178,
};

} // namespace

char16_t Win1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return char16_t(byte);
}

int UnicodeToWin1252(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return int(ch);
    if (ch == kUndefined)
        return -1;
    for (int i = 0; i < 32; ++i)
        if (kHigh[size_t(i)] == ch)
            return 0x80 + i;
    return -1;
}

QByteArray ToWin1252(QStringView text, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text[i].unicode();
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            out.append(replacement);
            continue;
        }
        int b = UnicodeToWin1252(ch);
        out.append(b < 0 ? replacement : char(b));
    }
    return out;
}

QString FromWin1252(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out.append(QChar(Win1252ToUnicode(static_cast<unsigned char>(c))));
    return out;
}

} // namespace lorvane::core
