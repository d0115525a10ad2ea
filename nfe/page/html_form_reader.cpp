#include "nfe/page/html_form_reader.h"

#include "nfe/page/page_text.h"

#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"

#include <QDir>
#include <QStringMatcher>
#include <QVarLengthArray>
#include <QFile>
#include <QIODevice>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstring>
#include <bit>
#include <functional>
#include <mutex>
#include <vector>

namespace lorvane::nfe {

using core::FormatSettings;
using core::TDateTime;

namespace {

const FormatSettings& portalSettings()
{
    static const FormatSettings fs = FormatSettings::brazilian();
    return fs;
}

// An empty pattern is never found (QString would find it everywhere).
qsizetype find(QStringView text, QStringView pattern, qsizetype from = 0)
{
    if (pattern.isEmpty() || from > text.size())
        return -1;
    return text.indexOf(pattern, from);
}


// Where the field labelled by key starts and where its value ends, within text.
struct FieldSpan {
    qsizetype keyAt = -1;
    qsizetype valueAt = -1;
    qsizetype end = -1;
};

FieldSpan locateField(QStringView text, const QString& sep, const QString& key)
{
    FieldSpan span;
    span.keyAt = find(text, key);
    if (span.keyAt < 0)
        return span;
    span.valueAt = span.keyAt + key.size();
    span.end = find(text, sep, span.valueAt);
    if (span.end < 0)
        span.end = text.size();
    return span;
}

QString cutValue(QStringView raw, int maxLength)
{
    if (maxLength > 0)
        return core::Trim(raw).left(maxLength);
    return raw.toString();
}

// The character references of HTML 4 by name, and "apos" (all that the
// portal's pages and a browser's serialisation use), sorted by name for a
// binary search.
struct NamedEntity {
    const char16_t* name;
    char16_t code;
};
constexpr NamedEntity kNamedEntities[] = {
    {u"AElig", 0x00C6},
    {u"Aacute", 0x00C1},
    {u"Acirc", 0x00C2},
    {u"Agrave", 0x00C0},
    {u"Alpha", 0x0391},
    {u"Aring", 0x00C5},
    {u"Atilde", 0x00C3},
    {u"Auml", 0x00C4},
    {u"Beta", 0x0392},
    {u"Ccedil", 0x00C7},
    {u"Chi", 0x03A7},
    {u"Dagger", 0x2021},
    {u"Delta", 0x0394},
    {u"ETH", 0x00D0},
    {u"Eacute", 0x00C9},
    {u"Ecirc", 0x00CA},
    {u"Egrave", 0x00C8},
    {u"Epsilon", 0x0395},
    {u"Eta", 0x0397},
    {u"Euml", 0x00CB},
    {u"Gamma", 0x0393},
    {u"Iacute", 0x00CD},
    {u"Icirc", 0x00CE},
    {u"Igrave", 0x00CC},
    {u"Iota", 0x0399},
    {u"Iuml", 0x00CF},
    {u"Kappa", 0x039A},
    {u"Lambda", 0x039B},
    {u"Mu", 0x039C},
    {u"Ntilde", 0x00D1},
    {u"Nu", 0x039D},
    {u"OElig", 0x0152},
    {u"Oacute", 0x00D3},
    {u"Ocirc", 0x00D4},
    {u"Ograve", 0x00D2},
    {u"Omega", 0x03A9},
    {u"Omicron", 0x039F},
    {u"Oslash", 0x00D8},
    {u"Otilde", 0x00D5},
    {u"Ouml", 0x00D6},
    {u"Phi", 0x03A6},
    {u"Pi", 0x03A0},
    {u"Prime", 0x2033},
    {u"Psi", 0x03A8},
    {u"Rho", 0x03A1},
    {u"Scaron", 0x0160},
    {u"Sigma", 0x03A3},
    {u"THORN", 0x00DE},
    {u"Tau", 0x03A4},
    {u"Theta", 0x0398},
    {u"Uacute", 0x00DA},
    {u"Ucirc", 0x00DB},
    {u"Ugrave", 0x00D9},
    {u"Upsilon", 0x03A5},
    {u"Uuml", 0x00DC},
    {u"Xi", 0x039E},
    {u"Yacute", 0x00DD},
    {u"Yuml", 0x0178},
    {u"Zeta", 0x0396},
    {u"aacute", 0x00E1},
    {u"acirc", 0x00E2},
    {u"acute", 0x00B4},
    {u"aelig", 0x00E6},
    {u"agrave", 0x00E0},
    {u"alefsym", 0x2135},
    {u"alpha", 0x03B1},
    {u"amp", 0x0026},
    {u"and", 0x2227},
    {u"ang", 0x2220},
    {u"apos", 0x0027},
    {u"aring", 0x00E5},
    {u"asymp", 0x2248},
    {u"atilde", 0x00E3},
    {u"auml", 0x00E4},
    {u"bdquo", 0x201E},
    {u"beta", 0x03B2},
    {u"brvbar", 0x00A6},
    {u"bull", 0x2022},
    {u"cap", 0x2229},
    {u"ccedil", 0x00E7},
    {u"cedil", 0x00B8},
    {u"cent", 0x00A2},
    {u"chi", 0x03C7},
    {u"circ", 0x02C6},
    {u"clubs", 0x2663},
    {u"cong", 0x2245},
    {u"copy", 0x00A9},
    {u"crarr", 0x21B5},
    {u"cup", 0x222A},
    {u"curren", 0x00A4},
    {u"dArr", 0x21D3},
    {u"dagger", 0x2020},
    {u"darr", 0x2193},
    {u"deg", 0x00B0},
    {u"delta", 0x03B4},
    {u"diams", 0x2666},
    {u"divide", 0x00F7},
    {u"eacute", 0x00E9},
    {u"ecirc", 0x00EA},
    {u"egrave", 0x00E8},
    {u"empty", 0x2205},
    {u"emsp", 0x2003},
    {u"ensp", 0x2002},
    {u"epsilon", 0x03B5},
    {u"equiv", 0x2261},
    {u"eta", 0x03B7},
    {u"eth", 0x00F0},
    {u"euml", 0x00EB},
    {u"euro", 0x20AC},
    {u"exist", 0x2203},
    {u"fnof", 0x0192},
    {u"forall", 0x2200},
    {u"frac12", 0x00BD},
    {u"frac14", 0x00BC},
    {u"frac34", 0x00BE},
    {u"frasl", 0x2044},
    {u"gamma", 0x03B3},
    {u"ge", 0x2265},
    {u"gt", 0x003E},
    {u"hArr", 0x21D4},
    {u"harr", 0x2194},
    {u"hearts", 0x2665},
    {u"hellip", 0x2026},
    {u"iacute", 0x00ED},
    {u"icirc", 0x00EE},
    {u"iexcl", 0x00A1},
    {u"igrave", 0x00EC},
    {u"image", 0x2111},
    {u"infin", 0x221E},
    {u"int", 0x222B},
    {u"iota", 0x03B9},
    {u"iquest", 0x00BF},
    {u"isin", 0x2208},
    {u"iuml", 0x00EF},
    {u"kappa", 0x03BA},
    {u"lArr", 0x21D0},
    {u"lambda", 0x03BB},
    {u"lang", 0x2329},
    {u"laquo", 0x00AB},
    {u"larr", 0x2190},
    {u"lceil", 0x2308},
    {u"ldquo", 0x201C},
    {u"le", 0x2264},
    {u"lfloor", 0x230A},
    {u"lowast", 0x2217},
    {u"loz", 0x25CA},
    {u"lrm", 0x200E},
    {u"lsaquo", 0x2039},
    {u"lsquo", 0x2018},
    {u"lt", 0x003C},
    {u"macr", 0x00AF},
    {u"mdash", 0x2014},
    {u"micro", 0x00B5},
    {u"middot", 0x00B7},
    {u"minus", 0x2212},
    {u"mu", 0x03BC},
    {u"nabla", 0x2207},
    {u"nbsp", 0x00A0},
    {u"ndash", 0x2013},
    {u"ne", 0x2260},
    {u"ni", 0x220B},
    {u"not", 0x00AC},
    {u"notin", 0x2209},
    {u"nsub", 0x2284},
    {u"ntilde", 0x00F1},
    {u"nu", 0x03BD},
    {u"oacute", 0x00F3},
    {u"ocirc", 0x00F4},
    {u"oelig", 0x0153},
    {u"ograve", 0x00F2},
    {u"oline", 0x203E},
    {u"omega", 0x03C9},
    {u"omicron", 0x03BF},
    {u"oplus", 0x2295},
    {u"or", 0x2228},
    {u"ordf", 0x00AA},
    {u"ordm", 0x00BA},
    {u"oslash", 0x00F8},
    {u"otilde", 0x00F5},
    {u"otimes", 0x2297},
    {u"ouml", 0x00F6},
    {u"para", 0x00B6},
    {u"part", 0x2202},
    {u"permil", 0x2030},
    {u"perp", 0x22A5},
    {u"phi", 0x03C6},
    {u"pi", 0x03C0},
    {u"piv", 0x03D6},
    {u"plusmn", 0x00B1},
    {u"pound", 0x00A3},
    {u"prime", 0x2032},
    {u"prod", 0x220F},
    {u"prop", 0x221D},
    {u"psi", 0x03C8},
    {u"quot", 0x0022},
    {u"rArr", 0x21D2},
    {u"radic", 0x221A},
    {u"rang", 0x232A},
    {u"raquo", 0x00BB},
    {u"rarr", 0x2192},
    {u"rceil", 0x2309},
    {u"rdquo", 0x201D},
    {u"real", 0x211C},
    {u"reg", 0x00AE},
    {u"rfloor", 0x230B},
    {u"rho", 0x03C1},
    {u"rlm", 0x200F},
    {u"rsaquo", 0x203A},
    {u"rsquo", 0x2019},
    {u"sbquo", 0x201A},
    {u"scaron", 0x0161},
    {u"sdot", 0x22C5},
    {u"sect", 0x00A7},
    {u"shy", 0x00AD},
    {u"sigma", 0x03C3},
    {u"sigmaf", 0x03C2},
    {u"sim", 0x223C},
    {u"spades", 0x2660},
    {u"sub", 0x2282},
    {u"sube", 0x2286},
    {u"sum", 0x2211},
    {u"sup", 0x2283},
    {u"sup1", 0x00B9},
    {u"sup2", 0x00B2},
    {u"sup3", 0x00B3},
    {u"supe", 0x2287},
    {u"szlig", 0x00DF},
    {u"tau", 0x03C4},
    {u"there4", 0x2234},
    {u"theta", 0x03B8},
    {u"thetasym", 0x03D1},
    {u"thinsp", 0x2009},
    {u"thorn", 0x00FE},
    {u"tilde", 0x02DC},
    {u"times", 0x00D7},
    {u"trade", 0x2122},
    {u"uArr", 0x21D1},
    {u"uacute", 0x00FA},
    {u"uarr", 0x2191},
    {u"ucirc", 0x00FB},
    {u"ugrave", 0x00F9},
    {u"uml", 0x00A8},
    {u"upsih", 0x03D2},
    {u"upsilon", 0x03C5},
    {u"uuml", 0x00FC},
    {u"weierp", 0x2118},
    {u"xi", 0x03BE},
    {u"yacute", 0x00FD},
    {u"yen", 0x00A5},
    {u"yuml", 0x00FF},
    {u"zeta", 0x03B6},
    {u"zwj", 0x200D},
    {u"zwnj", 0x200C},
};

char32_t namedEntity(QStringView name)
{
    const auto* end = std::end(kNamedEntities);
    const auto* at = std::lower_bound(std::begin(kNamedEntities), end, name,
                                      [](const NamedEntity& e, QStringView n) { return QStringView(e.name) < n; });
    if (at == end || QStringView(at->name) != name)
        return 0;
    return at->code;
}

// Walks text, giving plain(piece) for text that stays as it stands and
// one(code) for each character reference (named, decimal or hexadecimal),
// a non-breaking space given as a blank. An unknown name or an unfinished
// reference stays as it stands. Stops at the first place at or after
// stopAt that is not inside a reference, and gives that place: a text
// whose end is still to come is walked up to where a reference can no
// longer reach beyond what is known.
template <class Plain, class One>
qsizetype decodeEntitiesInto(QStringView text, Plain&& plain, One&& one, qsizetype stopAt = -1)
{
    const qsizetype n = text.size();
    if (stopAt < 0 || stopAt > n)
        stopAt = n; // the whole text
    qsizetype i = 0;
    while (i < stopAt) {
        // Plain text up to the next reference goes over in one piece.
        const qsizetype amp = page_text::IndexOfChar(text.first(stopAt), u'&', i);
        if (amp < 0) {
            plain(text.mid(i, stopAt - i));
            return stopAt;
        }
        if (amp > i)
            plain(text.mid(i, amp - i));
        i = amp;
        // The longest name of the table has 8 letters; a numeric reference
        // holds at most 8 digits before its ";".
        const qsizetype semi = text.mid(i + 1, 12).indexOf(QChar(u';'));
        char32_t code = 0;
        if (semi > 0) {
            const QStringView body = text.mid(i + 1, semi);
            if (body.startsWith(QLatin1Char('#'))) {
                const bool hex = body.size() > 1 && (body[1] == QLatin1Char('x') || body[1] == QLatin1Char('X'));
                const QStringView digits = body.mid(hex ? 2 : 1);
                bool ok = false;
                const uint v = digits.isEmpty() ? 0 : digits.toUInt(&ok, hex ? 16 : 10);
                if (ok && v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF) && digits[0] != QLatin1Char('+')
                    && digits[0] != QLatin1Char('-'))
                    code = char32_t(v);
            } else {
                code = namedEntity(body);
            }
        }
        if (code == 0) {
            plain(text.mid(i, 1));
            ++i;
            continue;
        }
        one(code == 0xA0 ? char32_t(' ') : code);
        i += semi + 2;
    }
    return i;
}

// A few letters grow when upper-cased whole ("ß" gives "SS"); letter by
// letter keeps both texts aligned, position for position.
QString upperCased(const QString& flat)
{
    QString upper = flat.toUpper();
    if (upper.size() != flat.size()) {
        upper = flat;
        for (QChar& c : upper)
            c = c.toUpper();
    }
    return upper;
}

// A character upper-cased on its own, as QChar::toUpper gives it; the
// first 256 (the page's accented letters among them) from a table.
const std::array<char16_t, 256>& latin1Upper()
{
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (char16_t i = 0; i < 256; ++i)
            t[i] = QChar::toUpper(i);
        return t;
    }();
    return table;
}

