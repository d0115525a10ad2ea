#pragma once

// Small text helpers of the page reader and its converter, where a general
// Qt call costs more than the work on a short text: tag names and
// attributes are compared without regard to case, as Qt compares them, but
// only ASCII letters, the long s and the Kelvin sign can fold to an ASCII
// letter, so an ASCII pattern is compared character by character.

#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Eight characters at a time: a bit pair per character of the block.
inline __m128i LoadEight(const char16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline unsigned MaskOf(__m128i equal) { return unsigned(_mm_movemask_epi8(equal)); }
inline qsizetype FirstOf(unsigned mask) { return qsizetype(std::countr_zero(mask) >> 1); }
#endif

// The n characters at a and b are the same. Meant for the short texts of a
// page (a separator, a tag), where a call to the library's general compare
// costs more than the comparing.
inline bool SameChars(const char16_t* a, const char16_t* b, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8)
        if (MaskOf(_mm_cmpeq_epi16(LoadEight(a + i), LoadEight(b + i))) != 0xFFFFu)
            return false;
#endif
    for (; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The first c in text from `from` on, or -1. Eight characters are compared
// at once where the processor can; a page is mostly short runs between
// tags, so the block test also pays on the short ones.
inline qsizetype IndexOfChar(QStringView text, char16_t c, qsizetype from = 0)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    const __m128i needle = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8)
        if (const unsigned mask = MaskOf(_mm_cmpeq_epi16(LoadEight(p + i), needle)))
            return i + FirstOf(mask);
#endif
    for (; i < n; ++i)
        if (p[i] == c)
            return i;
    return -1;
}

// The places of up to three characters in a text (the cuts of a page
// into tags and texts, its separators), found 32 characters at a time and
// handed out in order: such places stand a dozen characters apart, too
// close for a search of its own per place to pay for its start.
class CharScanner {
public:
    CharScanner(QStringView text, char16_t a, char16_t b, char16_t c)
        : fText(text.utf16()), fSize(text.size()), fA(a), fB(b), fC(c)
    {
    }

    // Every place of the characters, in order, handed to f: a caller that
    // takes them all walks each block's places straight from its mask.
    template <class F>
    void ForEach(F&& f)
    {
        for (qsizetype base = 0; base < fSize; base += 32) {
            load(base);
            for (quint32 mask = fMask; mask != 0; mask &= mask - 1)
                f(base + std::countr_zero(mask));
        }
    }

private:
    void load(qsizetype from)
    {
        const char16_t* p = fText + from;
        const qsizetype left = fSize - from;
#if defined(__SSE2__)
        if (left >= 32) {
            const __m128i a = _mm_set1_epi16(short(fA));
            const __m128i b = _mm_set1_epi16(short(fB));
            const __m128i c = _mm_set1_epi16(short(fC));
            const auto hits = [&](const char16_t* q) {
                const __m128i v = LoadEight(q);
                return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, a), _mm_cmpeq_epi16(v, b)), _mm_cmpeq_epi16(v, c));
            };
            // A byte per character: 16 characters to a mask.
            const __m128i low = _mm_packs_epi16(hits(p), hits(p + 8));
            const __m128i high = _mm_packs_epi16(hits(p + 16), hits(p + 24));
            fMask = quint32(_mm_movemask_epi8(low)) | (quint32(_mm_movemask_epi8(high)) << 16);
            return;
        }
#endif
        quint32 mask = 0;
        for (qsizetype i = 0; i < std::min<qsizetype>(left, 32); ++i)
            if (p[i] == fA || p[i] == fB || p[i] == fC)
                mask |= quint32(1) << i;
        fMask = mask;
    }

    const char16_t* fText;
    qsizetype fSize;
    char16_t fA;
    char16_t fB;
    char16_t fC;
    quint32 fMask = 0;
};

// The first of c1 and c2 in text from `from` on, or -1.
inline qsizetype IndexOfEither(QStringView text, char16_t c1, char16_t c2, qsizetype from = 0)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    const __m128i n1 = _mm_set1_epi16(short(c1));
    const __m128i n2 = _mm_set1_epi16(short(c2));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = LoadEight(p + i);
        if (const unsigned mask = MaskOf(_mm_or_si128(_mm_cmpeq_epi16(v, n1), _mm_cmpeq_epi16(v, n2))))
            return i + FirstOf(mask);
    }
#endif
    for (; i < n; ++i)
        if (p[i] == c1 || p[i] == c2)
            return i;
    return -1;
}

// The first place at or after `from` where pattern (two characters or
// more) stands in text, or -1. Eight places are tried at once by the
// pattern's first and last characters; only where both stand is the
// pattern compared whole.
inline qsizetype IndexOfText(QStringView text, QStringView pattern, qsizetype from = 0)
{
    const char16_t* t = text.utf16();
    const char16_t* q = pattern.utf16();
    const qsizetype n = text.size();
    const qsizetype m = pattern.size();
    qsizetype i = std::max<qsizetype>(from, 0);
    if (m < 2)
        return m == 1 ? IndexOfChar(text, q[0], i) : (i <= n ? i : -1);
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi16(short(q[0]));
    const __m128i last = _mm_set1_epi16(short(q[m - 1]));
    for (; i + m - 1 + 8 <= n; i += 8) {
        unsigned mask = MaskOf(
            _mm_and_si128(_mm_cmpeq_epi16(LoadEight(t + i), first), _mm_cmpeq_epi16(LoadEight(t + i + m - 1), last)));
        for (; mask != 0; mask &= mask - 1) {
            const qsizetype at = i + FirstOf(mask);
            mask &= mask - 1; // both bytes of the character
            if (SameChars(t + at + 1, q + 1, m - 2))
                return at;
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (t[i] == q[0] && SameChars(t + i + 1, q + 1, m - 1))
            return i;
    return -1;
}

#if defined(__linux__)
// The advice for the whole blocks of `block` bytes (a power of two) inside
// [data, data + bytes).
inline void AdviseWholeBlocks(const void* data, qsizetype bytes, quintptr block, int advice)
{
    const quintptr begin = (quintptr(data) + block - 1) & ~(block - 1);
    const quintptr end = (quintptr(data) + quintptr(std::max<qsizetype>(bytes, 0))) & ~(block - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}
#endif

// A page of several megabytes is written into fresh memory, and the first
// touch of each 4 kB page costs more than the writing itself on some
// systems: large pages cut those touches by hundreds. Call it on memory
// allocated and not yet written.
inline void AdviseLargePages(const void* data, qsizetype bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr quintptr kLarge = quintptr(2) << 20;
    if (bytes >= qsizetype(2 * kLarge))
        AdviseWholeBlocks(data, bytes, kLarge, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Memory about to be written for the first time is mapped in one call
// rather than page by page as the writing reaches it: on a virtual machine
// each first touch of a page is a trap that costs more than filling the
// page. Whole pages inside [data, data + bytes) only.
inline void PrepareForWriting(const void* data, qsizetype bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    AdviseWholeBlocks(data, bytes, 4096, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace lorvane::nfe::page_text
