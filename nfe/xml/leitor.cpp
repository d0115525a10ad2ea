#include "nfe/xml/leitor.h"
#include "nfe/xml/number_format.h"
#include "core/util/integer_text.h"

#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/string_list.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "core/util/win1252.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <array>
#include <string_view>
#include <atomic>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace lorvane::nfe {

using core::Variant;

namespace {

constexpr int kLevels = 11;

// Upper case that keeps every position: one UTF-16 unit for one, so that
// positions found in the upper-cased text cut the unchanged text at the same
// places.
QString upperSameLength(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= u'a' && u <= u'z')
                c = QChar(char16_t(u - (u'a' - u'A')));
        } else {
            c = c.toUpper();
        }
    }
    return out;
}

[[noreturn]] void listIndexError(int index)
{
    throw core::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Characters from..from+count-1 (1-based); a start below 1 counts from 1 and
// a stretch past the end is cut short, so callers need no range checks.
QString copy(const QString& s, int from, int count)
{
    if (from < 1)
        from = 1;
    if (count <= 0 || from > s.size())
        return QString();
    return s.mid(from - 1, count);
}


// A date or time part; one that is no number raises the conversion error.
int partOf(const QString& content, int from, int count)
{
    const QString part = copy(content, from, count);
    int value = 0;
    if (!core::TryReadDecimalInteger<int>(part, value))
        throw core::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(part));
    return value;
}

int partOrZero(const QString& content, int from, int count)
{
    int value = 0;
    if (!core::TryReadDecimalInteger<int>(copy(content, from, count), value))
        return 0;
    return value;
}

core::TDateTime encodeDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        throw core::EConvertError(QStringLiteral("Invalid argument to date encode"));
    return core::EncodeDate(year, month, day);
}

core::TDateTime encodeTime(int hour, int minute, int second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw core::EConvertError(QStringLiteral("Invalid argument to time encode"));
    return core::EncodeTime(hour, minute, second);
}

core::TDateTime joinDateTime(core::TDateTime date, core::TDateTime time)
{
    return date >= 0 ? date + time : date - time;
}

// Reads a number with "." or "," as decimal separator; with several
// separators only the last one counts. False when it is no number.
bool readLooseNumber(const QString& content, double& value)
{
    QString s = core::Trim(content);
    s.replace(u',', u'.');
    const qsizetype last = s.lastIndexOf(u'.');
    if (last >= 0) {
        QString head = s.left(last);
        head.remove(u'.');
        s = head + s.mid(last);
    }
    if (s.startsWith(u'+'))
        s.remove(0, 1);
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        // Letters other than an exponent mark would let "inf" or "nan" in.
        if (!(core::IsAsciiDigit(c) || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return false;
    }
    const std::string bytes = s.toStdString();
    double d = 0;
    const auto res = std::from_chars(bytes.data(), bytes.data() + bytes.size(), d, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != bytes.data() + bytes.size() || !std::isfinite(d))
        return false;
    value = d;
    return true;
}

// readLooseNumber for a text short enough to be normalised on the stack:
// the same characters, the same rules, no heap.
constexpr qsizetype kShortNumber = 62;

bool readShortNumber(QStringView s, double& value)
{
    qsizetype lastSeparator = -1;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] == u'.' || s[i] == u',')
            lastSeparator = i;
    char buffer[kShortNumber + 2];
    int k = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == u'.' || c == u',') {
            if (i == lastSeparator)
                buffer[k++] = '.';
            continue;
        }
        if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return false;
        buffer[k++] = char(c);
    }
    const char* first = buffer;
    if (k > 0 && buffer[0] == '+')
        ++first;
    const char* last = buffer + k;
    if (first == last)
        return false;
    double d = 0;
    const auto res = std::from_chars(first, last, d, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(d))
        return false;
    value = d;
    return true;
}


double readImpliedDecimals(const QString& content, int decimals)
{
    QString s = core::Trim(content);
    if (s.isEmpty())
        return 0;
    bool negative = false;
    if (s.startsWith(u'-')) {
        negative = true;
        s.remove(0, 1);
    }
    if (s.size() <= decimals)
        s = s.rightJustified(decimals + 1, QLatin1Char('0'));
    double value = 0;
    if (!readLooseNumber(s.left(s.size() - decimals) + u'.' + s.right(decimals), value))
        return 0;
    return negative ? -value : value;
}

QString encodingDeclared(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(256);
    qsizetype start = 0;
    while (start < head.size() && (head[start] == ' ' || head[start] == '\t' || head[start] == '\r' ||
                                   head[start] == '\n'))
        ++start;
    if (!head.mid(start).startsWith("<?xml"))
        return QString();
    const qsizetype end = head.indexOf("?>", start);
    if (end < 0)
        return QString();
    const QByteArray decl = head.mid(start, end - start);
    const qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return QString();
    qsizetype i = at + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '='))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return QString();
    const char quote = decl[i];
    const qsizetype close = decl.indexOf(quote, i + 1);
    if (close < 0)
        return QString();
    return QString::fromLatin1(decl.mid(i + 1, close - i - 1)).trimmed().toLower();
}

} // namespace