char16_t upperOf(char16_t c)
{
    return c < 256 ? latin1Upper()[c] : char16_t(QChar::toUpper(c));
}

// The flattened texts of the page read last, kept for the next page. A
// page of megabytes is flattened into as many megabytes of memory, and
// memory fresh from the system costs a trap per page at its first touch:
// on a virtual machine, more than the whole flattening. Only the last
// page's two texts are kept, and only large ones (a small page gains
// nothing), up to a bound that keeps a freak page from pinning its memory.
class SpareTexts {
public:
    static SpareTexts& Instance()
    {
        static SpareTexts spares;
        return spares;
    }

    // A text with room for at least capacity characters, or a null one.
    QString Take(qsizetype capacity)
    {
        if (capacity < kLeast)
            return {};
        const std::lock_guard<std::mutex> lock(fMutex);
        for (auto it = fTexts.begin(); it != fTexts.end(); ++it)
            if (it->capacity() >= capacity) {
                QString text = std::move(*it);
                fTexts.erase(it);
                return text;
            }
        return {};
    }

    // Takes the text over when no one else shares it.
    void Give(QString& text)
    {
        QString kept = std::move(text);
        text = QString();
        if (kept.isNull() || !kept.isDetached() || kept.capacity() < kLeast || kept.capacity() > kMost)
            return;
        const std::lock_guard<std::mutex> lock(fMutex);
        fTexts.push_back(std::move(kept));
        if (fTexts.size() > kKept)
            fTexts.erase(fTexts.begin());
    }

private:
    static constexpr qsizetype kLeast = qsizetype(1) << 20;
    static constexpr qsizetype kMost = qsizetype(64) << 20;
    static constexpr size_t kKept = 2;
    std::mutex fMutex;
    std::vector<QString> fTexts;
};

} // namespace

