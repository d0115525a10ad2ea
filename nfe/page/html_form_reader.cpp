#include "nfe/page/html_form_reader.h"

#include "core/util/exception.h"
#include "core/util/format_settings.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringMatcher>
#include <QTextStream>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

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
// Replaces each character reference (named, decimal or hexadecimal) of
// text by its character, a non-breaking space by a blank; an unknown name
// or an unfinished reference stays as it stands.
QString decodeEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // Plain text up to the next reference goes over in one piece.
        const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
        if (amp < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, amp - i);
        i = amp;
        // The longest name of the table has 8 letters; a numeric reference
        // holds at most 8 digits before its ";".
        const qsizetype semi = text.mid(i + 1, 12).indexOf(QLatin1Char(';'));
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
            out += text[i];
            ++i;
            continue;
        }
        if (code == 0xA0)
            out += QLatin1Char(' ');
        else
            out += QStringView(QChar::fromUcs4(code));
        i += semi + 2;
    }
    return out;
}


// A character that no other matches without regard to case.
bool hasNoCase(QChar c)
{
    return !c.isSurrogate() && !c.isLetter() && c.toCaseFolded() == c && c.toUpper() == c && c.toLower() == c;
}

// Where old next occurs in all from `from` on, as the library's matcher
// without regard to case finds it. A first character with no case matches
// only itself: the place is found by a search for it and compared there;
// the matcher, which folds every character it passes, is left for a first
// character with case.
class ReplacementFinder {
public:
    ReplacementFinder(const QString& old, Qt::CaseSensitivity cs)
        : fOld(old), fCs(cs), fMatcher(old, cs), fByFirst(hasNoCase(old.front()))
    {
    }

    qsizetype next(QStringView all, qsizetype from) const
    {
        if (!fByFirst)
            return fMatcher.indexIn(all, from);
        if (from + fOld.size() > all.size())
            return -1;
        // A plain search: the library's, called once per candidate, costs
        // more than it saves where candidates (as "<") are a few characters
        // apart.
        const QChar* const last = all.end() - (fOld.size() - 1);
        for (const QChar* at = std::find(all.begin() + from, last, fOld.front()); at != last;
             at = std::find(at + 1, last, fOld.front()))
            if (standsAt(at))
                return at - all.begin();
        return -1;
    }

private:
    // Whether old stands at `at`, compared as the library compares: one
    // character at a time, each folded on its own. A surrogate half is
    // folded with its pair, which is left to the library's comparison.
    bool standsAt(const QChar* at) const
    {
        for (qsizetype i = 0; i < fOld.size(); ++i) {
            const QChar c = at[i];
            const QChar wanted = fOld[i];
            if (c == wanted)
                continue;
            if (c.isSurrogate() || wanted.isSurrogate())
                return QStringView(at, fOld.size()).compare(fOld, fCs) == 0;
            if (fCs == Qt::CaseSensitive || THTMLFormReader::FoldedCase(c) != THTMLFormReader::FoldedCase(wanted))
                return false;
        }
        return true;
    }

    const QString& fOld;
    Qt::CaseSensitivity fCs;
    QStringMatcher fMatcher;
    bool fByFirst;
};