QString DecodeXmlBytes(const QByteArray& bytes)
{
    if (std::optional<QString> marked = core::DecodeByteOrderMarked(bytes))
        return *marked;
    const QString declared = encodingDeclared(bytes);
    static const QStringList ansi = {QStringLiteral("iso-8859-1"), QStringLiteral("iso8859-1"),
                                     QStringLiteral("latin1"),     QStringLiteral("latin-1"),
                                     QStringLiteral("windows-1252"), QStringLiteral("cp1252"),
                                     QStringLiteral("us-ascii"),   QStringLiteral("ascii")};
    if (ansi.contains(declared))
        return core::FromWin1252(bytes);
    if (!declared.isEmpty() && !declared.startsWith(QLatin1String("utf"))) {
        QStringDecoder decoder(declared.toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    // A declaration read as ASCII rules out UTF-16 and UTF-32 without a mark.
    return QString::fromUtf8(bytes);
}

QString ReadXmlFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw core::EReadError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return DecodeXmlBytes(bytes);
}

namespace {

// The decoding of DecodeXmlEntities, written straight into the result: a
// reference is never shorter than what it stands for, so the text's size
// is room enough.
QString decodeEntities(QStringView text)
{
    static constexpr QStringView cdataOpen = u"<![CDATA[";
    // A field's text is short: searched here, not by a library call each.
    const QChar* const chars = text.data();
    const qsizetype n = text.size();
    if (std::find(chars, chars + n, u'<') != chars + n && text.contains(cdataOpen)) {
        QString s = text.toString();
        s.remove(s.indexOf(cdataOpen), cdataOpen.size());
        const qsizetype close = s.indexOf(QLatin1String("]]>"));
        if (close >= 0)
            s.remove(close, 3);
        return core::Trim(s);
    }

    QString out(n, Qt::Uninitialized);
    QChar* const begin = out.data();
    QChar* o = begin;
    qsizetype i = 0;
    while (i < n) {
        // Plain runs are copied whole.
        const qsizetype amp = std::find(chars + i, chars + n, u'&') - chars;
        std::copy(chars + i, chars + amp, o);
        o += amp - i;
        i = amp;
        if (i >= n)
            break;
        const QChar c = text[i];
        // Scan only the characters an entity can hold, so a lone "&" costs
        // nothing however long the text after it.
        qsizetype j = i + 1;
        if (j < n && text[j] == u'#') {
            ++j;
            const bool hex = j < n && (text[j] == u'x' || text[j] == u'X');
            if (hex)
                ++j;
            const qsizetype digitsStart = j;
            char32_t cp = 0;
            bool overflow = false;
            const int base = hex ? 16 : 10;
            while (j < n && core::DigitValue(text[j], base) >= 0) {
                const int d = core::DigitValue(text[j], base);
                if (!overflow) {
                    cp = cp * base + char32_t(d);
                    if (cp > 0x10FFFF)
                        overflow = true;
                }
                ++j;
            }
            const bool valid = j > digitsStart && j < n && text[j] == u';' && !overflow && cp != 0 &&
                               !(cp >= 0xD800 && cp <= 0xDFFF);
            if (valid) {
                if (QChar::requiresSurrogates(cp)) {
                    *o++ = QChar(QChar::highSurrogate(cp));
                    *o++ = QChar(QChar::lowSurrogate(cp));
                } else {
                    *o++ = QChar(char16_t(cp));
                }
                i = j + 1;
                continue;
            }
            *o++ = c;
            ++i;
            continue;
        }
        while (j < n && j - i <= 5 && text[j].isLetter() && text[j].unicode() < 128)
            ++j;
        if (j < n && text[j] == u';') {
            const QStringView name = text.mid(i + 1, j - i - 1);
            auto is = [&name](std::u16string_view entity) {
                return name.size() == qsizetype(entity.size()) && std::equal(entity.begin(), entity.end(), name.utf16());
            };
            QChar decoded;
            if (is(u"lt"))
                decoded = u'<';
            else if (is(u"gt"))
                decoded = u'>';
            else if (is(u"amp"))
                decoded = u'&';
            else if (is(u"quot"))
                decoded = u'"';
            else if (is(u"apos"))
                decoded = u'\'';
            if (!decoded.isNull()) {
                *o++ = decoded;
                i = j + 1;
                continue;
            }
        }
        *o++ = c;
        ++i;
    }
    // Trimmed in place: the result is a fresh text either way.
    QChar* from = begin;
    while (from < o && from->unicode() <= 0x20)
        ++from;
    while (o > from && (o - 1)->unicode() <= 0x20)
        --o;
    if (from == begin) {
        out.truncate(o - begin);
        return out;
    }
    return QString(from, o - from);
}

} // namespace

bool PlainFieldText(QStringView content)
{
    // Entities and CDATA both start with characters a plain text lacks.
    for (QChar c : content)
        if (c == u'&' || c == u'<')
            return false;
    return true;
}

QString FieldText(QStringView content)
{
    if (PlainFieldText(content))
        return core::Trim(content);
    return decodeEntities(content);
}

int32_t FieldInteger(QStringView content)
{
    const int64_t value = FieldInteger64(content);
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max() ? int32_t(value)
                                                                                                        : 0;
}

int64_t FieldInteger64(QStringView content)
{
    // The sign stays; every other character that is no digit goes.
    const bool negative = !content.isEmpty() && content[0] == u'-';
    uint64_t value = 0;
    bool any = false;
    for (QChar c : content) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            continue;
        any = true;
        // The magnitude of the smallest value is one past the largest.
        const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
        if (value > (limit - (u - u'0')) / 10)
            return 0;
        value = value * 10 + (u - u'0');
    }
    if (!any)
        return 0;
    return negative ? int64_t(0 - value) : int64_t(value);
}

namespace {

// A plain decimal ("-" at most in front, digits, one separator between
// digits, at most 15 digits): its digits as an integer and its power of
// ten are both exact doubles, so their quotient is the correctly rounded
// number a full parse gives. False leaves it to the full parse.
bool readPlainDecimal(QStringView s, double& value)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = s.size();
    qsizetype i = n > 0 && s[0] == u'-' ? 1 : 0;
    const bool negative = i == 1;
    if (i >= n || n - i > 16)
        return false;
    int64_t mantissa = 0;
    qsizetype separator = -1;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            mantissa = mantissa * 10 + (c - u'0');
        } else if ((c == u'.' || c == u',') && separator < 0) {
            separator = i;
        } else {
            return false;
        }
    }
    const qsizetype digitsFrom = negative ? 1 : 0;
    if (separator >= 0 && (separator == digitsFrom || separator == n - 1))
        return false;
    const qsizetype digits = n - digitsFrom - (separator >= 0 ? 1 : 0);
    if (digits > 15)
        return false;
    const double magnitude = double(mantissa) / kPowers[separator >= 0 ? n - 1 - separator : 0];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