THTMLFormReader::THTMLFormReader()
{
    AddReplacement(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    AddReplacement(QStringLiteral("&amp;"), QStringLiteral("&"));
    fLineBreak = QStringLiteral("\r\n");
    fKeepInputValues = true;
    fClearDoubleLineBreak = false;
    SetFieldSep(QStringLiteral("|&|"));
}

THTMLFormReader::~THTMLFormReader()
{
    ReleaseFlatTexts();
}

void THTMLFormReader::ReleaseFlatTexts()
{
    // The group shares the upper-cased text: it goes first.
    fGroupDef = QString();
    fGroupHead = 0;
    SpareTexts::Instance().Give(fFlat);
    SpareTexts::Instance().Give(fHTML);
}

TReplacement* THTMLFormReader::AddReplacement(const QString& AOld, const QString& ANew)
{
    fReplacements.push_back(std::make_unique<TReplacement>(AOld, ANew));
    return fReplacements.back().get();
}

void THTMLFormReader::SetFieldSep(const QString& value)
{
    fFieldSep1 = value;
    fFieldSep2 = value + value;
    fFieldSep4 = fFieldSep2 + fFieldSep2;
}

void THTMLFormReader::SetHTML(const QString& value)
{
    fHTMLDef = value;
    ReleaseFlatTexts();
    if (CanFlattenInOnePass()) {
        FlattenInOnePass(value, fFlat, &fHTML,
                         [this, &value](qsizetype from, qsizetype to) { PageSlice(value, from, to); });
    } else {
        PageSlice(value, 0, value.size());
        fFlat = FlattenInSteps(value);
        fHTML = upperCased(fFlat);
    }
    SetGroup(fHTML);
}

QString THTMLFormReader::Flatten(const QString& text) const
{
    if (!CanFlattenInOnePass())
        return FlattenInSteps(text);
    QString flat;
    FlattenInOnePass(text, flat, nullptr);
    return flat;
}

bool THTMLFormReader::CanFlattenInOnePass() const
{
    // With no blank in the separator, the blanks the clean-up drops or keeps
    // are never part of a separator, so they can be held back until the next
    // character shows what becomes of them.
    return !fClearDoubleLineBreak && !fFieldSep1.isEmpty() && !fFieldSep1.contains(QLatin1Char(' '))
        && !fLineBreak.contains(QLatin1Char(' '));
}

// The rules after the tags, as one stream: the line break becomes a
// separator; blanks before a separator go, and so do those after it unless
// the last of them ends the text; runs of blanks become one. Each rule that
// matches a text (line break, separator) holds the characters that may still
// begin a match until the next one decides, and tries again from the second
// of them when a match fails, as a search from left to right would. The
// upper-cased text is written beside the flattened one.
class THTMLFormReader::Flattener {
public:
    Flattener(QStringView sep, QStringView lineBreak, bool upper, qsizetype expected)
        : fSep(sep), fBreak(lineBreak), fUpper(upper)
    {
        fSep0 = sep.front().unicode();
        fBreak0 = lineBreak.isEmpty() ? -1 : int(lineBreak.front().unicode());
        fSepHoldsBreak = fBreak0 >= 0 && sep.contains(QChar(char16_t(fBreak0)));
        fLatin1Upper = latin1Upper().data();
        bool plain = sep.size() <= 8;
        for (const QChar c : sep) {
            plain = plain && !c.isSurrogate();
            fSepUpper.append(upperOf(c.unicode()));
        }
        if (!plain)
            fSepUpper.clear();
        else
            for (qsizetype i = 0; i < sep.size(); ++i) {
                fSepBlock[size_t(i)] = sep[i].unicode();
                fSepUpperBlock[size_t(i)] = fSepUpper[i];
            }
        grow(std::max<qsizetype>(expected, 64));
    }

    // Text that reaches the output: runs of common characters go straight
    // on, and so does a blank when no match is under way.
    void Text(QStringView text)
    {
        const char16_t* p = text.utf16();
        const qsizetype n = text.size();
        // Most texts between a page's tags are the blank a line end left.
        if (n == 1 && fIdle && p[0] == u' ') {
            blankRule(u' ');
            return;
        }
        qsizetype i = 0;
        while (i < n) {
            if (!fIdle) {
                lineBreakRule(p[i++]);
                continue;
            }
            // A run of common characters, copied and upper-cased as it is
            // found.
            // Room for the run and a blank held back before it.
            if (fSize + (n - i) + 1 > fCapacity)
                grow(std::max(fCapacity * 2, fSize + (n - i) + 1));
            if (fSize + (n - i) + 1 > fPrepared)
                prepare(fSize + (n - i) + 1);
            char16_t* f = fFlatData + fSize;
            char16_t* u = fUpper ? fUpperData + fSize : nullptr;
            qsizetype j = i;
            if (fBlank && p[j] != u' ' && p[j] != fSep0 && int(p[j]) != fBreak0) {
                // The blank held back goes before the run.
                put(u' ');
                fBlank = false;
                f = fFlatData + fSize;
                u = fUpper ? fUpperData + fSize : nullptr;
            }
#if defined(__SSE2__)
            // Blocks of eight ASCII characters with no blank, separator or
            // line break among them go over whole.
            {
                const __m128i blank = _mm_set1_epi16(short(u' '));
                const __m128i sep0 = _mm_set1_epi16(short(fSep0));
                const __m128i break0 = _mm_set1_epi16(short(fBreak0 >= 0 ? char16_t(fBreak0) : fSep0));
                const __m128i high = _mm_set1_epi16(short(0xFF80));
                const __m128i zero = _mm_setzero_si128();
                const __m128i beforeA = _mm_set1_epi16(short(u'a' - 1));
                const __m128i afterZ = _mm_set1_epi16(short(u'z' + 1));
                const __m128i caseBit = _mm_set1_epi16(0x20);
                while (j + 8 <= n) {
                    const __m128i v = page_text::LoadEight(p + j);
                    const __m128i stop = _mm_or_si128(
                        _mm_or_si128(_mm_cmpeq_epi16(v, blank), _mm_cmpeq_epi16(v, sep0)),
                        _mm_or_si128(_mm_cmpeq_epi16(v, break0),
                                     _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero),
                                                   _mm_cmpeq_epi16(zero, zero))));
                    if (page_text::MaskOf(stop) != 0)
                        break;
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(f), v);
                    f += 8;
                    if (fUpper) {
                        const __m128i lower = _mm_and_si128(_mm_cmpgt_epi16(v, beforeA), _mm_cmplt_epi16(v, afterZ));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(u), _mm_sub_epi16(v, _mm_and_si128(lower, caseBit)));
                        u += 8;
                    }
                    j += 8;
                }
            }
#endif
            for (; j < n; ++j) {
                const char16_t c = p[j];
                if (c == u' ' || c == fSep0 || int(c) == fBreak0)
                    break;
                *f++ = c;
                if (fUpper) {
                    if (c < 0x80) {
                        *u++ = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
                    } else if (QChar::isSurrogate(c)) {
                        *u++ = c;
                        fSurrogates = true;
                    } else {
                        *u++ = upperOf(c);
                    }
                }
            }
            if (j > i) {
                fSize += j - i;
                fAfterSep = false;
                fSkipped = false;
                i = j;
                continue;
            }
            if (p[i] == u' ') {
                blankRule(u' ');
                ++i;
            } else if (!fSepHoldsBreak && n - i >= fSep.size() && QStringView(p + i, fSep.size()) == fSep) {
                // A whole separator with nothing held: no rule before the
                // separator's own can take any of its characters.
                separatorFound();
                i += fSep.size();
            } else {
                lineBreakRule(p[i++]);
            }
        }
    }

    // Text as Text takes it; made for the texts between a page's tags,
    // labels and values of any length. With no match under way, its
    // letters of the first 256 go straight on, and so do single blanks
    // between them (held back, as blankRule holds them, until the next
    // character shows what becomes of them); at anything else, or when the
    // memory made ready cannot hold the text, the rest goes to Text.
    void ShortText(QStringView text)
    {
        const char16_t* p = text.utf16();
        const qsizetype n = text.size();
        if (n == 0)
            return;
        const auto plain = [this](char16_t c) { return c != u' ' && c != fSep0 && int(c) != fBreak0 && c < 0x100; };
        if (!fIdle || fSize + n + 1 > fPrepared || !plain(p[0])) {
            Text(text);
            return;
        }
        char16_t* f = fFlatData + fSize;
        char16_t* u = fUpper ? fUpperData + fSize : nullptr;
        const char16_t* upper = fLatin1Upper;
        // A blank held back before the text goes before its first letter.
        bool blank = fBlank;
        qsizetype j = 0;
        while (j < n) {
#if defined(__SSE2__)
            // Eight letters with single blanks between them go over whole:
            // each blank among them is one a letter follows, as the rules
            // keep it. The letters' upper case is their own but for the
            // small ASCII and Latin-1 ones, which lose the case bit; the
            // two Latin-1 letters whose upper case lies beyond (the micro
            // sign and the y with diaeresis) go one by one.
            if (j + 8 <= n) {
                const __m128i v = page_text::LoadEight(p + j);
                const unsigned blanks = page_text::MaskOf(_mm_cmpeq_epi16(v, _mm_set1_epi16(short(u' '))));
                const __m128i stop = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(short(fSep0))),
                                 _mm_cmpeq_epi16(v, _mm_set1_epi16(short(fBreak0 >= 0 ? char16_t(fBreak0) : fSep0)))),
                    _mm_or_si128(
                        _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(short(0xB5))),
                                     _mm_cmpeq_epi16(v, _mm_set1_epi16(short(0xFF)))),
                        _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xFF00))), _mm_setzero_si128()),
                                      _mm_set1_epi16(-1))));
                if ((page_text::MaskOf(stop) | (blanks & 0xC003u) | (blanks & (blanks >> 2))) == 0) {
                    if (blank) {
                        *f++ = u' ';
                        if (fUpper)
                            *u++ = u' ';
                        blank = false;
                    }
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(f), v);
                    f += 8;
                    if (fUpper) {
                        const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(short(u'a' - 1))),
                                                            _mm_cmplt_epi16(v, _mm_set1_epi16(short(u'z' + 1))));
                        const __m128i latin = _mm_andnot_si128(
                            _mm_cmpeq_epi16(v, _mm_set1_epi16(short(0xF7))),
                            _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(short(0xDF))),
                                          _mm_cmplt_epi16(v, _mm_set1_epi16(short(0xFF)))));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(u),
                                         _mm_sub_epi16(v, _mm_and_si128(_mm_or_si128(ascii, latin), _mm_set1_epi16(0x20))));
                        u += 8;
                    }
                    j += 8;
                    continue;
                }
            }
