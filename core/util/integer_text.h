#pragma once

#include <QChar>
#include <QStringView>

#include <limits>

namespace lorvane::core {

// The value of a digit in base 10 or 16 (either letter case); -1 when the
// character is no digit of the base.
inline int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads the whole text as a whole number that must fit Int: an optional sign,
// with allowHex an optional "$" or "0x" that makes the digits hexadecimal,
// then only digits; no blanks anywhere. False for anything else, including a
// value out of range. Accumulates negatively so that the type's minimum can
// be read.
template <typename Int>
bool TryReadInteger(QStringView text, Int& out, bool allowHex)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (allowHex && i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (allowHex && i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;
    Int acc = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return false;
        if (acc < (std::numeric_limits<Int>::min() + digit) / base)
            return false;
        acc = Int(acc * base - digit);
    }
    if (!negative) {
        if (acc == std::numeric_limits<Int>::min())
            return false;
        acc = Int(-acc);
    }
    out = acc;
    return true;
}

// Reads a whole decimal number that must fit Int: leading characters up to
// U+0020 skipped, an optional sign, then only ASCII digits. False for anything
// else, including a value out of range.
template <typename Int>
bool TryReadDecimalInteger(QStringView text, Int& out)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] <= u' ')
        ++i;
    return TryReadInteger(text.mid(i), out, false);
}

} // namespace lorvane::core