double FieldDecimal(QStringView content)
{
    const QStringView s = core::TrimmedView(content);
    double value = 0;
    if (readPlainDecimal(s, value))
        return value;
    if (s.size() <= kShortNumber) {
        if (!readShortNumber(s, value))
            return 0;
        return value;
    }
    if (!readLooseNumber(s.toString(), value))
        return 0;
    return value;
}

core::Currency FieldCurrency(QStringView content)
{
    // A plain decimal of at most 15 digits prints back from its double as
    // written, so it is taken to four places straight from the text.
    const QStringView s = core::TrimmedView(content);
    const qsizetype first = !s.isEmpty() && s[0] == u'-' ? 1 : 0;
    int digits = 0;
    int decimals = 0;
    int64_t mantissa = 0;
    bool separator = false;
    bool plain = first < s.size();
    for (qsizetype i = first; plain && i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            ++digits;
            decimals += separator;
            if (digits <= 15)
                mantissa = mantissa * 10 + (c - u'0');
        } else if (c == u'.' && !separator && i > first && i + 1 < s.size()) {
            separator = true;
        } else {
            plain = false;
        }
    }
    // Up to four places and fourteen whole digits the fixed-point value is
    // the digits themselves: exact, nothing to round, far from overflow.
    if (plain && digits <= 15 && decimals <= 4 && digits - decimals <= 14) {
        static constexpr int64_t kScale[5] = {10000, 1000, 100, 10, 1};
        const int64_t raw = mantissa * kScale[decimals];
        return raw == 0 ? core::Currency() : core::Currency::fromRaw(first ? -raw : raw);
    }
    if (plain && digits <= 15) {
        if (const std::optional<core::Currency> value = core::Currency::fromText(s))
            return value->raw() == 0 ? core::Currency() : *value;
    }
    const double value = FieldDecimal(content);
    return value == 0 ? core::Currency() : core::Currency::fromDouble(value);
}

namespace {

// A plain decimal as the parser's bytes hold it: "-" at most in front,
// at most fifteen digits, one separator between digits ("." and, when
// commaToo, ","), characters up to U+0020 around it.
struct PlainNumber {
    bool negative = false;
    int64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
};

// Inlined: the caller's separator choice then costs nothing per character.
[[gnu::always_inline]] inline bool readPlainNumber(const char* bytes, bool commaToo, PlainNumber& n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    while (*s && *s <= 0x20)
        ++s;
    n.negative = *s == '-';
    if (n.negative)
        ++s;
    const unsigned char* const digitsFrom = s;
    bool separator = false;
    for (;; ++s) {
        const unsigned c = *s;
        if (c - '0' <= 9u) {
            if (++n.digits > 15)
                return false;
            n.decimals += separator;
            n.mantissa = n.mantissa * 10 + int64_t(c - '0');
        } else if ((c == '.' || (commaToo && c == ',')) && !separator && s > digitsFrom &&
                   s[1] - unsigned('0') <= 9u) {
            separator = true;
        } else {
            break;
        }
    }
    while (*s && *s <= 0x20)
        ++s;
    return *s == 0 && n.digits > 0;
}

} // namespace

bool PlainCurrency(const char* bytes, core::Currency& value)
{
    PlainNumber n;
    if (!readPlainNumber(bytes, false, n) || n.decimals > 4 || n.digits - n.decimals > 14)
        return false;
    static constexpr int64_t kScale[5] = {10000, 1000, 100, 10, 1};
    const int64_t raw = n.mantissa * kScale[n.decimals];
    value = raw == 0 ? core::Currency() : core::Currency::fromRaw(n.negative ? -raw : raw);
    return true;
}

bool PlainDecimal(const char* bytes, double& value)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    PlainNumber n;
    if (!readPlainNumber(bytes, true, n))
        return false;
    // The digits and the power of ten are exact doubles: their quotient is
    // the correctly rounded number.
    const double magnitude = double(n.mantissa) / kPowers[n.decimals];
    value = n.negative ? -magnitude : magnitude;
    return true;
}