#endif
            // One block's worth one by one.
            const qsizetype blockEnd = std::min<qsizetype>(n, j + 8);
            for (; j < blockEnd; ++j) {
                const char16_t c = p[j];
                if (c == u' ') {
                    blank = true;
                    continue;
                }
                if (!plain(c))
                    break;
                if (blank) {
                    *f++ = u' ';
                    if (fUpper)
                        *u++ = u' ';
                    blank = false;
                }
                *f++ = c;
                if (fUpper)
                    *u++ = upper[c];
            }
            if (j < blockEnd)
                break;
        }
        fSize = f - fFlatData;
        fBlank = blank;
        fAfterSep = false;
        fSkipped = false;
        if (j < n)
            Text(text.mid(j));
    }

    bool Idle() const { return fIdle; }

    // A blank alone, as Text takes it with no match under way.
    void Blank() { blankRule(u' '); }

    // The separator alone, as Text(separator) takes it: with nothing held
    // and no line break inside it, no rule before the separator's own can
    // take any of its characters.
    void Separator()
    {
        if (fIdle && !fSepHoldsBreak) {
            separatorFound();
            return;
        }
        Text(fSep);
    }

    void Char(char32_t code)
    {
        if (code > 0xFFFF) {
            lineBreakRule(QChar::highSurrogate(code));
            lineBreakRule(QChar::lowSurrogate(code));
        } else {
            lineBreakRule(char16_t(code));
        }
    }

    void Finish(QString& flat, QString* upper)
    {
        flushRule(fBreakHeld, [this](char16_t x) { separatorRule(x); }, [this](char16_t x) { lineBreakRule(x); });
        flushRule(fSepHeld, [this](char16_t x) { blankRule(x); }, [this](char16_t x) { separatorRule(x); });
        // Blanks at the end: one stays, after a separator as elsewhere.
        if (fBlank || (fAfterSep && fSkipped))
            put(u' ');
        fFlat.resize(fSize);
        flat = std::move(fFlat);
        if (upper) {
            fUpperText.resize(fSize);
            // Only a letter outside the basic plane has no upper case of its
            // own character by character; such a text is upper-cased whole.
            *upper = fSurrogates ? upperCased(flat) : std::move(fUpperText);
        }
    }

private:
    // One rule that matches a text: c extends the characters held, or
    // completes the match (found), or fails it, and then the first held
    // character goes on (pass) and the rest are tried again (again).
    template <class Found, class Pass, class Again>
    void matchRule(QVarLengthArray<char16_t, 8>& held, QStringView pattern, char16_t c, Found&& found, Pass&& pass,
                   Again&& again)
    {
        if (c == pattern[held.size()].unicode()) {
            held.append(c);
            if (held.size() == pattern.size()) {
                held.clear();
                found();
            }
            updateIdle();
            return;
        }
        if (held.isEmpty()) {
            pass(c);
            return;
        }
        QVarLengthArray<char16_t, 8> tried = held;
        tried.append(c);
        held.clear();
        updateIdle();
        pass(tried[0]);
        for (qsizetype i = 1; i < tried.size(); ++i)
            again(tried[i]);
    }

    // At the end, what a rule holds can no longer match.
    template <class Pass, class Again>
    void flushRule(QVarLengthArray<char16_t, 8>& held, Pass&& pass, Again&& again)
    {
        while (!held.isEmpty()) {
            const QVarLengthArray<char16_t, 8> tried = held;
            held.clear();
            pass(tried[0]);
            for (qsizetype i = 1; i < tried.size(); ++i)
                again(tried[i]);
        }
    }

    void lineBreakRule(char16_t c)
    {
        if (fBreak.isEmpty()) {
            separatorRule(c);
            return;
        }
        matchRule(
            fBreakHeld, fBreak, c,
            [this] {
                for (const QChar s : fSep)
                    separatorRule(s.unicode());
            },
            [this](char16_t x) { separatorRule(x); }, [this](char16_t x) { lineBreakRule(x); });
    }

    void separatorRule(char16_t c)
    {
        matchRule(
            fSepHeld, fSep, c, [this] { separatorFound(); }, [this](char16_t x) { blankRule(x); },
            [this](char16_t x) { separatorRule(x); });
    }

    // The blanks before a separator go, and those after it will.
    // A page holds a separator every dozen characters: a short one goes
    // over whole, its upper case known beforehand.
    [[gnu::always_inline]] inline void separatorFound()
    {
        fBlank = false;
        const qsizetype k = fSep.size();
        if (fSepUpper.size() == k && fSize + 8 <= fPrepared) {
            // Eight characters at once, the separator's and what follows
            // it in its block: those beyond it are written over next.
            std::memcpy(fFlatData + fSize, fSepBlock.data(), sizeof fSepBlock);
            if (fUpper)
                std::memcpy(fUpperData + fSize, fSepUpperBlock.data(), sizeof fSepUpperBlock);
            fSize += k;
        } else if (fSepUpper.size() == k && fSize + k <= fPrepared) {
            std::memcpy(fFlatData + fSize, fSep.data(), size_t(k) * sizeof(char16_t));
            if (fUpper)
                std::memcpy(fUpperData + fSize, fSepUpper.constData(), size_t(k) * sizeof(char16_t));
            fSize += k;
        } else {
            for (const QChar s : fSep)
                put(s.unicode());
        }
        fAfterSep = true;
        fSkipped = false;
    }

    void blankRule(char16_t c)
    {
        if (c == u' ') {
            if (fAfterSep)
                fSkipped = true;
            else
                fBlank = true;
            return;
        }
        if (fBlank) {
            put(u' ');
            fBlank = false;
        }
        fAfterSep = false;
        fSkipped = false;
        put(c);
    }

    void updateIdle() { fIdle = fBreakHeld.isEmpty() && fSepHeld.isEmpty(); }

    void put(char16_t c)
    {
        if (fSize == fCapacity)
            grow(fCapacity * 2);
        if (fSize >= fPrepared)
            prepare(fSize + 1);
        fFlatData[fSize] = c;
        if (fUpper) {
            char16_t u = c;
            if (c < 0x80) {
                if (c >= u'a' && c <= u'z')
                    u = char16_t(c - 32);
            } else if (QChar::isSurrogate(c)) {
                fSurrogates = true;
            } else {
                u = upperOf(c);
            }
            fUpperData[fSize] = u;
        }
        ++fSize;
    }

    // The output's memory is made ready ahead of the writing, a slice at a
    // time: the flattened page is shorter than the page, so the part of
    // the buffers it never reaches is never touched.
    void prepare(qsizetype needed)
    {
        constexpr qsizetype kSlice = 256 * 1024;
        const qsizetype to = std::min(fCapacity, std::max(needed, fPrepared + kSlice));
        page_text::PrepareForWriting(fFlatData + fPrepared, (to - fPrepared) * 2);
        if (fUpper)
            page_text::PrepareForWriting(fUpperData + fPrepared, (to - fPrepared) * 2);
        fPrepared = to;
    }

    void grow(qsizetype capacity)
    {
        fCapacity = capacity;
        fPrepared = fSize;
        if (fSize == 0) {
            // A text kept from the page before has its memory mapped.
            if (fFlat.isNull())
                fFlat = SpareTexts::Instance().Take(capacity);
            if (fUpper && fUpperText.isNull())
                fUpperText = SpareTexts::Instance().Take(capacity);
        }
        fFlat.resize(capacity);
        fFlatData = reinterpret_cast<char16_t*>(fFlat.data());
        page_text::AdviseLargePages(fFlatData, capacity * 2);
        if (fUpper) {
            fUpperText.resize(capacity);
            fUpperData = reinterpret_cast<char16_t*>(fUpperText.data());
            page_text::AdviseLargePages(fUpperData, capacity * 2);
        }
    }

    QStringView fSep;
    QStringView fBreak;
    bool fUpper;
    char16_t fSep0 = 0;
    int fBreak0 = -1;
    bool fSepHoldsBreak = false;
    // The separator upper-cased, or empty when it goes character by
    // character.
    QVarLengthArray<char16_t, 8> fSepUpper;
    // The same two, eight characters each.
    std::array<char16_t, 8> fSepBlock{};
    std::array<char16_t, 8> fSepUpperBlock{};
    QVarLengthArray<char16_t, 8> fBreakHeld;
    QVarLengthArray<char16_t, 8> fSepHeld;
    bool fIdle = true;
    // A blank waits for the character after it; after a separator blanks
    // are skipped, but one that ends the text stays.
    bool fBlank = false;
    bool fAfterSep = false;
    bool fSkipped = false;
    bool fSurrogates = false;
    const char16_t* fLatin1Upper = nullptr;
    QString fFlat;
    QString fUpperText;
    char16_t* fFlatData = nullptr;
    char16_t* fUpperData = nullptr;
    qsizetype fSize = 0;
    qsizetype fCapacity = 0;
    qsizetype fPrepared = 0;
};

namespace {

// Finds a text without regard to case, as QStringMatcher does. A pattern
// of ASCII characters with one that is not a letter is found by looking for
// that character alone, at memory speed, and comparing the rest around it.
class CaselessFinder {
public:
    explicit CaselessFinder(const QString& pattern) : fPattern(pattern), fMatcher(pattern, Qt::CaseInsensitive)
    {
        for (const QChar c : pattern)
            fAscii = fAscii && c.unicode() < 0x80;
        if (!fAscii)
            return;
        for (qsizetype i = 0; i < pattern.size() && fAnchor < 0; ++i)
            if (!isAsciiLetter(pattern[i].unicode()))
                fAnchor = i;
        // A longer pattern is found by skipping along the text by the
        // pattern's length, character cases folded.
        const qsizetype m = pattern.size();
        // Two characters that are no letters match only themselves: eight
        // places are tried at once by those two, and only a place where
        // both stand is compared whole. Characters that tags are full of
        // are the last choice.
        std::vector<qsizetype> exact;
        for (int common = 0; common < 2; ++common)
            for (qsizetype i = 0; i < m; ++i)
                if (!isAsciiLetter(pattern[i].unicode())
                    && (QStringView(u" <>\"'/=").contains(pattern[i]) == bool(common)))
                    exact.push_back(i);
        if (exact.size() >= 2) {
            fPair[0] = std::min(exact[0], exact[1]);
            fPair[1] = std::max(exact[0], exact[1]);
        }
        if (m >= 4) {
            fSkip.fill(m);
            for (qsizetype i = 0; i + 1 < m; ++i)
                fSkip[fold(pattern[i].unicode())] = m - 1 - i;
        }
    }

