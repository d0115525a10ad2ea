#pragma once

#include <QStringView>

#include <limits>

namespace lorvane::core {

// Reads a whole decimal number that must fit Int: leading characters up to
// U+0020 skipped, an optional sign, then only ASCII digits. False for anything
// else, including a value out of range. Accumulates negatively so that the
// type's minimum can be read.
template <typename Int>
bool TryReadDecimalInteger(QStringView text, Int& out)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] <= u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= text.size())
        return false;
    Int acc = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        const Int digit = Int(c - u'0');
        if (acc < (std::numeric_limits<Int>::min() + digit) / 10)
            return false;
        acc = Int(acc * 10 - digit);
    }
    if (!negative) {
        if (acc == std::numeric_limits<Int>::min())
            return false;
        acc = Int(-acc);
    }
    out = acc;
    return true;
}

} // namespace lorvane::core
