#pragma once

// One lookup for every code table of the NF-e vocabulary, so that all of them
// read and write codes alike: the last pair that matches wins.

#include "core/util/text.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <numeric>

namespace lorvane::nfe {

// One line of a code table: the code as it stands in the XML and the
// enumeration value it stands for. The empty code is an ordinary code.
template <typename E>
struct CodePair {
    QStringView code;
    E value;
};

// The positions of a table's pairs ordered by code, letter case ignored
// (ties in table order), so that a code is found by a binary search.
template <typename E, std::size_t N>
struct CodeIndex {
    std::array<std::size_t, N> order;

    explicit CodeIndex(const CodePair<E> (&pairs)[N])
    {
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&pairs](std::size_t a, std::size_t b) {
            return core::CompareText(pairs[a].code, pairs[b].code) < 0;
        });
    }
};

// Code to value. Letter case is ignored and the whole texts must match (no
// trimming); of several pairs that match, the last wins. When no pair holds
// the code, ok is false and the value of the table's first pair is returned,
// so callers always get a usable value. The table's index is built once, the
// first time the table is asked.
template <const auto& pairs>
auto CodeToEnumValue(bool& ok, QStringView s)
{
    static_assert(std::size(pairs) > 0, "a code table needs at least one pair");
    static const CodeIndex index(pairs);
    // The last of the pairs equal to s stands just before the first that
    // orders after it.
    const auto after = std::upper_bound(index.order.begin(), index.order.end(), s, [](QStringView code, std::size_t at) {
        return core::CompareText(code, pairs[at].code) < 0;
    });
    ok = after != index.order.begin() && core::SameText(pairs[after[-1]].code, s);
    return ok ? pairs[after[-1]].value : pairs[0].value;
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