    qsizetype indexIn(QStringView text, qsizetype from) const
    {
        const qsizetype m = fPattern.size();
        if (fAscii && m >= 4) {
            const char16_t* t = text.utf16();
            qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
            if (fPair[1] > 0) {
                const __m128i first = _mm_set1_epi16(short(fPattern[fPair[0]].unicode()));
                const __m128i second = _mm_set1_epi16(short(fPattern[fPair[1]].unicode()));
                const auto pairAt = [&](qsizetype at) {
                    return _mm_and_si128(_mm_cmpeq_epi16(page_text::LoadEight(t + at + fPair[0]), first),
                                         _mm_cmpeq_epi16(page_text::LoadEight(t + at + fPair[1]), second));
                };
                const auto matchIn = [&](unsigned mask, qsizetype base) -> qsizetype {
                    for (; mask != 0; mask &= mask - 1) {
                        const qsizetype at = base + qsizetype(std::countr_zero(mask) >> 1);
                        mask &= mask - 1; // both bytes of the character
                        if (matchesAt(text, at))
                            return at;
                    }
                    return -1;
                };
                // Occurrences are rare: sixteen places are ruled out at a
                // time.
                for (; i + m + 15 <= text.size(); i += 16) {
                    const __m128i low = pairAt(i);
                    const __m128i high = pairAt(i + 8);
                    if (page_text::MaskOf(_mm_or_si128(low, high)) == 0)
                        continue;
                    if (const qsizetype at = matchIn(page_text::MaskOf(low), i); at >= 0)
                        return at;
                    if (const qsizetype at = matchIn(page_text::MaskOf(high), i + 8); at >= 0)
                        return at;
                }
                for (; i + m + 7 <= text.size(); i += 8)
                    if (const qsizetype at = matchIn(page_text::MaskOf(pairAt(i)), i); at >= 0)
                        return at;
            }
#endif
            const char16_t last = fold(fPattern[m - 1].unicode());
            while (i + m <= text.size()) {
                const char16_t c = fold(t[i + m - 1]);
                if (c == last && matchesAt(text, i))
                    return i;
                i += c < 0x80 ? fSkip[c] : m;
            }
            return -1;
        }
        if (fAnchor < 0)
            return fMatcher.indexIn(text, from);
        const QChar anchor = fPattern[fAnchor];
        for (qsizetype at = text.indexOf(anchor, from + fAnchor); at >= 0; at = text.indexOf(anchor, at + 1)) {
            const qsizetype start = at - fAnchor;
            if (start + m > text.size())
                return -1;
            if (matchesAt(text, start))
                return start;
        }
        return -1;
    }

private:
    static bool isAsciiLetter(char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }

    // The character an ASCII pattern's character must fold to, or a value
    // none of them has.
    static char16_t fold(char16_t c)
    {
        if (c < 0x80)
            return isAsciiLetter(c) ? char16_t(c | 0x20) : c;
        if (c == 0x017F)
            return u's';
        if (c == 0x212A)
            return u'k';
        return 0xFFFF;
    }

    bool matchesAt(QStringView text, qsizetype start) const
    {
        for (qsizetype k = 0; k < fPattern.size(); ++k)
            if (!page_text::sameLetter(text[start + k].unicode(), char(fPattern[k].unicode())))
                return false;
        return true;
    }

    QString fPattern;
    QStringMatcher fMatcher;
    bool fAscii = true;
    qsizetype fAnchor = -1;
    qsizetype fPair[2] = {0, 0};
    std::array<qsizetype, 128> fSkip{};
};

// One replacement as a stage of the stream: the text is handed over in
// pieces, and the few characters at the end of a piece that may begin an
// occurrence completed by the next piece are held back. Every occurrence
// found whole is the one a search through the whole text finds, as an
// occurrence cannot start before the end of the previous one.
class ReplaceStage {
public:
    explicit ReplaceStage(const TReplacement& r) : fMatcher(r.fOldStr), fNew(r.fNewStr), fLength(r.fOldStr.size())
    {
        // A character that is no letter matches itself alone, whatever the
        // case.
        if (fLength == 1 && fNew.size() == 1) {
            const char16_t c = r.fOldStr[0].unicode();
            fSwapChar = c < 0x80 && !((c | 0x20) >= u'a' && (c | 0x20) <= u'z');
            fSwapFrom = c;
            fSwapTo = fNew[0].unicode();
        }
    }

    template <class Next>
    void Push(QStringView piece, Next&& next)
    {
        QStringView text = piece;
        if (!fHeld.isEmpty()) {
            if (fSwapChar || piece.size() < fLength) {
                fBuffer.resize(0);
                fBuffer += fHeld;
                fBuffer += piece;
                text = fBuffer;
            } else {
                // Only an occurrence that begins in what was held needs the
                // two joined: the held characters and the piece's first few.
                // The rest of the piece goes on without a copy.
                fBuffer.resize(0);
                fBuffer += fHeld;
                fBuffer += piece.first(fLength - 1);
                const qsizetype at = fMatcher.indexIn(fBuffer, 0);
                if (at >= 0) {
                    next(QStringView(fBuffer).first(at));
                    next(QStringView(fNew));
                    text = piece.mid(at + fLength - fHeld.size());
                } else {
                    next(QStringView(fHeld));
                }
                fHeld.resize(0);
            }
        }
        // One character for another (line ends for blanks): the piece is
        // copied once and its characters swapped in place.
        if (fSwapChar) {
            fOut.resize(text.size());
            char16_t* o = reinterpret_cast<char16_t*>(fOut.data());
            const char16_t* t = text.utf16();
            const char16_t from = fSwapFrom;
            const char16_t to = fSwapTo;
            qsizetype i = 0;
#if defined(__SSE2__)
            const __m128i vFrom = _mm_set1_epi16(short(from));
            const __m128i vTo = _mm_set1_epi16(short(to));
            for (; i + 8 <= text.size(); i += 8) {
                const __m128i v = page_text::LoadEight(t + i);
                const __m128i hit = _mm_cmpeq_epi16(v, vFrom);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i),
                                 _mm_or_si128(_mm_andnot_si128(hit, v), _mm_and_si128(hit, vTo)));
            }
#endif
            for (; i < text.size(); ++i)
                o[i] = t[i] == from ? to : t[i];
            next(QStringView(fOut));
            fHeld.resize(0);
            return;
        }
        // The text between occurrences goes on as it stands, the new text
        // in place of each occurrence: nothing of the piece is copied.
        const qsizetype safeEnd = std::max<qsizetype>(0, text.size() - fLength + 1);
        qsizetype from = 0;
        for (qsizetype at = fMatcher.indexIn(text, 0); at >= 0; at = fMatcher.indexIn(text, from)) {
            next(text.mid(from, at - from));
            next(QStringView(fNew));
            from = at + fLength;
        }
        const qsizetype safe = std::max(from, safeEnd);
        next(text.mid(from, safe - from));
        fHeld.resize(0);
        fHeld += text.mid(safe);
    }

    template <class Next>
    void Finish(Next&& next)
    {
        if (!fHeld.isEmpty())
            next(QStringView(fHeld));
        fHeld.clear();
    }

private:
    CaselessFinder fMatcher;
    QString fNew;
    qsizetype fLength;
    QString fHeld;
    QString fBuffer;
    QString fOut;
    bool fSwapChar = false;
    char16_t fSwapFrom = 0;
    char16_t fSwapTo = 0;
};

// The tags' brackets and the references' ampersands of a page's text, found
// 32 characters at a time, a mask for each: the next "<" is taken from its
// own mask, with no look at what else stands between, and whether an "&"
// stands before it from the other.
class MarkupScanner {
public:
    explicit MarkupScanner(QStringView text) : fText(text.utf16()), fSize(text.size()) {}

    // The first "<" at or after from, or -1; amp is set when an "&" stands
    // in [from, that place), or from there to the end when there is none.
    qsizetype NextOpen(qsizetype from, bool& amp) { return next(from, &MarkupScanner::fOpen, &amp); }
    // The first ">" at or after from, or -1.
    qsizetype NextClose(qsizetype from) { return next(from, &MarkupScanner::fClose, nullptr); }

private:
    [[gnu::always_inline]] inline qsizetype next(qsizetype from, quint32 MarkupScanner::*which, bool* amp)
    {
        for (;;) {
            if (from >= fSize)
                return -1;
            if (from < fBase || from >= fBase + 32)
                load(from);
            const quint32 keep = ~quint32(0) << (from - fBase);
            const quint32 mask = this->*which & keep;
            if (mask != 0) {
                const int at = std::countr_zero(mask);
                if (amp && (fAmp & keep & ((quint32(1) << at) - 1)) != 0)
                    *amp = true;
                return fBase + at;
            }
            if (amp && (fAmp & keep) != 0)
                *amp = true;
            from = fBase + 32;
        }
    }