Variant FieldValue(TnfeTipoCampo Tipo, const QString& TAG, const QString& content, bool floatIsIntString)
{
    switch (Tipo) {
    case tcStr:
        // The parser has decoded references and CDATA already.
        return Variant(core::Trim(content));
    case tcEsp:
        return Variant(content);
    case tcInt:
        return Variant(FieldInteger(content));
    case tcInt64:
        return Variant(FieldInteger64(content));
    case tcDat:
        if (content.isEmpty())
            return Variant::fromDateTime(0);
        return Variant::fromDateTime(encodeDate(partOf(content, 1, 4), partOf(content, 6, 2), partOf(content, 9, 2)));
    case tcDatHor: {
        if (content.isEmpty())
            return Variant(0.0);
        core::TDateTime date;
        core::TDateTime time;
        if (content.contains(u'/')) {
            date = encodeDate(partOf(content, 7, 4), partOf(content, 4, 2), partOf(content, 1, 2));
            if (content.size() >= 11 && (content[10] == u'T' || content[10] == u' '))
                time = encodeTime(partOf(content, 12, 2), partOf(content, 15, 2), partOrZero(content, 18, 2));
            else
                time = encodeTime(partOf(content, 11, 2), partOf(content, 14, 2), partOrZero(content, 17, 2));
        } else {
            date = encodeDate(partOf(content, 1, 4), partOf(content, 6, 2), partOf(content, 9, 2));
            time = encodeTime(partOf(content, 12, 2), partOf(content, 15, 2), partOrZero(content, 18, 2));
        }
        return Variant(joinDateTime(date, time));
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe7:
    case tcDe8:
    case tcDe10: {
        if (floatIsIntString)
            return Variant(readImpliedDecimals(content, DecimalPlacesOf(Tipo)));
        return Variant(FieldDecimal(content));
    }
    case tcHor:
        if (content.isEmpty())
            return Variant::fromDateTime(0);
        return Variant::fromDateTime(encodeTime(partOf(content, 1, 2), partOf(content, 4, 2), partOf(content, 7, 2)));
    case tcDatCFe:
        if (content.isEmpty())
            return Variant::fromDateTime(0);
        return Variant::fromDateTime(encodeDate(partOf(content, 1, 4), partOf(content, 5, 2), partOf(content, 7, 2)));
    case tcHorCFe:
        if (content.isEmpty())
            return Variant::fromDateTime(0);
        return Variant::fromDateTime(encodeTime(partOf(content, 1, 2), partOf(content, 3, 2), partOf(content, 5, 2)));
    case tcDatVcto:
        if (content.isEmpty())
            return Variant::fromDateTime(0);
        return Variant::fromDateTime(encodeDate(partOf(content, 7, 4), partOf(content, 4, 2), partOf(content, 1, 2)));
    case tcDatHorCFe:
        if (content.isEmpty())
            return Variant::fromDateTime(0);
        return Variant::fromDateTime(
            joinDateTime(encodeDate(partOf(content, 1, 4), partOf(content, 5, 2), partOf(content, 7, 2)),
                         encodeTime(partOf(content, 9, 2), partOf(content, 11, 2), partOf(content, 13, 2))));
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
    default:
        throw core::Exception(QStringLiteral("Tag <") + upperSameLength(core::Trim(TAG)) + QStringLiteral("> com conteúdo inválido. ") + content);
    }
}


// ---------------------------------------------------------------------------

namespace {

constexpr unsigned char foldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The local name of a qualified one: what follows the last colon.
std::pair<const char*, size_t> localName(const char* name)
{
    const char* local = name;
    const char* p = name;
    for (; *p; ++p)
        if (*p == ':')
            local = p + 1;
    return {local, size_t(p - local)};
}

size_t hashName(const char* s, size_t size)
{
    size_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ foldAscii(static_cast<unsigned char>(s[i]))) * 1099511628211ull;
    return h;
}

bool sameName(const char* a, size_t aSize, const char* b, size_t bSize)
{
    if (aSize != bSize)
        return false;
    for (size_t i = 0; i < aSize; ++i)
        if (foldAscii(static_cast<unsigned char>(a[i])) != foldAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
// The names remembered as having followed a name.
constexpr int kFollowers = 4;

// Puts k first, the names before place `at` one place on (the one at `at`
// is dropped); by hand, as a library move would be a call for three ints.
void moveToFront(int* names, int at, int k)
{
    static_assert(kFollowers == 4);
    switch (at) {
    case 3:
        names[3] = names[2];
        [[fallthrough]];
    case 2:
        names[2] = names[1];
        [[fallthrough]];
    case 1:
        names[1] = names[0];
        [[fallthrough]];
    default:
        names[0] = k;
    }
}

uint64_t load8(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The high bit of each zero byte, exact up to the first one (the bytes the
// scan stops at); the bytes are in memory order, the first the lowest.
uint64_t zeroBytes(uint64_t word) { return (word - kOnes) & ~word & (kOnes * 0x80); }

// The same bytes; a name is a few characters, too short for a library
// call, and most are eight or fewer: one comparison of words. Both names
// lie in the parsed buffer, which has room past its end.
bool sameBytes(const char* a, const char* b, size_t size)
{
    static_assert(std::endian::native == std::endian::little);
    if (size <= 8) {
        const uint64_t mask = size == 8 ? ~uint64_t(0) : (uint64_t(1) << (size * 8)) - 1;
        return ((load8(a) ^ load8(b)) & mask) == 0;
    }
    for (size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

std::atomic<int> nextNameId{0};

// A node handle is the library's pointer to the node and nothing else;
// taken apart and put together here without a call each time.
static_assert(sizeof(pugi::xml_node) == sizeof(const void*) && std::is_trivially_copyable_v<pugi::xml_node>);

pugi::xml_node nodeOf(const void* p) { return std::bit_cast<pugi::xml_node>(p); }
const void* pointerOf(pugi::xml_node n) { return std::bit_cast<const void*>(n); }
bool isNull(pugi::xml_node n) { return pointerOf(n) == nullptr; }

bool isText(pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

// The walk over a document and the reading of its fields ask for a node's
// name, value, first child and next sibling some fifty thousand times in a
// large document, and the library's calls are never inlined. Its node keeps
// them as its second, third, fifth and seventh pointer; where that holds
// (compared with the calls on a small document before the first tree),
// they are read in place, and asked for where it does not.
bool directNodes = false;
bool layoutHolds = false;
constexpr size_t kNameAt = 1, kValueAt = 2, kFirstChildAt = 4, kNextSiblingAt = 6;

const void* pointerIn(const void* node, size_t at)
{
    const void* p;
    std::memcpy(&p, static_cast<const char*>(node) + at * sizeof(void*), sizeof p);
    return p;
}
// Of a node that is not null. A name or value the node lacks is "".
const char* nodeName(pugi::xml_node n)
{
    if (!directNodes)
        return n.name();
    const char* s = static_cast<const char*>(pointerIn(pointerOf(n), kNameAt));
    return s ? s : "";
}
const char* nodeValue(pugi::xml_node n)
{
    if (!directNodes)
        return n.value();
    const char* s = static_cast<const char*>(pointerIn(pointerOf(n), kValueAt));
    return s ? s : "";
}
pugi::xml_node firstChild(pugi::xml_node n)
{
    return directNodes ? nodeOf(pointerIn(pointerOf(n), kFirstChildAt)) : n.first_child();
}
pugi::xml_node nextSibling(pugi::xml_node n)
{
    return directNodes ? nodeOf(pointerIn(pointerOf(n), kNextSiblingAt)) : n.next_sibling();
}

// Every node of a document that has each kind of node the reader meets,
// read in place and through the calls: the same answers, or the calls.
bool nodeLayoutHolds()
{
#if defined(PUGIXML_COMPACT) || defined(PUGIXML_WCHAR_MODE)
    return false;
#else
    pugi::xml_document doc;
    const char text[] = "<?xml version=\"1.0\"?><a x=\"1\"><b>t</b>u<c/><d y=\"2\"><e>v</e><![CDATA[w]]></d>"
                        "<f><!-- g --></f>h</a>";
    if (!doc.load_string(text, pugi::parse_default | pugi::parse_embed_pcdata))
        return false;
    const auto same = [](const char* inPlace, const char* called) {
        return inPlace ? inPlace == called : *called == 0;
    };
    std::vector<pugi::xml_node> pending{doc.first_child()};
    size_t seen = 0;
    while (!pending.empty()) {
        const pugi::xml_node n = pending.back();
        pending.pop_back();
        if (isNull(n))
            continue;
        ++seen;
        const void* p = pointerOf(n);
        if (!same(static_cast<const char*>(pointerIn(p, kNameAt)), n.name()) ||
            !same(static_cast<const char*>(pointerIn(p, kValueAt)), n.value()) ||
            pointerIn(p, kFirstChildAt) != pointerOf(n.first_child()) ||
            pointerIn(p, kNextSiblingAt) != pointerOf(n.next_sibling()))
            return false;
        pending.push_back(n.next_sibling());
        pending.push_back(n.first_child());
    }
    return seen >= 8;
#endif
}


// The parser's memory pages, kept when a tree is done with them and given
// to the next one: a document read after another then costs no fresh
// memory from the system, whose first touch of each page is dear.
struct PageCache {
    static constexpr size_t kHeader = 16;
    static constexpr size_t kKeep = size_t(32) << 20;
    std::mutex lock;
    std::vector<std::pair<size_t, void*>> spare;
    size_t kept = 0;

    static PageCache& instance()
    {
        static PageCache* cache = new PageCache; // lives as long as the parser's pages
        return *cache;
    }
    static void* allocate(size_t size)
    {
        PageCache& c = instance();
        {
            const std::lock_guard<std::mutex> guard(c.lock);
            for (size_t i = c.spare.size(); i-- > 0;)
                if (c.spare[i].first == size) {
                    void* block = c.spare[i].second;
                    c.spare[i] = c.spare.back();
                    c.spare.pop_back();
                    c.kept -= size;
                    return static_cast<char*>(block) + kHeader;
                }
        }
        void* block = std::malloc(size + kHeader);
        if (!block)
            return nullptr;
        *static_cast<size_t*>(block) = size;
        return static_cast<char*>(block) + kHeader;
    }
    static void deallocate(void* p)
    {
        if (!p)
            return;
        void* block = static_cast<char*>(p) - kHeader;
        const size_t size = *static_cast<size_t*>(block);
        PageCache& c = instance();
        {
            const std::lock_guard<std::mutex> guard(c.lock);
            if (c.kept + size <= kKeep && c.spare.size() < 4096) {
                c.spare.emplace_back(size, block);
                c.kept += size;
                return;
            }
        }
        std::free(block);
    }
};

void usePageCache()
{
    static std::once_flag once;
    std::call_once(once, [] {
        pugi::set_memory_management_functions(PageCache::allocate, PageCache::deallocate);
        layoutHolds = nodeLayoutHolds();
        directNodes = layoutHolds;
    });
}

} // namespace

XmlName::XmlName(QStringView name) : fText(core::TrimmedView(name)), fId(nextNameId.fetch_add(1))
{
    fKey = fText.toUtf8();
    fHash = hashName(fKey.constData(), size_t(fKey.size()));
}

namespace {
// The large buffers of the last tree, kept for the next one on the same
// thread for the same reason.
thread_local XmlTree::Buffers spareBuffers;
}

bool XmlTree::ReadsNodesInPlace()
{
    usePageCache();
    return directNodes;
}

void XmlTree::SetReadsNodesInPlace(bool on)
{
    usePageCache();
    directNodes = on && layoutHolds;
}

XmlTree::XmlTree(const QString& text, bool fragment)
{
    usePageCache();
    fDoc = std::make_unique<pugi::xml_document>();
    std::swap(fBuffers, spareBuffers);
    QStringView view(text);
    if (!view.isEmpty() && view.front() == QChar(0xFEFF))
        view = view.mid(1);
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    std::string& utf8 = fBuffers.utf8;
    // The buffer keeps the size it once had: shrunk to the text and grown
    // again for the next, it would clear megabytes each time.
    // Eight bytes more than the text can need: names are read a word at a
    // time and may end just before the buffer does.
    const size_t room = size_t(toUtf8.requiredSpace(view.size())) + 8;
    if (utf8.size() < room)
        utf8.resize(room);
    const size_t used = size_t(toUtf8.appendToBuffer(utf8.data(), view) - utf8.data());
    // The text is Unicode already: any encoding the declaration names was
    // applied when the bytes were decoded.
    // An element's first run of text is kept as its value rather than as a
    // node of its own: most elements are fields holding one run, and half
    // the nodes are then never made nor walked.
    const unsigned flags =
        pugi::parse_default | pugi::parse_embed_pcdata | (fragment ? pugi::parse_fragment : 0u);
    const pugi::xml_parse_result parsed = fDoc->load_buffer_inplace(utf8.data(), used, flags, pugi::encoding_utf8);

    // An empty text is a document without elements, not a fault: what
    // it lacks is for the caller to say.
    if (!parsed && parsed.status != pugi::status_no_document_element) {
        const qsizetype at = QString::fromUtf8(utf8.data(), qsizetype(parsed.offset)).size() + 1;
        throw core::Exception(QStringLiteral("XML mal formado: %1 (caractere %2)")
                                  .arg(QString::fromLatin1(parsed.description()))
                                  .arg(at));
    }

    fSlots.assign(256, NameSlot{});
    std::vector<Element>& elements = fBuffers.elements;
    elements.clear();
    std::vector<int>& counts = fBuffers.counts;
    counts.clear();
    // Depth first, document order; the end of an element is fixed when the
    // walk leaves it.
    std::vector<int>& open = fBuffers.open;
    open.clear();
    std::vector<int>& following = fBuffers.following;
    following.clear();
    int previous = -1;
    // Each step asks the library as little as it can: its calls are not
    // inlined, and a document of a thousand items has fifty thousand
    // elements. With the default options the only nodes are elements and
    // runs of text, and only elements have names; the way back up is the
    // stack of open elements.
    pugi::xml_node n = fDoc->first_child();
    while (!isNull(n)) {
        const char* qualified = nodeName(n);
        if (*qualified) {
            const char* local = qualified;
            size_t size = 0;
            // Eight characters at a time: the buffer has room past its end.
            for (const char* p = qualified;; p += 8) {
                const uint64_t word = load8(p);
                const uint64_t zero = zeroBytes(word);
                const uint64_t before = zero ? (zero & (0 - zero)) - 1 : ~uint64_t(0);
                if (zeroBytes(word ^ (kOnes * uint64_t(':'))) & before) {
                    // A prefix: the local name follows the last colon.
                    size_t end = 0;
                    for (char c; (c = qualified[end]) != 0; ++end)
                        if (c == ':')
                            local = qualified + end + 1;
                    size = size_t(qualified + end - local);
                    break;
                }
                if (zero) {
                    size = size_t(p - qualified) + size_t(std::countr_zero(zero) / 8);
                    break;
                }
            }
            // A document repeats its sequences of names item after item:
            // the names that followed the last element's name before are
            // tried first, the latest first, before a hash is worked out.
            // Several are kept: optional fields and the variants of a group
            // (the tax situations of items) make a name be followed by one
            // of a few names.
            int k = -1;
            if (previous >= 0) {
                int* guesses = &following[size_t(previous) * kFollowers];
                int w = 0;
                for (; w < kFollowers; ++w) {
                    const int guess = guesses[w];
                    if (guess < 0)
                        break;
                    const auto& [g, gSize] = fNames[size_t(guess)];
                    if (gSize == size && sameBytes(g, local, size)) {
                        k = guess;
                        break;
                    }
                }
                if (k < 0) {
                    k = nameOf(local, size, hashName(local, size));
                    w = kFollowers - 1;
                }
                if (k >= 0 && w > 0)
                    moveToFront(guesses, w, k);
            } else {
                k = nameOf(local, size, hashName(local, size));
            }
            if (k < 0) {
                const size_t hash = hashName(local, size);
                k = int(fNames.size());
                fNames.emplace_back(local, size);
                counts.push_back(0);
                if (fNames.size() * 2 > fSlots.size()) {
                    std::vector<NameSlot> old(fSlots.size() * 2);
                    old.swap(fSlots);
                    for (const NameSlot& s : old)
                        if (s.name >= 0) {
                            size_t at = s.hash & (fSlots.size() - 1);
                            while (fSlots[at].name >= 0)
                                at = (at + 1) & (fSlots.size() - 1);
                            fSlots[at] = s;
                        }
                }
                size_t at = hash & (fSlots.size() - 1);
                while (fSlots[at].name >= 0)
                    at = (at + 1) & (fSlots.size() - 1);
                fSlots[at] = {hash, k};
                following.insert(following.end(), kFollowers, -1);
                if (previous >= 0)
                    moveToFront(&following[size_t(previous) * kFollowers], kFollowers - 1, k);
            }
            previous = k;
            ++counts[size_t(k)];
            const pugi::xml_node child = firstChild(n);
            elements.push_back({pointerOf(n), 0, k, !isNull(child) ? 1u : 0u});
            if (!isNull(child)) {
                open.push_back(int(elements.size()) - 1);
                n = child;
                continue;
            }
            elements.back().end = int(elements.size());
        }
        pugi::xml_node next = nextSibling(n);
        while (isNull(next) && !open.empty()) {
            Element& parent = elements[size_t(open.back())];
            parent.end = int(elements.size());
            open.pop_back();
            next = nextSibling(nodeOf(parent.node));
        }
        n = next;
    }

    fStart.assign(fNames.size() + 1, 0);
    for (size_t k = 0; k < fNames.size(); ++k)
        fStart[k + 1] = fStart[k] + counts[k];
    fBuffers.positions.resize(fBuffers.elements.size());
    fMemo.assign(fNames.size(), 0);
    fPlaces.assign(fNames.size() * kRows, Place{-1, 0});
    std::vector<int>& fill = fBuffers.fill;
    fill.assign(fStart.begin(), fStart.end() - 1);
    for (size_t e = 0; e < fBuffers.elements.size(); ++e)
        fBuffers.positions[size_t(fill[size_t(fBuffers.elements[e].name)]++)] = int(e);
}

XmlTree::~XmlTree()
{
    // The document goes first: its pages return to the cache.
    fDoc.reset();
    std::swap(fBuffers, spareBuffers);
}

int XmlTree::nameOf(const char* s, size_t size, size_t hash) const
{
    size_t at = hash & (fSlots.size() - 1);
    while (fSlots[at].name >= 0) {
        const NameSlot& slot = fSlots[at];
        if (slot.hash == hash) {
            const auto& [n, nSize] = fNames[size_t(slot.name)];
            if (sameName(n, nSize, s, size))
                return slot.name;
        }
        at = (at + 1) & (fSlots.size() - 1);
    }
    return -1;
}

int XmlTree::listOf(const XmlName& name)
{
    const size_t id = size_t(name.fId);
    if (id < fByName.size() && fByName[id] != -2)
        return fByName[id];
    const int k = nameOf(name.fKey.constData(), size_t(name.fKey.size()), name.fHash);
    if (id < (1u << 16)) {
        if (id >= fByName.size())
            fByName.resize(id + 64, -2);
        fByName[id] = k;
    }
    return k;
}

void XmlTree::indexRow(int row, Range in)
{
    Row& r = fRows[row];
    r.range = in;
    r.stamp = ++fNextStamp;
    const size_t names = fNames.size();
    Place* places = fPlaces.data() + size_t(row) * names;
    const Element* elements = fBuffers.elements.data();
    // Backwards: the earliest element of a name is written last.
    for (int e = in.end; e-- > in.begin;)
        places[elements[e].name] = {e, r.stamp};
}

int XmlTree::findIn(int list, Range in, int item) const
{
    if (list < 0 || in.isEmpty() || item < 1)
        return -1;
    const int* first = fBuffers.positions.data() + fStart[size_t(list)];
    const int* last = fBuffers.positions.data() + fStart[size_t(list) + 1];
    // A document is read forward: most questions of a name start at or a
    // little after where the last one stopped.
    int& memo = fMemo[size_t(list)];
    const int* p = first + memo;
    if (p < last && *p <= in.begin) {
        int steps = 0;
        while (p != last && *p < in.begin && ++steps < 8)
            ++p;
        if (p != last && *p < in.begin)
            p = std::lower_bound(p, last, in.begin);
    } else {
        p = std::lower_bound(first, last, in.begin);
    }
    memo = int(p - first);
    for (; p != last && *p < in.end; ++p) {
        if (--item == 0)
            return *p;
        // Elements of the same name below this one are not counted.
        const int end = fBuffers.elements[size_t(*p)].end;
        while (p + 1 != last && p[1] < end)
            ++p;
    }
    return -1;
}

int XmlTree::find(const XmlName& name, Range in, int item)
{
    return findIn(listOf(name), in, item);
}

int XmlTree::find(QStringView name, Range in, int item)
{
    const QByteArray key = core::TrimmedView(name).toUtf8();
    return findIn(nameOf(key.constData(), size_t(key.size()), hashName(key.constData(), size_t(key.size()))), in,
                  item);
}

QString XmlTree::name(int element) const
{
    const auto& [s, size] = fNames[size_t(fBuffers.elements[size_t(element)].name)];
    return QString::fromUtf8(s, qsizetype(size));
}

const char* XmlTree::plainValue(int element) const
{
    const Element& at = fBuffers.elements[size_t(element)];
    return at.hasChildren ? nullptr : nodeValue(nodeOf(at.node));
}

bool XmlTree::widened(const char* s, bool controlsToo, QStringView& view)
{
    // Most texts are a short run of ASCII: widened in place, in the same
    // pass that finds the end.
    const auto stripped = [controlsToo](unsigned char c) { return controlsToo ? c <= 0x20 : IsXmlBlank(char(c)); };
    while (*s && stripped(static_cast<unsigned char>(*s)))
        ++s;
    size_t size = 0;
    size_t kept = 0; // up to the last character that is not stripped
    for (; size < std::size(fBuffer); ++size) {
        const unsigned char c = static_cast<unsigned char>(s[size]);
        if (c == 0 || c >= 0x80)
            break;
        fBuffer[size] = char16_t(c);
        if (!stripped(c))
            kept = size + 1;
    }
    if (s[size] != 0)
        return false;
    view = QStringView(fBuffer, qsizetype(kept));
    return true;
}

QStringView XmlTree::text(int element)
{
    const pugi::xml_node n = nodeOf(fBuffers.elements[size_t(element)].node);
    // The first run of text is the element's value; runs after a comment,
    // a CDATA section or a child element are nodes of their own.
    const char* s = n.value();
    pugi::xml_node more;
    if (fBuffers.elements[size_t(element)].hasChildren) {
        more = n.first_child();
        while (!isNull(more) && !isText(more))
            more = more.next_sibling();
    }
    if (isNull(more)) {
        QStringView view;
        if (widened(s, false, view))
            return view;
        while (IsXmlBlank(*s))
            ++s;
        size_t size = std::strlen(s);
        while (size > 0 && IsXmlBlank(s[size - 1]))
            --size;
        fLong = QString::fromUtf8(s, qsizetype(size));
        return fLong;
    }
    // Text split by comments or CDATA sections: joined.
    std::string joined = s;
    for (pugi::xml_node c = more; c; c = c.next_sibling())
        if (isText(c))
            joined += c.value();
    fLong = core::Trim(QString::fromStdString(joined));
    return fLong;
}

namespace {
// An attribute's local name against the name asked for, without regard to
// case; the names asked for are short and ASCII, compared as they stand.
bool sameAttributeName(const char* qualified, QStringView name)
{
    const auto [local, size] = localName(qualified);
    if (size != size_t(name.size()))
        return false;
    for (size_t i = 0; i < size; ++i) {
        const char16_t c = name[qsizetype(i)].unicode();
        if (c >= 0x80) {
            const QByteArray key = name.toUtf8();
            return sameName(local, size, key.constData(), size_t(key.size()));
        }
        if (foldAscii(static_cast<unsigned char>(local[i])) != foldAscii(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}
} // namespace

const char* XmlTree::attributeValue(int element, QStringView name) const
{
    if (element < 0)
        return nullptr;
    for (pugi::xml_attribute a = nodeOf(fBuffers.elements[size_t(element)].node).first_attribute(); a;
         a = a.next_attribute())
        if (sameAttributeName(a.name(), name))
            return a.value();
    return nullptr;
}

QString XmlTree::attribute(int element, QStringView name) const
{
    const char* value = attributeValue(element, name);
    return value ? core::Trim(QString::fromUtf8(value)) : QString();
}

bool XmlTree::hasAttribute(int element, QStringView name) const { return attributeValue(element, name) != nullptr; }

bool XmlTree::attributeText(int element, QStringView name, QStringView& value)
{
    const char* s = attributeValue(element, name);
    if (!s) {
        value = {};
        return false;
    }
    if (widened(s, true, value))
        return true;
    fLong = core::Trim(QString::fromUtf8(s));
    value = fLong;
    return true;
}

QString XmlTree::outerXml(int element) const
{
    struct Writer : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    } w;
    nodeOf(fBuffers.elements[size_t(element)].node).print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(w.out);
}

// ---------------------------------------------------------------------------

namespace {

// "name a='1' b=\"2\"": the name and the attributes asked for.
struct TagAsked {
    QString name;
    QList<std::pair<QString, QString>> attributes;
};

TagAsked parseTagAsked(const QString& text)
{
    TagAsked t;
    const QString s = core::Trim(text);
    qsizetype i = 0;
    while (i < s.size() && !s[i].isSpace())
        ++i;
    t.name = s.left(i);
    while (i < s.size()) {
        while (i < s.size() && s[i].isSpace())
            ++i;
        const qsizetype eq = s.indexOf(u'=', i);
        if (eq < 0)
            break;
        const QString attr = core::Trim(s.mid(i, eq - i));
        qsizetype v = eq + 1;
        while (v < s.size() && s[v].isSpace())
            ++v;
        if (v >= s.size() || (s[v] != u'"' && s[v] != u'\''))
            break;
        const qsizetype close = s.indexOf(s[v], v + 1);
        if (close < 0)
            break;
        t.attributes.append({attr, s.mid(v + 1, close - v - 1)});
        i = close + 1;
    }
    return t;
}

} // namespace

TLeitor::TLeitor()
{
    for (int i = 0; i < kLevels; ++i)
        fNiveis.append(QString());
}

TLeitor::~TLeitor() = default;

bool TLeitor::CarregarArquivo(const QString& CaminhoArquivo)
{
    core::StringList lines;
    lines.SetText(ReadXmlFile(CaminhoArquivo));
    fArquivo = lines.Text();
    return true;
}

bool TLeitor::CarregarArquivo(QIODevice& Stream)
{
    fArquivo = DecodeXmlBytes(Stream.readAll());
    return true;
}

QString TLeitor::Nivel(int index) const
{
    if (index < 0 || index >= kLevels)
        listIndexError(index);
    return fNiveis.at(index);
}

XmlTree& TLeitor::treeOf(const QString& text)
{
    if (!fParsed || fParsedText != text) {
        fParsed.reset();
        fParsed = std::make_shared<XmlTree>(text, true);
        fParsedText = text;
    }
    return *fParsed;
}

QString TLeitor::rExtrai(int nivel, const QString& TagInicio, const QString& TagFim, int item)
{
    if (nivel < 1 || nivel >= kLevels)
        listIndexError(nivel);
    fNiveis[0] = fArquivo;
    const TagAsked asked = parseTagAsked(TagInicio);
    const QString closing = core::Trim(TagFim);
    QString result;
    if (nivel >= 1 && !asked.name.isEmpty() && (closing.isEmpty() || closing == asked.name)) {
        XmlTree& tree = treeOf(fNiveis[nivel - 1]);
        int found = -1;
        if (asked.attributes.isEmpty()) {
            found = tree.find(asked.name, tree.whole(), item);
        } else {
            int left = item;
            for (int i = 1; left > 0; ++i) {
                const int e = tree.find(asked.name, tree.whole(), i);
                if (e < 0)
                    break;
                bool all = true;
                for (const auto& [name, value] : asked.attributes)
                    all = all && tree.hasAttribute(e, name) && tree.attribute(e, name) == core::Trim(value);
                if (all && --left == 0)
                    found = e;
            }
        }
        if (found >= 0)
            result = tree.outerXml(found);
    }
    if (nivel >= 1)
        fNiveis[nivel] = result;
    fGrupo = result;
    return result;
}

bool TLeitor::HasField(const QString& TAG)
{
    XmlTree& tree = treeOf(fGrupo);
    return tree.find(TAG, tree.whole()) >= 0;
}

Variant TLeitor::rCampo(TnfeTipoCampo Tipo, const QString& TAG, const QString& TAGparada)
{
    XmlTree& tree = treeOf(fGrupo);
    const int at = tree.find(TAG, tree.whole());
    QString content;
    if (at >= 0) {
        const QString stop = core::Trim(TAGparada);
        const int s = stop.isEmpty() ? -1 : tree.find(stop, tree.whole());
        if (s < 0 || s > at)
            content = tree.text(at).toString();
    }
    return FieldValue(Tipo, TAG, content, fFloatIsIntString);
}

QString TLeitor::rCampoCNPJCPF(const QString& TAGparada)
{
    QString result = rCampo(tcStr, QStringLiteral("CNPJ"), TAGparada).toString();
    if (core::Trim(result).isEmpty())
        result = rCampo(tcStr, QStringLiteral("CPF"), TAGparada).toString();
    return result;
}

Variant TLeitor::rAtributo(const QString& Atributo, const QString& Tag)
{
    XmlTree& tree = treeOf(fGrupo);
    QString name = core::Trim(Atributo);
    if (name.endsWith(u'='))
        name.chop(1);
    const QString tag = core::Trim(Tag);
    const int e = tag.isEmpty() ? (tree.count() > 0 ? 0 : -1) : tree.find(tag, tree.whole());
    return Variant(tree.attribute(e, core::Trim(name)));
}

void TLeitor::GroupStore()
{
    fGroupStack.append(fGrupo);
}

void TLeitor::GroupRestore(bool ARemoveLast)
{
    if (fGroupStack.isEmpty()) {
        fGrupo = fArquivo;
        return;
    }
    fGrupo = fGroupStack.last();
    if (ARemoveLast)
        fGroupStack.removeLast();
}

QString TLeitor::DecodeXmlEntities(const QString& text)
{
    return decodeEntities(text);
}

} // namespace lorvane::nfe