// Every occurrence of old in text, found left to right without regard to
// case (as QString::replace finds them), replaced by by. A text with no
// case at all is matched as it stands. A replacement no longer than what
// it replaces is written over the text itself in one pass (what is written
// never passes what is read), and a text where old does not occur is left
// shared as it came.
void replaceWithoutCase(QString& text, const QString& old, const QString& by)
{
    const Qt::CaseSensitivity cs =
        std::all_of(old.begin(), old.end(), hasNoCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (by.size() > old.size()) {
        text.replace(old, by, cs);
        return;
    }
    const ReplacementFinder finder(old, cs);
    qsizetype at = finder.next(text, 0);
    if (at < 0)
        return;
    const qsizetype n = text.size();
    QChar* d = text.data();
    const QStringView all(d, n);
    qsizetype written = at;
    qsizetype read = at;
    while (at >= 0) {
        // A replacement as long as what it replaces leaves the text between
        // in place.
        if (written != read)
            std::copy(d + read, d + at, d + written);
        written += at - read;
        std::copy(by.begin(), by.end(), d + written);
        written += by.size();
        read = at + old.size();
        at = finder.next(all, read);
    }
    if (written != read)
        std::copy(d + read, d + n, d + written);
    text.truncate(written + n - read);
}

// The flattened text upper-cased, written over buffer (whatever it held:
// the page's copy, which the flattening no longer needs), so that the two
// texts the reader keeps take no third page-sized block of memory. ASCII
// letters are upper-cased by their code; each run of other characters by
// the library, as the whole text would be (a character's upper case does
// not depend on its neighbours). A few letters grow when upper-cased ("ß"
// gives "SS"); letter by letter then keeps both texts aligned, position for
// position.
QString upperCased(const QString& flat, QString&& buffer)
{
    const qsizetype n = flat.size();
    const QChar* const f = flat.constData();
    buffer.resize(n);
    QChar* const u = buffer.data();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = f[i].unicode();
        if (c < 0x80) {
            u[i] = c >= u'a' && c <= u'z' ? QChar(c - (u'a' - u'A')) : QChar(c);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && f[end].unicode() >= 0x80)
            ++end;
        const QString run = QStringView(f + i, end - i).toString().toUpper();
        if (run.size() != end - i) {
            QString upper = flat;
            for (QChar& letter : upper)
                letter = letter.toUpper();
            return upper;
        }
        std::copy(run.begin(), run.end(), u + i);
        i = end;
    }
    return std::move(buffer);
}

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

THTMLFormReader::~THTMLFormReader() = default;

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
    QString page = value;
    fFlat = flattened(page);
    fHTML = upperCased(fFlat, std::move(page));
    SetGroup(fHTML);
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
    if (fDecodeEntities && std::find(text.begin(), text.end(), QChar(u'&')) != text.end())
        out += decodeEntities(text);
    else
        out += text;
}

QString THTMLFormReader::Flatten(const QString& text) const
{
    QString page = text;
    return flattened(page);
}

QString THTMLFormReader::flattened(QString& page) const
{
    // The replacements, in the order they were added, each over the whole
    // text before the next, without regard to case.
    for (const auto& r : fReplacements)
        if (!r->fOldStr.isEmpty())
            replaceWithoutCase(page, r->fOldStr, r->fNewStr);

    // Tags, left to right. Taking every tag out and searching again from the
    // start gives the same result as long as no tag turns into text holding
    // a "<": everything before the tag just handled is then free of "<", so
    // the next first "<" is the next one in the rest. A "<" inside a tag's
    // own text (an input value "a<b", or a separator holding one) is kept as
    // it stands, where starting over would take it for the opening of a
    // further tag.
    const QChar* const end = page.constEnd();
    QString out;
    out.reserve(page.size());
    const QChar* pos = page.constBegin();
    for (;;) {
        const QChar* const lt = std::find(pos, end, QChar(u'<'));
        const QChar* const gt = std::find(lt, end, QChar(u'>'));
        if (gt == end)
            break;
        appendText(out, QStringView(pos, lt));
        // Each tag's text, trimmed, read where it stands in the page.
        const QStringView tag = core::TrimmedView(QStringView(lt + 1, gt));
        out += TagToText(QString::fromRawData(tag.data(), tag.size()));
        pos = gt + 1;
    }
    // An unfinished tag and what follows it stay as they stand.
    const QChar* const open = std::find(pos, end, QChar(u'<'));
    appendText(out, QStringView(pos, open));
    out += QStringView(open, end);

    if (!fLineBreak.isEmpty())
        out.replace(fLineBreak, fFieldSep1);
    if (!fFieldSep1.isEmpty())
        removeBlanksAroundSeparators(out);
    if (fClearDoubleLineBreak && !fFieldSep1.isEmpty())
        out = doubledSeparatorsCollapsed(out);
    collapseBlankRuns(out);
    return out;
}