    Q_NEVER_INLINE void load(qsizetype from)
    {
        fBase = from;
        const char16_t* p = fText + from;
        const qsizetype left = fSize - from;
#if defined(__SSE2__)
        if (left >= 32) {
            const auto maskOf = [p](char16_t c) {
                const __m128i v = _mm_set1_epi16(short(c));
                const __m128i low = _mm_packs_epi16(_mm_cmpeq_epi16(page_text::LoadEight(p), v),
                                                    _mm_cmpeq_epi16(page_text::LoadEight(p + 8), v));
                const __m128i high = _mm_packs_epi16(_mm_cmpeq_epi16(page_text::LoadEight(p + 16), v),
                                                     _mm_cmpeq_epi16(page_text::LoadEight(p + 24), v));
                return quint32(_mm_movemask_epi8(low)) | (quint32(_mm_movemask_epi8(high)) << 16);
            };
            fOpen = maskOf(u'<');
            fClose = maskOf(u'>');
            fAmp = maskOf(u'&');
            return;
        }
#endif
        fOpen = fClose = fAmp = 0;
        for (qsizetype i = 0; i < std::min<qsizetype>(left, 32); ++i) {
            fOpen |= quint32(p[i] == u'<') << i;
            fClose |= quint32(p[i] == u'>') << i;
            fAmp |= quint32(p[i] == u'&') << i;
        }
    }

    const char16_t* fText;
    qsizetype fSize;
    qsizetype fBase = -64;
    quint32 fOpen = 0;
    quint32 fClose = 0;
    quint32 fAmp = 0;
};

// What each distinct tag text turned into, by the tag's text. Tags whose
// text is long (an input with its value, a link with its address) seldom
// repeat and are not kept, nor are more than a few thousand texts.
class TagMemo {
public:
    TagMemo() : fSlots(kSlots) { fChars.reserve(4096); }

    // Tags of a page that differ differ at their start or end (their
    // names, their last attribute), or at least in length: those and the
    // middle make the hash, without a walk over every character.
    static quint32 HashOf(QStringView text)
    {
        const qsizetype n = text.size();
        if (n < 4) {
            quint32 h = 2166136261u;
            for (const QChar c : text)
                h = (h ^ c.unicode()) * 16777619u;
            return h ^ (h >> 13);
        }
        quint64 head = 0;
        quint64 middle = 0;
        quint64 tail = 0;
        std::memcpy(&head, text.data(), 8);
        std::memcpy(&middle, text.data() + (n - 4) / 2, 8);
        std::memcpy(&tail, text.data() + n - 4, 8);
        const quint64 h = (head * 0x9E3779B97F4A7C15ull) ^ (middle * 0xC2B2AE3D27D4EB4Full)
            ^ (tail * 0x165667B19E3779F9ull) ^ quint64(n);
        return quint32(h ^ (h >> 29) ^ (h >> 47));
    }

    // What a tag turns into, as far as the flattening needs to tell.
    enum class Kind : quint8 { Text, Nothing, Separator };

    // A slot holds all that a look-up compares but the tag's characters,
    // which lie together in one buffer: a page's few dozen distinct tags
    // stay in the nearest cache while the page streams through it.
    struct Slot {
        quint32 hash = 0;
        quint16 size = 0;
        Kind kind = Kind::Nothing;
        bool used = false;
        quint32 at = 0;   // the tag's characters in fChars
        quint32 text = 0; // its text in fTexts, for Kind::Text
    };

    const Slot* Find(quint32 hash, QStringView tag) const
    {
        if (tag.size() > kLongest)
            return nullptr;
        for (size_t s = hash & (kSlots - 1);; s = (s + 1) & (kSlots - 1)) {
            const Slot& slot = fSlots[s];
            if (!slot.used)
                return nullptr;
            if (slot.hash == hash && slot.size == tag.size() && sameShort(tag.utf16(), fChars.data() + slot.at, tag.size()))
                return &slot;
        }
    }

    const QString& TextOf(const Slot& slot) const { return fTexts[slot.text]; }

    // A tag of eight characters or fewer as the two words its characters
    // make, the rest of the second word zero.
    struct ShortKey {
        quint64 low = 0;
        quint64 high = 0;
    };
    static constexpr qsizetype kShortest = 8;

    // From the tag's characters and the ones after it (eight may be read).
    static ShortKey ShortKeyOf(const char16_t* tag, qsizetype n)
    {
        ShortKey key;
        std::memcpy(&key.low, tag, 8);
        std::memcpy(&key.high, tag + 4, 8);
        if (n < 4) {
            key.low &= (quint64(1) << (16 * n)) - 1;
            key.high = 0;
        } else if (n < 8) {
            key.high &= (quint64(1) << (16 * (n - 4))) - 1;
        }
        return key;
    }

    // Most tags of a page are short ones repeated all over it (cells,
    // labels, their ends): they are looked up by their two words in a
    // small table in front of the slots, with no hash over the text and
    // no compare of its characters.
    const Slot* FindShort(const ShortKey& key, qsizetype n) const
    {
        const Front& f = fFront[frontOf(key)];
        if (f.slot && f.low == key.low && f.high == key.high && f.slot->size == n)
            return f.slot;
        return nullptr;
    }

    void KeepShort(const ShortKey& key, const Slot* slot)
    {
        if (slot)
            fFront[frontOf(key)] = Front{key.low, key.high, slot};
    }

