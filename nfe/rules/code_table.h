#pragma once

// One lookup for every code table of the NF-e vocabulary, so that all of them
// read and write codes alike: every pair is scanned and the last match wins.

#include "core/util/text.h"

#include <QString>
#include <QStringView>

#include <cstddef>

namespace lorvane::nfe {

// One line of a code table: the code as it stands in the XML and the
// enumeration value it stands for. The empty code is an ordinary code.
template <typename E>
struct CodePair {
    QStringView code;
    E value;
};

// Code to value. Letter case is ignored and the whole texts must match (no
// trimming). When no pair holds the code, ok is false and the value of the
// table's first pair is returned, so callers always get a usable value.
template <typename E, std::size_t N>
E CodeToEnumValue(bool& ok, QStringView s, const CodePair<E> (&pairs)[N])
{
    static_assert(N > 0, "a code table needs at least one pair");
    const CodePair<E>* match = nullptr;
    for (const CodePair<E>& pair : pairs) {
        // Qt folds case one UTF-16 unit for one, so texts of other lengths
        // never match: the length rules most pairs out without a comparison.
        if (pair.code.size() == s.size() && core::SameText(pair.code, s))
            match = &pair;
    }
    ok = match != nullptr;
    return match ? match->value : pairs[0].value;
}

// Value to code: the code of the last pair holding the value, or the empty
// text when none does. The writer asks for several codes per item, so the
// text handed out refers to the table's own static storage instead of being
// copied each time.
template <typename E, std::size_t N>
QString EnumValueToCode(E value, const CodePair<E> (&pairs)[N])
{
    const CodePair<E>* match = nullptr;
    for (const CodePair<E>& pair : pairs) {
        if (pair.value == value)
            match = &pair;
    }
    if (!match)
        return QString();
    return QString::fromRawData(reinterpret_cast<const QChar*>(match->code.utf16()), match->code.size());
}

} // namespace lorvane::nfe
