#pragma once

// Small text helpers of the page reader and its converter, where a general
// Qt call costs more than the work on a short text: tag names and
// attributes are compared without regard to case, as Qt compares them, but
// only ASCII letters, the long s and the Kelvin sign can fold to an ASCII
// letter, so an ASCII pattern is compared character by character.

#include <QLatin1StringView>
#include <QStringView>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lorvane::nfe::page_text {

// c equals the ASCII character p without regard to case.
inline bool sameLetter(char16_t c, char p)
{
    if (c == char16_t(p))
        return true;
    const char lower = char(p | 0x20);
    if (lower < 'a' || lower > 'z')
        return false;
    if (c < 0x80)
        return char(c | 0x20) == lower;
    return (c == 0x017F && lower == 's') || (c == 0x212A && lower == 'k');
}

inline bool SameAscii(QStringView text, QLatin1StringView ascii)
{
    if (text.size() != ascii.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!sameLetter(text[i].unicode(), ascii[i].toLatin1()))
            return false;
    return true;
}

inline bool StartsWithAscii(QStringView text, QLatin1StringView ascii)
{
    return text.size() >= ascii.size() && SameAscii(text.first(ascii.size()), ascii);
}

inline qsizetype IndexOfAscii(QStringView text, QLatin1StringView ascii, qsizetype from = 0)
{
    for (qsizetype at = std::max<qsizetype>(from, 0); at + ascii.size() <= text.size(); ++at)
        if (SameAscii(text.mid(at, ascii.size()), ascii))
            return at;
    return -1;
}

// The first c in text from `from` on, or -1. Between two tags of a page
// there are a dozen characters or so: a plain walk finds the next one
// sooner than a general search, whose setup costs more than such a walk.
inline qsizetype IndexOfChar(QStringView text, char16_t c, qsizetype from = 0)
{
    const char16_t* p = text.utf16();
    for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size(); ++i)
        if (p[i] == c)
            return i;
    return -1;
}

// A page of several megabytes is written into fresh memory, and the first
// touch of each 4 kB page costs more than the writing itself on some
// systems: large pages cut those touches by hundreds. Call it on memory
// allocated and not yet written.
inline void AdviseLargePages(const void* data, qsizetype bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr quintptr kLarge = quintptr(2) << 20;
    if (bytes < qsizetype(2 * kLarge))
        return;
    const quintptr begin = (quintptr(data) + kLarge - 1) & ~(kLarge - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(kLarge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace lorvane::nfe::page_text