    const Slot* Add(quint32 hash, const QString& tag, QString text, const QString& separator)
    {
        if (tag.size() > kLongest || fCount * 2 >= kSlots)
            return nullptr;
        size_t s = hash & (kSlots - 1);
        while (fSlots[s].used)
            s = (s + 1) & (kSlots - 1);
        Slot& slot = fSlots[s];
        slot.hash = hash;
        slot.size = quint16(tag.size());
        slot.kind = text.isEmpty() ? Kind::Nothing : text == separator ? Kind::Separator : Kind::Text;
        slot.used = true;
        slot.at = quint32(fChars.size());
        fChars.insert(fChars.end(), tag.utf16(), tag.utf16() + tag.size());
        if (slot.kind == Kind::Text) {
            slot.text = quint32(fTexts.size());
            fTexts.push_back(std::move(text));
        }
        ++fCount;
        return &slot;
    }

private:
    struct Front {
        quint64 low = 0;
        quint64 high = 0;
        const Slot* slot = nullptr;
    };
    static constexpr size_t kFront = 64;
    static size_t frontOf(const ShortKey& key)
    {
        return size_t(((key.low ^ (key.high * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull) >> 58);
    }
    std::array<Front, kFront> fFront{};

    static constexpr size_t kSlots = 4096;
    static constexpr qsizetype kLongest = 96;

    // Tags are short: compared four characters at a time, the last four
    // overlapping the ones before, without a loop over each character.
    static bool sameShort(const char16_t* a, const char16_t* b, qsizetype n)
    {
        const auto word = [](const char16_t* p) {
            quint64 w;
            std::memcpy(&w, p, 8);
            return w;
        };
        const auto half = [](const char16_t* p) {
            quint32 w;
            std::memcpy(&w, p, 4);
            return w;
        };
        if (n >= 4) {
            for (qsizetype i = 0; i + 4 < n; i += 4)
                if (word(a + i) != word(b + i))
                    return false;
            return word(a + n - 4) == word(b + n - 4);
        }
        if (n >= 2)
            return half(a) == half(b) && half(a + n - 2) == half(b + n - 2);
        return n == 0 || a[0] == b[0];
    }

    std::vector<Slot> fSlots;
    std::vector<char16_t> fChars;
    std::vector<QString> fTexts;
    size_t fCount = 0;
};

} // namespace

void THTMLFormReader::FlattenInOnePass(const QString& text, QString& flat, QString* upper,
                                       const std::function<void(qsizetype, qsizetype)>& slice) const
{
    Flattener out(fFieldSep1, fLineBreak, upper != nullptr, text.size() + 64);

    // Text between tags: its references decoded when the reader asks;
    // with more of the page to come, only as far as no reference can reach
    // into what is not yet known.
    auto textOut = [this, &out](QStringView piece, bool whole, bool mayHoldReference = true) -> qsizetype {
        if (!fDecodeEntities || (whole && !mayHoldReference)) {
            out.ShortText(piece);
            return piece.size();
        }
        return decodeEntitiesInto(
            piece, [&out](QStringView plain) { out.Text(plain); }, [&out](char32_t code) { out.Char(code); },
            whole ? piece.size() : std::max<qsizetype>(0, piece.size() - 13));
    };

    // Tags, taken left to right as FlattenInSteps takes them; a tag's text
    // is handed over without decoding, in a buffer used again and again.
    // A page holds a few dozen distinct tags, each hundreds of times: what
    // a tag turns into is asked once per distinct text.
    TagMemo memo;
    QString tag;
    auto known = [&](const TagMemo::Slot& slot) {
        // Most tags give nothing or the separator alone.
        if (slot.kind == TagMemo::Kind::Separator)
            out.Separator();
        else if (slot.kind == TagMemo::Kind::Text)
            out.Text(memo.TextOf(slot));
    };
    // With room, eight characters are read from the tag's start even when
    // the tag is shorter.
    auto tagOut = [&](QStringView inner, bool room) {
        const qsizetype n = inner.size();
        const bool isShort = room && n > 0 && n <= TagMemo::kShortest && inner.front().unicode() > 0x20
            && inner.back().unicode() > 0x20;
        TagMemo::ShortKey key;
        if (isShort) {
            key = TagMemo::ShortKeyOf(inner.utf16(), n);
            if (const TagMemo::Slot* slot = memo.FindShort(key, n)) {
                known(*slot);
                return;
            }
        }
        const QStringView trimmed = core::TrimmedView(inner);
        const quint32 hash = TagMemo::HashOf(trimmed);
        if (const TagMemo::Slot* slot = memo.Find(hash, trimmed)) {
            if (isShort)
                memo.KeepShort(key, slot);
            known(*slot);
            return;
        }
        tag.resize(trimmed.size());
        std::copy(trimmed.begin(), trimmed.end(), tag.data());
        QString text = TagToText(tag);
        out.Text(text);
        const TagMemo::Slot* slot = memo.Add(hash, tag, std::move(text), fFieldSep1);
        if (isShort)
            memo.KeepShort(key, slot);
    };
    // What is not decided at the end of a piece (a tag still open, the end
    // of a text where a reference may begin) waits in held for the next
    // piece, which completes it without being copied itself.
    QString held;
    auto tagsOut = [&](QStringView piece, bool last) {
        QStringView src = piece;
        if (!held.isEmpty() && !last) {
            if (held.front() == QLatin1Char('<')) {
                const qsizetype gt = page_text::IndexOfChar(piece, u'>');
                if (gt < 0) {
                    held += piece;
                    return;
                }
                held += piece.first(gt);
                tagOut(QStringView(held).mid(1), held.size() >= 1 + TagMemo::kShortest);
                held.resize(0);
                src = piece.mid(gt + 1);
            } else {
                const qsizetype lt = page_text::IndexOfChar(piece, u'<');
                if (lt < 0) {
                    held += piece;
                    src = held;
                } else {
                    held += piece.first(lt);
                    textOut(held, true);
                    held.resize(0);
                    src = piece.mid(lt);
                }
            }
        } else if (last) {
            src = held;
        }
        qsizetype pos = 0;
        qsizetype keepFrom = src.size();
        MarkupScanner marks(src);
        for (;;) {
            // A text with no "&" holds no reference to decode.
            bool reference = false;
            const qsizetype lt = marks.NextOpen(pos, reference);
            if (lt < 0) {
                if (last)
                    textOut(src.mid(pos), true, reference);
                else
                    keepFrom = pos + textOut(src.mid(pos), false);
                break;
            }
            const qsizetype gt = marks.NextClose(lt + 1);
            // Tags often follow one another with no text between them, or
            // with the blank a line's end left.
            if (lt == pos + 1 && src[pos] == QLatin1Char(' ') && out.Idle())
                out.Blank();
            else if (lt > pos)
                textOut(src.mid(pos, lt - pos), true, reference);
            if (gt < 0) {
                // An unfinished tag and what follows it stay as they stand.
                if (last)
                    out.Text(src.mid(lt));
                else
                    keepFrom = lt;
                break;
            }
            tagOut(src.mid(lt + 1, gt - lt - 1), lt + 1 + TagMemo::kShortest <= src.size());
            pos = gt + 1;
        }
        if (keepFrom >= src.size())
            held.resize(0);
        else if (src.data() == held.constData())
            held.remove(0, keepFrom);
        else
            held = src.mid(keepFrom).toString();
    };

    // The replacements, each a stage of the stream in the order they were
    // added; the page goes through in pieces small enough to stay in cache.
    std::vector<ReplaceStage> stages;
    stages.reserve(fReplacements.size());
    for (const auto& r : fReplacements)
        if (!r->fOldStr.isEmpty())
            stages.emplace_back(*r);
    std::function<void(size_t, QStringView)> push = [&](size_t k, QStringView piece) {
        if (piece.isEmpty())
            return;
        if (k == stages.size())
            tagsOut(piece, false);
        else
            stages[k].Push(piece, [&push, k](QStringView p) { push(k + 1, p); });
    };
    // Larger pieces pay less for what each stage does at a piece's start
    // and end; a piece and its copy still fit the processor's second
    // cache.
    constexpr qsizetype kPiece = 64 * 1024;
    const QStringView src(text);
    for (qsizetype at = 0; at < src.size();) {
        qsizetype n = std::min(kPiece, src.size() - at);
        // A character outside the basic plane stays whole.
        if (at + n < src.size() && src[at + n - 1].isHighSurrogate())
            ++n;
        if (slice)
            slice(at, at + n);
        push(0, src.mid(at, n));
        at += n;
    }
    for (size_t k = 0; k < stages.size(); ++k)
        stages[k].Finish([&push, k](QStringView p) { push(k + 1, p); });
    tagsOut(QStringView(), true);
    out.Finish(flat, upper);
}

void THTMLFormReader::LoadFrom(const QString& AFileName)
{
    // Read-only: other programs may go on reading and writing the file.
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw core::EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                                    .arg(QDir::toNativeSeparators(AFileName), file.errorString()));
    LoadFrom(static_cast<QIODevice&>(file));
}

void THTMLFormReader::LoadFrom(QIODevice& AStream)
{
    // The whole stream, not only what follows its current position.
    if (!AStream.isSequential())
        AStream.seek(0);
    SetHTML(QString::fromLocal8Bit(AStream.readAll()));
}

void THTMLFormReader::LoadFrom(QTextStream& AStream)
{
    if (const QString* text = AStream.string()) {
        SetHTML(*text);
        return;
    }
    AStream.seek(0);
    SetHTML(AStream.readAll());
}

void THTMLFormReader::appendText(QString& out, QStringView text) const
{
    if (fDecodeEntities && text.contains(QLatin1Char('&')))
        out += DecodeEntities(text);
    else
        out += text;
}

QString THTMLFormReader::FlattenInSteps(const QString& text) const
{
    QString s = text;
    for (const auto& r : fReplacements)
        s = core::ReplaceAll(s, QStringList{r->fOldStr}, r->fNewStr);

    // Tags. Taking every tag out and searching again from the start of the
    // text gives the same result as this single left-to-right pass as long as
    // no tag turns into text holding a "<": everything before the tag just
    // handled is then free of "<", so the next first "<" is the next one in
    // the rest. A "<" inside a tag's own text (an input value "a<b", or a
    // separator holding one) is kept here as it stands, where starting over
    // would take it for the opening of a further tag, and would never stop
    // with a tag whose text reproduced that tag.
    {
        const QStringView src(s);
        QString out;
        out.reserve(src.size());
        qsizetype pos = 0;
        for (;;) {
            const qsizetype lt = src.indexOf(QLatin1Char('<'), pos);
            if (lt < 0)
                break;
            const qsizetype gt = src.indexOf(QLatin1Char('>'), lt);
            if (gt < 0)
                break;
            appendText(out, src.mid(pos, lt - pos));
            out += TagToText(core::Trim(src.mid(lt + 1, gt - lt - 1)));
            pos = gt + 1;
        }
        // An unfinished tag and what follows it stay as they stand.
        const qsizetype open = src.indexOf(QLatin1Char('<'), pos);
        appendText(out, src.mid(pos, open < 0 ? src.size() - pos : open - pos));
        if (open >= 0)
            out += src.mid(open);
        s = std::move(out);
    }

    if (!fLineBreak.isEmpty())
        s.replace(fLineBreak, fFieldSep1);

    // Blanks before and after each separator. Built in one pass: the output
    // so far is exactly the text the in-place removal would have left before
    // the separator, so dropping its trailing blanks is the removal of the
    // blanks before it; a blank left as the very last character stays.
    if (!fFieldSep1.isEmpty()) {
        const QStringView src(s);
        const qsizetype n = src.size();
        QString out;
        out.reserve(n);
        qsizetype q = 0;
        for (;;) {
            const qsizetype i = src.indexOf(fFieldSep1, q);
            if (i < 0)
                break;
            out += src.mid(q, i - q);
            qsizetype keep = out.size();
            while (keep > 0 && out.at(keep - 1) == QLatin1Char(' '))
                --keep;
            out.truncate(keep);
            out += fFieldSep1;
            q = i + fFieldSep1.size();
            while (q < n - 1 && src[q] == QLatin1Char(' '))
                ++q;
        }
        out += src.mid(q);
        s = std::move(out);
    }

    // Doubled separators, collapsed until none is left. Checked after every
    // character, the output never holds a doubled separator before its end,
    // so collapsing the one at its end leaves none behind either.
    if (fClearDoubleLineBreak && !fFieldSep1.isEmpty()) {
        const qsizetype len1 = fFieldSep1.size();
        const QChar last = fFieldSep1.back();
        QString out;
        out.reserve(s.size());
        for (QChar c : std::as_const(s)) {
            out += c;
            if (c != last)
                continue;
            if (out.endsWith(fFieldSep2))
                out.chop(len1);
        }
        s = std::move(out);
    }

    // Runs of blanks become one blank.
    {
        QString out;
        out.reserve(s.size());
        for (QChar c : std::as_const(s)) {
            if (c == QLatin1Char(' ') && !out.isEmpty() && out.back() == QLatin1Char(' '))
                continue;
            out += c;
        }
        s = std::move(out);
    }
    return s;
}