// Blanks before and after each separator go, in one pass over the text
// that writes it anew over itself (what is written never passes what is
// read): the text written so far is exactly what the removal one blank at a
// time would have left before the separator, so dropping its trailing blanks
// is the removal of the blanks before it; a blank left as the very last
// character stays.
void THTMLFormReader::removeBlanksAroundSeparators(QString& text) const
{
    const qsizetype n = text.size();
    const qsizetype k = fFieldSep1.size();
    QChar* d = text.data();
    // [from, to) to at, at or before from.
    const auto moveDown = [d](qsizetype from, qsizetype to, qsizetype at) {
        if (at != from)
            std::copy(d + from, d + to, d + at);
    };
    qsizetype written = 0;
    qsizetype q = 0;
    for (;;) {
        const qsizetype i = std::search(d + q, d + n, fFieldSep1.begin(), fFieldSep1.end()) - d;
        if (i == n)
            break;
        moveDown(q, i, written);
        written += i - q;
        while (written > 0 && d[written - 1] == QLatin1Char(' '))
            --written;
        moveDown(i, i + k, written);
        written += k;
        q = i + k;
        while (q < n - 1 && d[q] == QLatin1Char(' '))
            ++q;
    }
    moveDown(q, n, written);
    text.truncate(written + n - q);
}

// Doubled separators, collapsed until none is left. Checked after every
// character, the output never holds a doubled separator before its end, so
// collapsing the one at its end leaves none behind either.
QString THTMLFormReader::doubledSeparatorsCollapsed(QStringView text) const
{
    const qsizetype len1 = fFieldSep1.size();
    const QChar last = fFieldSep1.back();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        out += c;
        if (c == last && out.endsWith(fFieldSep2))
            out.chop(len1);
    }
    return out;
}

// Runs of blanks become one blank, written over the text itself.
void THTMLFormReader::collapseBlankRuns(QString& text)
{
    const auto blanks = [](QChar a, QChar b) { return a == QLatin1Char(' ') && b == QLatin1Char(' '); };
    QChar* const begin = text.begin();
    text.truncate(std::unique(begin, text.end(), blanks) - begin);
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

// As the machine's number text is read: the thousands separators left out,
// then the number. A text of digits (with its sign and decimal comma) that
// still reads as no number holds more than a double can: that is told apart
// from a text that holds no number at all.
double THTMLFormReader::FloatOf(QStringView text, bool* tooLarge)
{
    const FormatSettings& fs = portalSettings();
    // On the stack: every amount of a page passes here.
    QVarLengthArray<QChar, 64> kept;
    for (const QChar c : text)
        if (fs.thousandSeparator.isNull() || c != fs.thousandSeparator)
            kept.append(c);
    const QStringView digits(kept.data(), kept.size());
    double value = 0;
    if (core::TryStrToFloat(digits, value, fs))
        return value;
    if (tooLarge) {
        const QStringView number = core::TrimmedView(digits);
        const qsizetype signs = number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+')) ? 1 : 0;
        const QStringView unsignedNumber = number.mid(signs);
        *tooLarge = std::any_of(unsignedNumber.begin(), unsignedNumber.end(), core::IsAsciiDigit)
            && unsignedNumber.count(fs.decimalSeparator) <= 1
            && std::all_of(unsignedNumber.begin(), unsignedNumber.end(),
                           [&fs](QChar c) { return core::IsAsciiDigit(c) || c == fs.decimalSeparator; });
    }
    return 0;
}

core::Currency THTMLFormReader::MoneyOf(QStringView text, bool* tooLarge)
{
    bool overflow = false;
    const double value = FloatOf(text, &overflow);
    if (!overflow) {
        try {
            return core::Currency::fromDouble(value);
        } catch (const core::EOverflow&) {
            overflow = true;
        }
    }
    if (tooLarge)
        *tooLarge = true;
    else
        throw core::EOverflow(QStringLiteral("Floating point overflow"));
    return {};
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

qsizetype THTMLFormReader::IndexOfJoined(QStringView text, std::initializer_list<QStringView> pieces, qsizetype from)
{
    QVarLengthArray<QChar, 256> joined;
    for (const QStringView piece : pieces)
        joined.append(piece.data(), piece.size());
    return text.indexOf(QStringView(joined.data(), joined.size()), from);
}

QString THTMLFormReader::DecodeEntities(QStringView text)
{
    return decodeEntities(text);
}

QString THTMLFormReader::TagToText(const QString& tagText) const
{
    if (!fKeepInputValues)
        return {};
    const QStringView tag(tagText);
    if (StartsWithName(tag, QLatin1StringView("input"))) {
        const QString v = ReadAttribute(tagText, QStringLiteral("value"), 1);
        if (v.isEmpty())
            return QStringLiteral("ND");
        return fDecodeEntities ? DecodeEntities(v) : v;
    }
    if (StartsWithName(tag, QLatin1StringView("br")))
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