void THTMLFormReader::SetGroupText(QString text)
{
    fGroupDef = std::move(text);
    fGroupHead = 0;
    fGroupCur = 1;
}

void THTMLFormReader::SetGroup(const QString& text)
{
    SetGroupText(text);
    fGroupPos = 1;
}

void THTMLFormReader::SetGroupFrom(int APos)
{
    const qsizetype drop = std::clamp<qsizetype>(qsizetype(APos) - 1, 0, fGroupDef.size() - fGroupHead);
    fGroupHead += drop;
    fGroupPos = 1;
    fGroupCur = 1;
}

void THTMLFormReader::RemoveFromGroup(qsizetype from, qsizetype length)
{
    if (length <= 0)
        return;
    const qsizetype p = fGroupHead + from;
    const qsizetype q = p + length;
    if (p - fGroupHead <= fGroupDef.size() - q) {
        // Shift the shorter head right over the removed part.
        QChar* d = fGroupDef.data();
        std::copy_backward(d + fGroupHead, d + p, d + q);
        fGroupHead += length;
    } else {
        fGroupDef.remove(p, length);
    }
}

bool THTMLFormReader::FindGroup(const QString& ATitle)
{
    QString group;
    const bool found = FindGroup(ATitle, fHTML, 0, group);
    SetGroupText(std::move(group));
    return found;
}

bool THTMLFormReader::FindGroup(const QString& ATitle, QStringView text, int limit, QString& group)
{
    const QString title = ATitle.toUpper();
    QStringView area = text;
    // A title starting after the limit does not count, so there is no need to
    // look beyond it.
    if (limit > 0)
        area = text.left(std::min<qsizetype>(text.size(), qsizetype(limit) - 1 + title.size()));
    const qsizetype b = find(area, title);
    if (b < 0) {
        group.clear();
        return false;
    }
    fGroupPos = int(b + 1);
    fGroupCur = 1;
    group = core::Trim(text.mid(b + title.size()));
    return !group.isEmpty();
}

void THTMLFormReader::GetField(const QString& ALabel, int maxLength, QString& value)
{
    const QStringView group = GroupView();
    const FieldSpan span = locateField(group, fFieldSep1, fFieldSep1 + ALabel.toUpper());
    if (span.keyAt < 0) {
        value.clear();
        return;
    }
    value = cutValue(group.mid(span.valueAt, span.end - span.valueAt), maxLength);
    RemoveFromGroup(span.keyAt, span.end - span.keyAt);
}

QString THTMLFormReader::GetField(const QString& ALabel, int maxLength)
{
    QString value;
    GetField(ALabel, maxLength, value);
    return value;
}

void THTMLFormReader::GetField(QString& text, const QString& ALabel, QString& value, int maxLength)
{
    const FieldSpan span = locateField(text, fFieldSep1, fFieldSep1 + ALabel.toUpper());
    if (span.keyAt < 0) {
        value.clear();
        return;
    }
    value = cutValue(QStringView(text).mid(span.valueAt, span.end - span.valueAt), maxLength);
    text.remove(span.keyAt, span.end - span.keyAt);
}

void THTMLFormReader::NextField(int& position, QString& value)
{
    NextField(GroupView(), position, value);
}

void THTMLFormReader::NextField(QStringView text, int& position, QString& value) const
{
    qsizetype p = std::clamp<qsizetype>(qsizetype(position) - 1, 0, text.size());
    if (!fFieldSep1.isEmpty() && text.mid(p).startsWith(fFieldSep1)) {
        p += fFieldSep1.size();
        position = int(p + 1);
    }
    qsizetype end = find(text, fFieldSep1, p);
    if (end < 0)
        end = text.size();
    value = text.mid(p, end - p).toString();
    if (!value.isEmpty())
        position = int(end + 1);
}

TDateTime THTMLFormReader::GetDate(const QString& ALabel)
{
    return AsDate(GetField(ALabel, 0));
}

int THTMLFormReader::GetInteger(const QString& ALabel)
{
    return AsInteger(GetField(ALabel, 0));
}

double THTMLFormReader::GetFloat(const QString& ALabel)
{
    return AsFloat(GetField(ALabel, 0));
}

double THTMLFormReader::AsFloat(const QString& text)
{
    return FloatOf(text);
}

int THTMLFormReader::AsInteger(const QString& text)
{
    return IntegerOf(text);
}

namespace {

// A page's amount in its plainest form: digits with the thousands points
// anywhere among them, then a comma and one to digitsAfter digits, 14
// digits at most in all. What it holds, as an integer and the number of
// digits after the comma; false for anything else (a sign, blanks, an
// exponent, more digits), which goes the general way.
bool plainAmount(QStringView text, qint64& digits, int& decimals, int digitsAfter)
{
    qint64 value = 0;
    int count = 0;
    int after = -1;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= u'0' && c <= u'9') {
            if (++count > 14)
                return false;
            value = value * 10 + (c - u'0');
            if (after >= 0)
                ++after;
        } else if (c == u'.') {
            if (after >= 0)
                return false;
        } else if (c == u',' && after < 0 && count > 0) {
            after = 0;
        } else {
            return false;
        }
    }
    if (count == 0 || after == 0 || after > digitsAfter)
        return false;
    digits = value;
    decimals = std::max(after, 0);
    return true;
}

} // namespace

// As the machine's number text is read (thousands separators left out,
// then the number), the separators left out into a buffer on the stack.
// A plain amount is an integer of 14 digits at most over a power of ten
// that a double holds exactly: their quotient is the double nearest to the
// text, as the general reading gives it.
double THTMLFormReader::FloatOf(QStringView text)
{
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    qint64 amount = 0;
    int decimals = 0;
    if (plainAmount(text, amount, decimals, 22))
        return double(amount) / kTens[decimals];
    const FormatSettings& fs = portalSettings();
    QVarLengthArray<QChar, 64> digits;
    for (const QChar c : text)
        if (fs.thousandSeparator.isNull() || c != fs.thousandSeparator)
            digits.append(c);
    return core::StrToFloatDef(QStringView(digits.constData(), digits.size()), 0.0, fs);
}

// A plain amount of four decimals or fewer, of 14 digits at most, is
// the shortest text of its double: the money it shows is its digits.
core::Currency THTMLFormReader::MoneyOf(QStringView text)
{
    static constexpr qint64 kScale[] = {10000, 1000, 100, 10, 1};
    // Most amounts a page leaves out are shown empty.
    if (text.isEmpty())
        return {};
    qint64 amount = 0;
    int decimals = 0;
    if (plainAmount(text, amount, decimals, core::Currency::Decimals))
        return core::Currency::fromRaw(amount * kScale[decimals]);
    return core::Currency::fromDouble(FloatOf(text));
}

int THTMLFormReader::IntegerOf(QStringView text)
{
    const double v = FloatOf(text);
    // A number beyond the Integer range is no integer.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return int(v);
}

TDateTime THTMLFormReader::AsDate(const QString& text)
{
    TDateTime v = core::NoDate;
    if (core::TryStrToDateTime(text, v, portalSettings()))
        return v;
    // Later layouts show the time with its UTC offset ("10:08:20-03:00"): the
    // date and time shown are what counts.
    const QString t = core::TrimRight(text);
    const qsizetype n = t.size();
    if (n >= 7 && (t[n - 6] == QLatin1Char('-') || t[n - 6] == QLatin1Char('+')) && core::IsAsciiDigit(t[n - 5])
        && core::IsAsciiDigit(t[n - 4]) && t[n - 3] == QLatin1Char(':') && core::IsAsciiDigit(t[n - 2]) && core::IsAsciiDigit(t[n - 1])
        && core::IsAsciiDigit(t[n - 7])) {
        const QStringView shown = QStringView(t).left(n - 6);
        if (shown.contains(portalSettings().timeSeparator) && core::TryStrToDateTime(shown, v, portalSettings()))
            return v;
    }
    return core::NoDate;
}

QString THTMLFormReader::DecodeEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    decodeEntitiesInto(
        text, [&out](QStringView plain) { out += plain; },
        [&out](char32_t code) {
            if (code > 0xFFFF) {
                out += QChar(QChar::highSurrogate(code));
                out += QChar(QChar::lowSurrogate(code));
            } else {
                out += QChar(char16_t(code));
            }
        });
    return out;
}

QString THTMLFormReader::TagToText(const QString& tagText) const
{
    if (!fKeepInputValues)
        return {};
    const QStringView tag(tagText);
    if (page_text::SameAscii(tag.left(5), QLatin1StringView("input"))) {
        const QString v = ReadAttribute(tagText, QStringLiteral("value"), 1);
        if (v.isEmpty())
            return QStringLiteral("ND");
        return fDecodeEntities ? DecodeEntities(v) : v;
    }
    if (page_text::SameAscii(tag.left(2), QLatin1StringView("br")))
        return fFieldSep1;
    return {};
}

QString THTMLFormReader::ReadAttribute(const QString& tagText, const QString& name, int start)
{
    const QString key = name + QStringLiteral("=\"");
    const qsizetype at = tagText.indexOf(key, std::max<qsizetype>(qsizetype(start) - 1, 0));
    if (at < 0)
        return {};
    const qsizetype from = at + key.size();
    const qsizetype end = tagText.indexOf(QLatin1Char('"'), from);
    if (end < 0)
        return {};
    return tagText.mid(from, end - from);
}

} // namespace lorvane::nfe
