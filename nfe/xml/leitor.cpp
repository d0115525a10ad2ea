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
    // The sign stays; every other character that is no digit goes.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    const bool negative = !content.isEmpty() && content[0] == u'-';
    int64_t value = 0;
    bool any = false;
    for (QChar c : content) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            continue;
        any = true;
        value = value * 10 + (u - u'0');
        if (value > kLimit)
            return 0;
    }
    if (!any)
        return 0;
    if (negative)
        return int32_t(-value);
    return value < kLimit ? int32_t(value) : 0;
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

Variant FieldValue(TnfeTipoCampo Tipo, const QString& TAG, const QString& content, bool floatIsIntString)
{
    switch (Tipo) {
    case tcStr:
        return Variant(FieldText(content));
    case tcEsp:
        return Variant(content);
    case tcInt:
        return Variant(FieldInteger(content));
    case tcInt64: {
        // The sign stays; every other character that is no digit goes.
        const bool negative = content.startsWith(u'-');
        QString digits;
        for (QChar c : content)
            if (core::IsAsciiDigit(c))
                digits.append(c);
        if (negative)
            digits.prepend(u'-');
        int64_t n = 0;
        if (!core::TryReadDecimalInteger<int64_t>(digits, n))
            n = 0;
        return Variant(n);
    }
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

namespace {

// The first "</close>" of the text, else the first "</close:"; -1 when
// neither occurs. One pass: head is "</close".
qsizetype findClosing(QStringView text, QStringView head)
{
    qsizetype prefixed = -1;
    for (qsizetype p = text.indexOf(head); p >= 0; p = text.indexOf(head, p + 1)) {
        const qsizetype next = p + head.size();
        if (next >= text.size())
            break;
        if (text[next] == u'>')
            return p;
        if (text[next] == u':' && prefixed < 0)
            prefixed = p;
    }
    return prefixed;
}

// The first "<open>" of the text, else the first "<open ", else the first
// "<open:"; -1 when none occurs. One pass: head is "<open".
qsizetype findOpening(QStringView text, QStringView head)
{
    qsizetype blank = -1;
    qsizetype colon = -1;
    for (qsizetype p = text.indexOf(head); p >= 0; p = text.indexOf(head, p + 1)) {
        const qsizetype next = p + head.size();
        if (next >= text.size())
            break;
        const QChar c = text[next];
        if (c == u'>')
            return p;
        if (c == u' ' && blank < 0)
            blank = p;
        else if (c == u':' && colon < 0)
            colon = p;
    }
    return blank >= 0 ? blank : colon;
}

} // namespace

namespace {

constexpr bool endsName(char16_t c)
{
    return c == u'<' || c == u'>' || c == u' ' || c == u':';
}

size_t hashRawName(QStringView name)
{
    size_t h = 14695981039346656037ull;
    for (QChar c : name) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

// A head "<name" or "</name" the name index can answer: a name that holds
// none of the characters that end a name in the index.
bool indexable(QStringView head)
{
    if (head.size() < 2)
        return false;
    for (qsizetype i = 1; i < head.size(); ++i)
        if (endsName(head[i].unicode()))
            return false;
    return true;
}

// The first position p >= from where the text holds head followed by a
// character of ends, with that character before limit; an earlier ends
// character wins over a later one, whatever their positions (as the
// search helpers above decide). -1 when there is none.
qsizetype findIndexed(const std::pair<const int*, const int*>& candidates, QStringView text, QStringView head,
                      qsizetype from, qsizetype limit, QStringView ends)
{
    const int* it = std::lower_bound(candidates.first, candidates.second, int(from));
    qsizetype best[3] = {-1, -1, -1};
    for (; it != candidates.second; ++it) {
        const qsizetype p = *it;
        const qsizetype next = p + head.size();
        if (next >= limit)
            break;
        if (text.mid(p, head.size()) != head)
            continue;
        const qsizetype k = ends.indexOf(text[next]);
        if (k == 0)
            return p;
        if (k > 0 && best[k] < 0)
            best[k] = p;
    }
    for (qsizetype k = 1; k < ends.size(); ++k)
        if (best[k] >= 0)
            return best[k];
    return -1;
}

size_t slotOf(size_t hash, size_t mask)
{
    return (hash ^ (hash >> 29)) & mask;
}

} // namespace

std::pair<const int*, const int*> TLeitor::NameIndex::find(size_t hash) const
{
    const size_t mask = slotHash.size() - 1;
    for (size_t s = slotOf(hash, mask);; s = (s + 1) & mask) {
        const int k = slotName[s];
        if (k < 0)
            return {nullptr, nullptr};
        if (slotHash[s] == hash)
            return {positions.data() + start[k], positions.data() + start[k + 1]};
    }
}

const TLeitor::NameIndex& TLeitor::nameIndex(int level, const QString& text)
{
    NameIndex& index = fNameIndex[level];
    auto holds = [&text](const NameIndex& i) {
        return i.built && i.basis.constData() == text.constData() && i.basis.size() == text.size();
    };
    if (holds(index))
        return index;
    if (level == 0) {
        if (holds(fSpareIndex)) {
            std::swap(index, fSpareIndex);
            return index;
        }
        if (index.basis.size() > fSpareIndex.basis.size())
            std::swap(index, fSpareIndex);
    }
    index.basis = text;
    index.built = true;
    index.scratch.clear();
    index.start.clear();
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    // A table at least twice the number of "<" never fills up.
    qsizetype tags = 0;
    for (qsizetype i = 0; i < n; ++i)
        tags += d[i] == u'<';
    size_t slots = 16;
    while (slots < size_t(tags) * 2)
        slots *= 2;
    index.slotHash.assign(slots, 0);
    index.slotName.assign(slots, -1);
    const size_t mask = slots - 1;
    index.scratch.reserve(size_t(tags));
    std::vector<int>& count = index.start;
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] != u'<')
            continue;
        size_t h = 14695981039346656037ull;
        qsizetype j = i + 1;
        for (; j < n && !endsName(d[j].unicode()); ++j) {
            h ^= d[j].unicode();
            h *= 1099511628211ull;
        }
        size_t s = slotOf(h, mask);
        while (index.slotName[s] >= 0 && index.slotHash[s] != h)
            s = (s + 1) & mask;
        if (index.slotName[s] < 0) {
            index.slotName[s] = int(count.size());
            index.slotHash[s] = h;
            count.push_back(0);
        }
        const int k = index.slotName[s];
        ++count[size_t(k)];
        index.scratch.emplace_back(k, int(i));
        i = j - 1;
    }
    // Counts become starts; positions are placed in text order per name.
    int sum = 0;
    for (int& c : count) {
        const int here = c;
        c = sum;
        sum += here;
    }
    count.push_back(sum);
    index.positions.resize(size_t(sum));
    std::vector<int> fill(count.begin(), count.end() - 1);
    for (const auto& [k, pos] : index.scratch)
        index.positions[size_t(fill[size_t(k)]++)] = pos;
    return index;
}

QString TLeitor::rExtrai(int nivel, const QString& TagInicio, const QString& TagFim, int item)
{
    const QString open = core::Trim(TagInicio);
    QString close = core::Trim(TagFim);
    if (close.isEmpty())
        close = open;

    fNiveis[0] = fArquivo;
    if (nivel - 1 < 0 || nivel - 1 >= kLevels)
        listIndexError(nivel - 1);
    const QString parent = fNiveis.at(nivel - 1);
    fGrupo.clear();

    const QString closeHead = QStringLiteral("</") + close;
    const QString openHead = u'<' + open;
    if (!indexable(closeHead) || !indexable(openHead))
        return rExtraiBySearch(nivel, parent, open, close, item);

    const NameIndex& index = nameIndex(nivel - 1, parent);
    const QStringView whole(parent);
    const auto closing = index.find(hashRawName(QStringView(closeHead).mid(1)));
    const auto opening = index.find(hashRawName(QStringView(openHead).mid(1)));
    // Each further item lies past one more closing tag; an item beyond the
    // last one does not exist.
    qsizetype skip = 0;
    for (int i = 1; i < item; ++i) {
        const qsizetype p = findIndexed(closing, whole, closeHead, skip, whole.size(), u">");
        if (p < 0)
            return QString();
        skip = p + closeHead.size() + 1;
    }
    const qsizetype a = findIndexed(closing, whole, closeHead, skip, whole.size(), u">:");
    if (a < 0)
        return QString();
    const qsizetype cutEnd = std::min<qsizetype>(whole.size(), a + 1 + close.size() + 3);
    const qsizetype from = findIndexed(opening, whole, openHead, skip, cutEnd, u"> :");
    if (from < 0)
        return QString();
    const qsizetype b = findIndexed(closing, whole, closeHead, from, cutEnd, u">:");
    if (b < 0)
        return QString();
    const QString result =
        core::TrimRight(whole.mid(from, std::min<qsizetype>(cutEnd - from, b - from + close.size() + 3)));

    if (nivel < 0 || nivel >= kLevels)
        listIndexError(nivel);
    fNiveis[nivel] = result;
    fGrupo = result;
    return result;
}

QString TLeitor::rExtraiBySearch(int nivel, const QString& parent, const QString& open, const QString& close,
                                 int item)
{
    QStringView text(parent);

    const QString closeHead = QStringLiteral("</") + close;
    const QString closeTag = closeHead + u'>';

    // Each further item lies past one more closing tag; an item beyond the
    // last one does not exist.
    qsizetype skip = 0;
    for (int i = 1; i < item; ++i) {
        const qsizetype p = text.indexOf(closeTag, skip);
        if (p < 0)
            return QString();
        skip = p + closeTag.size();
    }
    text = text.mid(skip);

    // Views all along: the element is copied once, when it is found.
    const qsizetype a = findClosing(text, closeHead);
    if (a < 0)
        return QString();
    text = text.left(a + 1 + close.size() + 3);

    const qsizetype from = findOpening(text, u'<' + open);
    if (from < 0)
        return QString();

    text = text.mid(from);
    const qsizetype b = findClosing(text, closeHead);
    if (b < 0)
        return QString();
    const QString result = core::TrimRight(text.left(b + close.size() + 3));

    if (nivel < 0 || nivel >= kLevels)
        listIndexError(nivel);
    fNiveis[nivel] = result;
    fGrupo = result;
    return result;
}

namespace {

QChar upperChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'a' && u <= u'z' ? QChar(char16_t(u - (u'a' - u'A'))) : c;
    return c.toUpper();
}

constexpr qsizetype kDirectSearchSize = 32768;
constexpr int kDirectSearches = 24;

// The first "<name>" ("</name>" when closing) of the text, names compared
// upper-cased; the name holds no "<" or ">". -1 when absent.
int directTagPos(const QString& g, QStringView name, bool closing)
{
    const QChar* d = g.constData();
    const qsizetype n = g.size();
    const qsizetype len = name.size() + (closing ? 1 : 0);
    for (qsizetype i = 0; i + len + 1 < n; ++i) {
        if (d[i] != u'<')
            continue;
        const QChar* at = d + i + 1;
        qsizetype k = 0;
        if (closing && at[k++] != u'/')
            continue;
        qsizetype m = 0;
        while (m < name.size() && upperChar(at[k]) == upperChar(name[m])) {
            ++m;
            ++k;
        }
        if (m == name.size() && at[k] == u'>')
            return int(i);
    }
    return -1;
}

// FNV-1a over the upper-cased characters, with an optional leading "/".
size_t hashName(bool closing, QStringView name)
{
    size_t h = 14695981039346656037ull;
    auto add = [&h](char16_t u) {
        h ^= u;
        h *= 1099511628211ull;
    };
    if (closing)
        add(u'/');
    for (QChar c : name)
        add(upperChar(c).unicode());
    return h;
}

} // namespace

const TLeitor::TagIndex& TLeitor::tagIndex()
{
    TagIndex& index = fTagIndex;
    // The index holds a copy of the text it was built from, so the same
    // buffer with the same size is the same text.
    if (index.built && index.basis.constData() == fGrupo.constData() && index.basis.size() == fGrupo.size())
        return index;
    index.basis = fGrupo;
    index.upper.clear();
    index.entries.clear();
    index.built = true;
    const QString& g = fGrupo;
    const qsizetype n = g.size();
    // Reserved up front: a whole document holds some hundred thousand tags.
    qsizetype tags = 0;
    for (qsizetype i = 0; i < n; ++i)
        tags += g[i] == u'<';
    index.entries.reserve(size_t(tags));
    for (qsizetype i = 0; i < n; ++i) {
        if (g[i] != u'<')
            continue;
        qsizetype j = i + 1;
        while (j < n && g[j] != u'>' && g[j] != u'<')
            ++j;
        if (j < n && g[j] == u'>')
            index.entries.push_back(
                {hashName(false, QStringView(g).mid(i + 1, j - i - 1)), int(i), int(j - i - 1), -1});
        i = j - 1;
    }
    // Entries of one hash are chained in text order from the table, so a
    // look-up visits only the tags that may carry the name.
    size_t slots = 16;
    while (slots < index.entries.size() * 2)
        slots *= 2;
    index.slots.assign(slots, -1);
    const size_t mask = slots - 1;
    // Walked backwards, each entry goes to the head of its chain, so the
    // chains come out in text order.
    for (int e = int(index.entries.size()) - 1; e >= 0; --e) {
        const size_t h = index.entries[size_t(e)].hash;
        size_t s = slotOf(h, mask);
        while (index.slots[s] >= 0 && index.entries[size_t(index.slots[s])].hash != h)
            s = (s + 1) & mask;
        index.entries[size_t(e)].nextSame = index.slots[s];
        index.slots[s] = e;
    }
    return index;
}

int TLeitor::firstTagPos(QStringView name, bool closing)
{
    // A whole document read for a handful of fields is searched directly:
    // indexing its hundred thousand tags would cost more than the search.
    const bool plainName = !name.contains(u'<') && !name.contains(u'>');
    if (plainName && fGrupo.size() > kDirectSearchSize) {
        if (fDirectSearchOf.constData() != fGrupo.constData() || fDirectSearchOf.size() != fGrupo.size()) {
            fDirectSearchOf = fGrupo;
            fDirectSearches = 0;
        }
        if (++fDirectSearches <= kDirectSearches)
            return directTagPos(fGrupo, name, closing);
    }
    const TagIndex& index = tagIndex();
    if (name.contains(u'<') || name.contains(u'>')) {
        // A name with markup characters of its own is searched in the text.
        if (index.upper.isNull() && !fGrupo.isEmpty())
            fTagIndex.upper = upperSameLength(fGrupo);
        QString probe = u'<' + (closing ? QStringLiteral("/") : QString()) + upperSameLength(name.toString()) + u'>';
        return int(fTagIndex.upper.indexOf(probe));
    }
    const size_t h = hashName(closing, name);
    const int len = int(name.size()) + (closing ? 1 : 0);
    const QString& g = index.basis;
    const size_t mask = index.slots.size() - 1;
    size_t s = slotOf(h, mask);
    while (index.slots[s] >= 0 && index.entries[size_t(index.slots[s])].hash != h)
        s = (s + 1) & mask;
    for (int entry = index.slots[s]; entry >= 0; entry = index.entries[size_t(entry)].nextSame) {
        const TagEntry& e = index.entries[size_t(entry)];
        if (e.len != len)
            continue;
        const QChar* at = g.constData() + e.pos + 1;
        bool same = true;
        int k = 0;
        if (closing)
            same = at[k++] == u'/';
        for (qsizetype m = 0; same && m < name.size(); ++m, ++k)
            same = upperChar(at[k]) == upperChar(name[m]);
        if (same)
            return e.pos;
    }
    return -1;
}

bool TLeitor::HasField(const QString& TAG)
{
    return firstTagPos(core::TrimmedView(TAG), true) >= 0;
}

Variant TLeitor::rCampo(TnfeTipoCampo Tipo, const QString& TAG, const QString& TAGparada)
{
    // Positions come from the group's tag index: "<NAME>" first occurs
    // where the index says, names compared upper-cased.
    const QString tag = upperSameLength(core::Trim(TAG));

    const int from = firstTagPos(tag, false) + 1;
    const QString stop = core::Trim(TAGparada);
    int b;
    if (!stop.isEmpty()) {
        b = firstTagPos(stop, false) + 1;
        if (b == 0)
            b = from;
    } else {
        b = firstTagPos(tag, true) + 1;
    }

    QString content;
    if (b >= from) {
        const int start = from > 0 ? from + int(tag.size()) + 2
                                   : (b > 0 ? int(fGrupo.lastIndexOf(u'>', b - 1)) + 1 : 0) + 1;
        const int end = firstTagPos(tag, true) + 1;
        if (end > 0)
            content = core::Trim(copy(fGrupo, start, end - start));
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
    return AttributeIn(fGrupo, Atributo, Tag);
}

qsizetype IndexOfText(QStringView text, QStringView what, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype m = what.size();
    if (m < 2 || from < 0 || n - from < 64)
        return text.indexOf(what, from);
    // Places where both what's first and last characters stand, eight at
    // a time; a document rarely holds the two at that distance, so few
    // places are compared whole.
    const char16_t* t = text.utf16();
    const char16_t* w = what.utf16();
    const char16_t head = w[0];
    const char16_t tail = w[m - 1];
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i heads = _mm_set1_epi16(short(head));
    const __m128i tails = _mm_set1_epi16(short(tail));
    for (; i + m - 1 + 8 <= n; i += 8) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(first, heads), _mm_cmpeq_epi16(last, tails))));
        while (mask) {
            const qsizetype at = i + (std::countr_zero(mask) >> 1);
            if (std::equal(w + 1, w + m - 1, t + at + 1))
                return at;
            mask &= mask - 1;
            mask &= mask - 1; // both bytes of the character
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (t[i] == head && t[i + m - 1] == tail && std::equal(w + 1, w + m - 1, t + i + 1))
            return i;
    return -1;
}

namespace {

int posFrom(QStringView SubStr, QStringView S, int start)
{
    if (SubStr.isEmpty())
        return 0;
    if (start < 1)
        start = 1;
    if (start - 1 > S.size())
        return 0;
    return int(IndexOfText(S, SubStr, start - 1)) + 1;
}

} // namespace

Variant AttributeIn(QStringView group, const QString& Atributo, const QString& Tag)
{
    const QString attr = core::Trim(Atributo);
    if (attr.isEmpty())
        return Variant(QString());
    const QString tag = core::Trim(Tag);

    const int a = posFrom(tag, group, 1);
    QString search;
    int b;
    if (attr.endsWith(u'=')) {
        search = attr;
        b = posFrom(search, group, 1);
    } else {
        search = attr + u'=';
        b = posFrom(search, group, 1);
        if (b == 0) {
            search = attr + u' ';
            b = posFrom(search, group, 1);
        }
    }
    if (a > 0 && b < a)
        b = posFrom(search, group, a);
    if (b <= 0)
        return Variant(QString());

    const QStringView rest = core::TrimmedView(group.mid(b - 1 + attr.size()));
    const qsizetype dq = rest.indexOf(u'"');
    // An apostrophe counts only before the first double quote: the rest of
    // a large group is not searched for one.
    const qsizetype ap = (dq >= 0 ? rest.left(dq) : rest).indexOf(u'\'');
    QChar quote;
    if (dq >= 0)
        quote = u'"';
    if (ap >= 0 && (dq < 0 || ap < dq))
        quote = u'\'';
    if (quote.isNull())
        return Variant(QString());
    const qsizetype q1 = rest.indexOf(quote);
    const qsizetype q2 = rest.indexOf(quote, q1 + 1);
    if (q2 < 0)
        return Variant(QString());
    const QString value = core::TrimLeft(rest.mid(q1 + 1, q2 - q1 - 1));
    if (value.isEmpty())
        return Variant(QString());
    return Variant(TLeitor::DecodeXmlEntities(value));
}

int TLeitor::PosLast(const QString& SubStr, const QString& S)
{
    if (SubStr.isEmpty())
        return 0;
    return int(S.lastIndexOf(SubStr)) + 1;
}

int TLeitor::PosFrom(const QString& SubStr, const QString& S, int start)
{
    return posFrom(SubStr, S, start);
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

// ---------------------------------------------------------------------------

namespace {

constexpr char16_t foldChar(char16_t u)
{
    if (u < 0x80) [[likely]]
        return char16_t(u - ((unsigned(u - u'a') < 26u) ? (u'a' - u'A') : 0));
    return QChar(u).toUpper().unicode();
}

// Names of up to this many ASCII characters (none of them NUL), "/" of a
// closing tag included, are held whole by their hash: seven bits each.
constexpr qsizetype kExactChars = 9;

// A name's hash, letter case aside. Rotate-and-xor per character keeps the
// scan of the text cheap; the final mix spreads it over the table. Equal
// hashes are checked character by character.
struct NameHash {
    uint64_t h = 0;
    void add(char16_t u) { h = ((h << 7) | (h >> 57)) ^ foldChar(u); }
    size_t done() const
    {
        uint64_t x = h * 0x9E3779B97F4A7C15ull;
        return size_t(x ^ (x >> 31));
    }
};

// The hash a head "<" + (slash ? "/" : "") + name is filed under: its name
// up to the first character that ends a name. A head holding such a
// character is found among the positions of the part before it.
size_t nameHash(bool slash, QStringView name)
{
    NameHash h;
    if (slash)
        h.add(u'/');
    for (QChar c : name) {
        if (endsName(c.unicode()))
            break;
        h.add(c.unicode());
    }
    return h.done();
}

} // namespace

namespace {
// The len characters at a and b are the same, for the few characters of a
// tag name: four at a time as whole words, the last word overlapping the
// one before it (a library compare costs a call per tag).
inline bool sameShortName(const QChar* a, const QChar* b, qsizetype len)
{
    auto word = [](const QChar* p) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (len < 4) {
        for (qsizetype m = 0; m < len; ++m)
            if (a[m] != b[m])
                return false;
        return true;
    }
    for (qsizetype m = 0; m + 4 < len; m += 4)
        if (word(a + m) != word(b + m))
            return false;
    return word(a + len - 4) == word(b + len - 4);
}
} // namespace

XmlCursor::XmlCursor(const QString& text) : fText(text)
{
    const QChar* d = fText.constData();
    const qsizetype n = fText.size();
    // Every "<" first, sixteen characters at a time and without a branch
    // per tag (where a tag ends is what a branch cannot guess); the names
    // after them are read in a second pass. An NF-e holds a tag every dozen
    // characters or so: reserved by that guess rather than counted.
    fHeads.resize(size_t(n / 8 + 32));
    Head* out = fHeads.data();
    Head* outEnd = out + fHeads.size();
    auto room = [&](size_t more) {
        if (size_t(outEnd - out) >= more)
            return;
        const size_t used = size_t(out - fHeads.data());
        fHeads.resize(std::max(fHeads.size() * 2, used + more));
        out = fHeads.data() + used;
        outEnd = fHeads.data() + fHeads.size();
    };
    qsizetype scanned = 0;
#if defined(__SSE2__)
    {
        const __m128i lt = _mm_set1_epi16(short(u'<'));
        const __m128i cr = _mm_set1_epi16(short(u'\r'));
        const __m128i eq = _mm_set1_epi16(short(u'='));
        // Blocks with room made beforehand: no call inside a block's loop,
        // so what it carries from step to step stays in registers.
        constexpr qsizetype kBlock = 2048;
        // An NF-e holds an "=" an item (its number) and a few more.
        fEquals.reserve(size_t(n / 512 + 16));
        struct EqualsAt {
            int at;
            unsigned mask;
        };
        EqualsAt equals[kBlock / 16];
        while (n - scanned >= 16) {
            const qsizetype blockEnd = scanned + std::min(kBlock, (n - scanned) & ~qsizetype(15));
            room(size_t(blockEnd - scanned));
            Head* o = out;
            __m128i crSeen = _mm_setzero_si128();
            int equalCount = 0;
            for (; scanned < blockEnd; scanned += 16) {
                const auto* at = reinterpret_cast<const __m128i*>(d + scanned);
                const __m128i low = _mm_loadu_si128(at);
                const __m128i high = _mm_loadu_si128(at + 1);
                crSeen = _mm_or_si128(crSeen, _mm_or_si128(_mm_cmpeq_epi16(low, cr), _mm_cmpeq_epi16(high, cr)));
                // "=" stands only in attributes and a few encoded values:
                // the steps holding one are noted, and read after the block.
                const unsigned e = unsigned(
                    _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(low, eq), _mm_cmpeq_epi16(high, eq))));
                equals[equalCount] = {int(scanned), e};
                equalCount += e != 0;
                unsigned m = unsigned(
                    _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(low, lt), _mm_cmpeq_epi16(high, lt))));
                // The first two without a branch; a third is rare.
                const unsigned second = m & (m - 1);
                o->pos = int(scanned + std::countr_zero(m | 0x10000u));
                o += m != 0;
                o->pos = int(scanned + std::countr_zero(second | 0x10000u));
                o += second != 0;
                for (m = second & (second - 1); m; m &= m - 1)
                    (o++)->pos = int(scanned + std::countr_zero(m));
            }
            out = o;
            fHoldsCR = fHoldsCR || _mm_movemask_epi8(crSeen) != 0;
            for (int q = 0; q < equalCount; ++q)
                for (unsigned e = equals[q].mask; e; e &= e - 1)
                    fEquals.push_back(equals[q].at + std::countr_zero(e));
        }
    }
#endif
    room(size_t(n - scanned));
    for (; scanned < n; ++scanned) {
        fHoldsCR = fHoldsCR || d[scanned] == u'\r';
        if (d[scanned] == u'=')
            fEquals.push_back(int(scanned));
        if (d[scanned] == u'<')
            (out++)->pos = int(scanned);
    }
    fHeads.resize(size_t(out - fHeads.data()));
    const int headCount = int(fHeads.size());
    // Distinct names are few (a few hundred in an NF-e): the table starts
    // small and doubles when half full.
    size_t slots = 256;
    fSlotHash.assign(slots, 0);
    fSlotName.assign(slots, -1);
    std::vector<int>& count = fStart;
    count.clear();
    // Per name: its hash, the name that followed it last, and its last head.
    std::vector<size_t> hashOf;
    std::vector<int> next;
    std::vector<int> lastAt;
    // Room for the names of an NF-e at once (they grow beyond it).
    hashOf.reserve(slots);
    next.reserve(slots);
    lastAt.reserve(slots);
    count.reserve(slots);
    fListMixed.reserve(slots);
    int previous = -1;
    // Heads back to the one a head mostly repeats (an item's length, as the
    // items of a document repeat their tags); 0 while unknown.
    int period = 0;
    auto intern = [&](size_t h) {
        size_t mask = fSlotHash.size() - 1;
        size_t s = slotOf(h, mask);
        while (fSlotName[s] >= 0 && fSlotHash[s] != h)
            s = (s + 1) & mask;
        if (fSlotName[s] >= 0)
            return fSlotName[s];
        const int k = int(count.size());
        count.push_back(0);
        fListMixed.push_back(0);
        hashOf.push_back(h);
        next.push_back(-1);
        lastAt.push_back(-1);
        fSlotName[s] = k;
        fSlotHash[s] = h;
        if (count.size() * 2 > fSlotHash.size()) {
            std::vector<size_t> oldHash;
            std::vector<int> oldName;
            oldHash.swap(fSlotHash);
            oldName.swap(fSlotName);
            fSlotHash.assign(oldHash.size() * 2, 0);
            fSlotName.assign(oldHash.size() * 2, -1);
            mask = fSlotHash.size() - 1;
            for (size_t o = 0; o < oldHash.size(); ++o) {
                if (oldName[o] < 0)
                    continue;
                size_t t = slotOf(oldHash[o], mask);
                while (fSlotName[t] >= 0)
                    t = (t + 1) & mask;
                fSlotName[t] = oldName[o];
                fSlotHash[t] = oldHash[o];
            }
        }
        return k;
    };
    // ASCII characters of a name by table: the upper-case letter, or a mark
    // for the characters that end a name (all of them ASCII).
    static constexpr auto kNameChar = [] {
        std::array<char16_t, 128> t{};
        for (char16_t c = 0; c < 128; ++c)
            t[c] = endsName(c) ? char16_t(0xFFFF) : foldChar(c);
        return t;
    }();
    fListMixed.clear();
    // Per name: the characters of an occurrence of it ("/" of a closing tag,
    // and the character that ended the name, included), compared with the
    // text eight at a time.
    struct Probe {
        alignas(16) char16_t chars[16] = {};
        uint32_t mask = 0; // two bits per character compared
        int len = -1;      // the name's length; -1: never compared
        bool gt = false;   // the name ended with ">"
    };
    std::vector<Probe> probes;
    probes.reserve(slots);
    auto probeOf = [&](Probe& p, qsizetype at, qsizetype len) {
        if (len + 1 > 16 || at + len >= n) {
            p.len = -1;
            return;
        }
        for (qsizetype c = 0; c < 16; ++c)
            p.chars[c] = c <= len ? d[at + c].unicode() : 0;
        p.len = int(len);
        p.mask = len + 1 >= 16 ? 0xFFFFFFFFu : (1u << (2 * (len + 1))) - 1;
        p.gt = d[at + len] == u'>';
    };
    auto sameAsProbe = [&](const Probe& p, qsizetype at) {
        if (p.len < 0)
            return false;
#if defined(__SSE2__)
        if (n - at >= 16) {
            const auto* pc = reinterpret_cast<const __m128i*>(p.chars);
            const auto* tc = reinterpret_cast<const __m128i*>(d + at);
            // Both halves whatever the length (a branch on it is a guess
            // missed at every other name); the mask drops what is not compared.
            const uint32_t eq =
                uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(tc), _mm_load_si128(pc))))
                | uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(tc + 1), _mm_load_si128(pc + 1)))) << 16;
            return (eq & p.mask) == p.mask;
        }
#endif
        if (p.len >= n - at)
            return false;
        for (int c = 0; c <= p.len; ++c)
            if (d[at + c].unicode() != p.chars[c])
                return false;
        return true;
    };
    auto endsHere = [&](qsizetype at) {
        if (at >= n)
            return true;
        const char16_t u = d[at].unicode();
        return u < 0x80 && kNameChar[u] == 0xFFFF;
    };
    for (int t = 0; t < headCount; ++t) {
        // The head a period back, else the name that followed the last name
        // last time, is mostly the name here: the same characters as that
        // name's last unguessed occurrence, its ending character included,
        // make it that name, without a hash or a scan.
        const qsizetype i = fHeads[size_t(t)].pos;
        qsizetype j = i + 1;
        int k = -1;
        bool gt = false;
        const int byPeriod = period > 0 && t >= period ? fHeads[size_t(t - period)].listGt >> 1 : -1;
        int guess = -1;
        if (byPeriod >= 0 && sameAsProbe(probes[size_t(byPeriod)], j)) {
            k = byPeriod;
        } else {
            guess = previous >= 0 ? next[size_t(previous)] : -1;
            if (guess >= 0 && guess != byPeriod && sameAsProbe(probes[size_t(guess)], j))
                k = guess;
        }
        if (k >= 0) {
            j += probes[size_t(k)].len;
            gt = probes[size_t(k)].gt;
        } else {
            while (!endsHere(j))
                ++j;
            const qsizetype len = j - i - 1;
            NameHash h;
            bool exact = true;
            for (qsizetype c = i + 1; c < j; ++c) {
                const char16_t u = d[c].unicode();
                if (u < 0x80) {
                    exact = exact && u != 0;
                    h.h = ((h.h << 7) | (h.h >> 57)) ^ kNameChar[u];
                } else {
                    exact = false;
                    h.add(u);
                }
            }
            const size_t hv = h.done();
            k = guess >= 0 && hashOf[size_t(guess)] == hv ? guess : intern(hv);
            if (size_t(k) == probes.size())
                probes.emplace_back();
            // The name as written here (its letter case, its ending) is the
            // one compared from now on.
            probeOf(probes[size_t(k)], i + 1, len);
            fListMixed[size_t(k)] |= !(exact && len <= kExactChars);
            gt = j < n && d[j] == u'>';
        }
        if (k != byPeriod) {
            if (lastAt[size_t(k)] >= 0)
                period = t - lastAt[size_t(k)];
            // The name after the last one, for when the period misses; kept
            // only then (a store a tag otherwise).
            if (previous >= 0)
                next[size_t(previous)] = k;
        }
        lastAt[size_t(k)] = t;
        previous = k;
        ++count[size_t(k)];
        fHeads[size_t(t)].listGt = k * 2 + (gt ? 1 : 0);
    }
    // Counts become starts; positions are placed in text order per name.
    int sum = 0;
    for (int& c : count) {
        const int here = c;
        c = sum;
        sum += here;
    }
    count.push_back(sum);
    fPositions.resize(size_t(sum));
    fMemoAt.assign(count.begin(), count.end() - 1);
    fMemoFrom.assign(fMemoAt.size(), 0);
    for (const Head& head : fHeads)
        fPositions[size_t(fMemoAt[size_t(head.listGt >> 1)]++)] = head.pos;
    fMemoAt.assign(count.begin(), count.end() - 1);
    fEntries.clear();
    fStamp.assign(fMemoAt.size(), 0);
    fAnyStamp.assign(fMemoAt.size(), 0);
    fFirstAt.assign(fMemoAt.size(), 0);
    fLastAt.assign(fMemoAt.size(), 0);
    fRoot = whole();
}

namespace {
std::atomic<int> gNextXmlName{0};
// Larger groups are not worth a table of their own (a product with all its
// details stays well below).
constexpr qsizetype kTableChars = 16384;
}

XmlName::XmlName(QStringView name)
    : fText(core::TrimmedView(name)), fOpenHash(nameHash(false, fText)), fCloseHash(nameHash(true, fText)),
      fId(gNextXmlName.fetch_add(1, std::memory_order_relaxed))
{
    fPlain = !fText.isEmpty();
    bool ascii = true;
    for (QChar c : fText) {
        fPlain = fPlain && !endsName(c.unicode());
        ascii = ascii && c.unicode() != 0 && c.unicode() < 0x80;
    }
    fExact[0] = fPlain && ascii && fText.size() <= kExactChars;
    fExact[1] = fPlain && ascii && fText.size() + 1 <= kExactChars;
}

int XmlCursor::entryOfSlow(const XmlName& name, bool closing)
{
    const int k = nameOf(closing ? name.fCloseHash : name.fOpenHash);
    const int e = k < 0 ? -1 : k * 2 + (name.fExact[closing ? 1 : 0] && !fListMixed[size_t(k)] ? 1 : 0);
    const size_t at = size_t(name.fId) * 2 + (closing ? 1 : 0);
    if (at < kDirectNames) {
        if (at >= fEntries.size())
            fEntries.resize(std::max(at + 1, fEntries.size() * 2), -2);
        fEntries[at] = e;
    }
    return e;
}

void XmlCursor::buildGroupTable(Span span)
{
    if (++fEpoch == 0) {
        std::fill(fStamp.begin(), fStamp.end(), 0u);
        std::fill(fAnyStamp.begin(), fAnyStamp.end(), 0u);
        fEpoch = 1;
    }
    fTableGroup = span;
    fTableBuilt = true;
    fCovered = tableHolds(fGroup);
    const qsizetype end = span.end;
    // Spans are mostly asked in the order of the text: the first head is
    // looked for forward from where the last span began.
    const Head* const first = fHeads.data();
    const Head* const last = first + fHeads.size();
    const Head* it = first + std::min(fHeadMemo, fHeads.size());
    const qsizetype begin = span.begin;
    if (it > first && (it - 1)->pos >= begin) {
        it = std::lower_bound(first, it, begin, [](const Head& h, qsizetype at) { return h.pos < at; });
    } else {
        // Galloping: the distance doubles until the head is passed, and
        // the last stretch is halved, so a near span costs few steps.
        qsizetype step = 1;
        while (last - it > step && (it + step)->pos < begin) {
            it += step;
            step *= 2;
        }
        const Head* const bound = last - it > step ? it + step + 1 : last;
        it = std::lower_bound(it, bound, begin, [](const Head& h, qsizetype at) { return h.pos < at; });
    }
    fHeadMemo = size_t(it - first);
    fTableBase = int(it - first);
    // A span holds at most one head a character (see kTableChars); each
    // head kept is the last of its list until a later one links to it.
    if (fNextSame.size() < size_t(kTableChars) + 1)
        fNextSame.resize(size_t(kTableChars) + 1); // the last: where new lists link
    // Locals, so the stores into the tables are not taken to change them.
    const uint32_t epoch = fEpoch;
    const int base = fTableBase;
    uint32_t* const stamp = fStamp.data();
    uint32_t* const anyStamp = fAnyStamp.data();
    int* const firstAt = fFirstAt.data();
    int* const lastAt = fLastAt.data();
    int* const nextSame = fNextSame.data();
    for (; it != last && it->pos < end; ++it) {
        const size_t k = size_t(it->listGt >> 1);
        anyStamp[k] = epoch;
        if (!(it->listGt & 1))
            continue;
        // Without a branch on whether the list is new to the table: which
        // lists are varies from head to head.
        const int h = int(it - first);
        const bool fresh = stamp[k] != epoch;
        stamp[k] = epoch;
        firstAt[k] = fresh ? h : firstAt[k];
        nextSame[size_t(fresh ? kTableChars : lastAt[k] - base)] = h;
        nextSame[size_t(h - base)] = -1;
        lastAt[k] = h;
    }
}

qsizetype XmlCursor::firstInGroupSlow(const XmlName& name, bool closing)
{
    const int k = listOf(name, closing);
    if (k < 0)
        return -1;
    if (!fCovered) {
        // The fields of an item, and of each group in it, are read from
        // one table of the element cut at the first level when it is
        // small: one pass over its tags serves all its groups.
        const Span outer = fLevels[1];
        if (outer.begin <= fGroup.begin && fGroup.end <= outer.end && outer.end - outer.begin <= kTableChars) {
            buildGroupTable(outer);
        } else {
            // Otherwise a group asked once is not worth a table, nor is a
            // large one (the whole document, searched for the few fields
            // of its signature): their look-ups walk the name's list.
            if (fGroup.begin != fAskedGroup.begin || fGroup.end != fAskedGroup.end) {
                fAskedGroup = fGroup;
                fTableAsks = 0;
            }
            if (++fTableAsks < 2 || fGroup.end - fGroup.begin > kTableChars)
                return firstTag(name.fText, closing);
            buildGroupTable(fGroup);
        }
    }
    const qsizetype nameAt = closing ? 2 : 1;
    const qsizetype size = name.fText.size();
    const qsizetype p = firstInTable(k, nameAt + size);
    // Short ASCII names are held whole by their hashes (seven bits a
    // character): a list of such names only holds the name asked for.
    if (p < 0 || (name.fExact[closing ? 1 : 0] && !fListMixed[size_t(k)]))
        return p;
    // Otherwise names may share a list by their hashes: the characters decide.
    const QChar* d = fText.constData();
    bool same = !closing || d[p + 1] == u'/';
    for (qsizetype m = 0; same && m < size; ++m)
        same = foldChar(d[p + nameAt + m].unicode()) == foldChar(name.fText[m].unicode());
    if (same && d[p + nameAt + size] == u'>')
        return p;
    return firstTag(name.fText, closing);
}

XmlCursor::Span XmlCursor::Level(int index) const
{
    if (index < 0 || index >= kLevels)
        listIndexError(index);
    return fLevels[index];
}

int XmlCursor::nameOf(size_t hash) const
{
    const size_t mask = fSlotHash.size() - 1;
    for (size_t s = slotOf(hash, mask);; s = (s + 1) & mask) {
        const int k = fSlotName[s];
        if (k < 0 || fSlotHash[s] == hash)
            return k;
    }
}

int XmlCursor::firstFrom(int k, qsizetype from)
{
    const int* positions = fPositions.data();
    const int last = fStart[size_t(k) + 1];
    int at;
    if (from >= fMemoFrom[size_t(k)]) {
        // Forward from where the last look-up of this name stopped; a long
        // jump ahead is searched instead of walked.
        at = fMemoAt[size_t(k)];
        for (int steps = 0; at < last && positions[at] < from; ++at) {
            if (++steps == 8) {
                at = int(std::lower_bound(positions + at, positions + last, int(from)) - positions);
                break;
            }
        }
    } else {
        at = int(std::lower_bound(positions + fStart[size_t(k)], positions + last, int(from)) - positions);
    }
    fMemoFrom[size_t(k)] = from;
    fMemoAt[size_t(k)] = at;
    return at;
}

qsizetype XmlCursor::findHead(int k, bool slash, QStringView name, qsizetype from, qsizetype limit,
                              QStringView ends)
{
    if (k < 0)
        return -1;
    const QChar* d = fText.constData();
    const int last = fStart[size_t(k) + 1];
    const qsizetype nameAt = 1 + (slash ? 1 : 0);
    qsizetype best[3] = {-1, -1, -1};
    for (int at = firstFrom(k, from); at < last; ++at) {
        const qsizetype p = fPositions[size_t(at)];
        const qsizetype next = p + nameAt + name.size();
        if (next >= limit)
            break;
        if (slash && d[p + 1] != u'/')
            continue;
        // Names are short: compared here rather than by a library call.
        const QChar* there = d + p + nameAt;
        qsizetype m = 0;
        while (m < name.size() && there[m] == name[m])
            ++m;
        if (m < name.size())
            continue;
        qsizetype e = 0;
        while (e < ends.size() && ends[e] != d[next])
            ++e;
        if (e == ends.size())
            e = -1;
        if (e == 0)
            return p;
        if (e > 0 && best[e] < 0)
            best[e] = p;
    }
    for (qsizetype e = 1; e < ends.size(); ++e)
        if (best[e] >= 0)
            return best[e];
    return -1;
}

int XmlCursor::listOf(bool slash, QStringView name)
{
    // The reader asks for the same few hundred names, from text that stays
    // where it is: a name seen before at the same address, with the same
    // characters, has its list at once.
    if (name.size() > NameCache::kChars)
        return nameOf(nameHash(slash, name));
    const size_t at = ((reinterpret_cast<uintptr_t>(name.data()) >> 1) ^ size_t(name.size()) ^ (slash ? 0x5a : 0)) %
                      std::size(fNameCache);
    NameCache& e = fNameCache[at];
    if (e.data == name.data() && e.size == name.size() && e.slash == slash &&
        std::memcmp(e.chars, name.data(), size_t(name.size()) * sizeof(QChar)) == 0)
        return e.list;
    e.data = name.data();
    e.size = int(name.size());
    e.slash = slash;
    std::copy(name.begin(), name.end(), e.chars);
    e.list = nameOf(nameHash(slash, name));
    return e.list;
}

qsizetype XmlCursor::firstTag(QStringView name, bool closing)
{
    const int k = listOf(closing, name);
    if (k < 0)
        return -1;
    const QChar* d = fText.constData();
    const int last = fStart[size_t(k) + 1];
    const qsizetype nameAt = 1 + (closing ? 1 : 0);
    for (int at = firstFrom(k, fGroup.begin); at < last; ++at) {
        const qsizetype p = fPositions[size_t(at)];
        const qsizetype gt = p + nameAt + name.size();
        if (gt >= fGroup.end)
            return -1;
        if (d[gt] != u'>' || (closing && d[p + 1] != u'/'))
            continue;
        const QStringView there(d + p + nameAt, name.size());
        if (there == name)
            return p;
        bool same = true;
        for (qsizetype m = 0; same && m < name.size(); ++m)
            same = foldChar(there[m].unicode()) == foldChar(name[m].unicode());
        if (same)
            return p;
    }
    return -1;
}

qsizetype XmlCursor::IndexOfAssignment(QStringView what, Span span) const
{
    const qsizetype size = what.size();
    if (size == 0 || what.back() != u'=') {
        const qsizetype at = IndexOfText(view(span), what);
        return at < 0 ? at : span.begin + at;
    }
    const QChar* d = fText.constData();
    auto it = std::lower_bound(fEquals.begin(), fEquals.end(), span.begin + size - 1);
    for (; it != fEquals.end() && *it < span.end; ++it) {
        const qsizetype start = *it - size + 1;
        if (QStringView(d + start, size) == what)
            return start;
    }
    return -1;
}

qsizetype XmlCursor::IndexOf(QStringView head, qsizetype from, qsizetype limit)
{
    const QChar* d = fText.constData();
    const QStringView name = head.mid(1);
    auto firstIn = [&](int k) -> qsizetype {
        if (k < 0)
            return -1;
        for (int at = firstFrom(k, from); at < fStart[size_t(k) + 1]; ++at) {
            const qsizetype p = fPositions[size_t(at)];
            if (p + head.size() > limit)
                return -1;
            if (sameShortName(d + p, head.data(), head.size()))
                return p;
        }
        return -1;
    };
    bool ended = false;
    for (QChar c : name)
        ended = ended || endsName(c.unicode());
    if (ended)
        return firstIn(listOf(false, name));
    // The name may go on past the head: every name it begins counts.
    qsizetype best = -1;
    for (int k = 0; k + 1 < int(fStart.size()); ++k) {
        const qsizetype p0 = fPositions[size_t(fStart[size_t(k)])];
        if (p0 + 1 + name.size() > fText.size())
            continue;
        bool same = true;
        for (qsizetype m = 0; same && m < name.size(); ++m)
            same = foldChar(d[p0 + 1 + m].unicode()) == foldChar(name[m].unicode()) && !endsName(d[p0 + 1 + m].unicode());
        if (!same)
            continue;
        const qsizetype p = firstIn(k);
        if (p >= 0 && (best < 0 || p < best))
            best = p;
    }
    return best;
}

void XmlCursor::setLevel(int nivel, Span s)
{
    if (nivel < 0 || nivel >= kLevels)
        listIndexError(nivel);
    fLevels[nivel] = s;
    setGroup(s);
}

bool XmlCursor::Cut(int nivel, QStringView TagInicio, QStringView TagFim, int item)
{
    const QStringView open = core::TrimmedView(TagInicio);
    QStringView close = core::TrimmedView(TagFim);
    if (close.isEmpty())
        close = open;
    fLevels[0] = fRoot;
    if (nivel - 1 < 0 || nivel - 1 >= kLevels)
        listIndexError(nivel - 1);
    setGroup(Span{});
    return cutLists(nivel, open, close, listOf(false, open), listOf(true, close), item);
}

bool XmlCursor::Cut(int nivel, const XmlName& TagInicio, int item)
{
    fLevels[0] = fRoot;
    if (nivel - 1 < 0 || nivel - 1 >= kLevels)
        listIndexError(nivel - 1);
    setGroup(Span{});
    const int opening = entryOf(TagInicio, false);
    const int closing = entryOf(TagInicio, true);
    // A group the parent's table does not hold (most of an item's optional
    // groups) is known at once.
    if (item == 1 && CutKnownAbsent(nivel, TagInicio))
        return false;
    const Span parent = fLevels[nivel - 1];
    if (item == 1 && closing >= 0 && TagInicio.fPlain && tableHolds(parent)) {
        // A parent inside the table's span: a group written
        // "<name>...</name>" is found from the table.
        const qsizetype size = TagInicio.fText.size();
        const QChar* d = fText.constData();
        // The table files names without regard to case; cuts keep it.
        auto named = [&](qsizetype p, qsizetype nameAt) {
            return p >= 0 && sameShortName(d + p + nameAt, TagInicio.fText.data(), size);
        };
        const qsizetype a = (closing & 1) ? firstInSpan(closing >> 1, parent, 2 + size) : -1;
        if (named(a, 2) && opening >= 0 && (opening & 1)) {
            // As the general cut decides: the first closing tag, and the
            // first opening tag before the character after it.
            const qsizetype cutEnd = std::min<qsizetype>(parent.end, a + size + 4);
            const qsizetype from = firstInSpan(opening >> 1, {parent.begin, cutEnd}, 1 + size);
            if (named(from, 1) && from <= a) {
                qsizetype end = std::min<qsizetype>(cutEnd, a + size + 3);
                while (end > from && d[end - 1].unicode() <= 0x20)
                    --end;
                setLevel(nivel, {from, end});
                return true;
            }
        }
    }
    return cutLists(nivel, TagInicio.fText, TagInicio.fText, opening < 0 ? -1 : opening >> 1,
                    closing < 0 ? -1 : closing >> 1, item);
}

bool XmlCursor::cutLists(int nivel, QStringView open, QStringView close, int opening, int closing, int item)
{
    const Span parent = fLevels[nivel - 1];
    const qsizetype closeSize = close.size() + 3; // "</" + name + ">"
    // Each further item lies past one more closing tag; an item beyond the
    // last one does not exist.
    qsizetype skip = parent.begin;
    for (int i = 1; i < item; ++i) {
        const qsizetype p = findHead(closing, true, close, skip, parent.end, u">");
        if (p < 0)
            return false;
        skip = p + closeSize;
    }
    const qsizetype a = findHead(closing, true, close, skip, parent.end, u">:");
    if (a < 0)
        return false;
    const qsizetype cutEnd = std::min<qsizetype>(parent.end, a + closeSize + 1);
    const qsizetype from = findHead(opening, false, open, skip, cutEnd, u"> :");
    if (from < 0)
        return false;
    // The element mostly opens before the closing tag found first: that
    // tag is then its closing one, none lying between.
    const qsizetype b = from <= a ? a : findHead(closing, true, close, from, cutEnd, u">:");
    if (b < 0)
        return false;
    qsizetype end = std::min<qsizetype>(cutEnd, b + closeSize);
    const QChar* d = fText.constData();
    while (end > from && d[end - 1].unicode() <= 0x20)
        --end;
    setLevel(nivel, {from, end});
    return true;
}

bool XmlCursor::GroupHolds(QStringView text) const
{
    const QStringView group = view(fGroup);
    if (text.isEmpty() || text[0] != u'<')
        return group.contains(text);
    // Every "<" of the text is a head: the text can only start where one
    // stands, and a group holds a few dozen of them. Within the table's
    // span they are walked to from its first head, which lies near in
    // memory; a search through the whole list would miss the cache at
    // every step.
    auto first = fHeads.begin();
    if (fCovered) {
        first += fTableBase;
        while (first != fHeads.end() && first->pos < fGroup.begin)
            ++first;
    } else {
        first = std::lower_bound(fHeads.begin(), fHeads.end(), fGroup.begin,
                                 [](const Head& h, qsizetype at) { return h.pos < at; });
    }
    const QChar* d = fText.constData();
    for (auto it = first; it != fHeads.end() && it->pos + text.size() <= fGroup.end; ++it)
        if (sameShortName(d + it->pos, text.data(), text.size()))
            return true;
    return false;
}

bool XmlCursor::HasField(QStringView TAG)
{
    return firstTag(core::TrimmedView(TAG), true) >= 0;
}

bool XmlCursor::Field(QStringView TAG, QStringView& content, QStringView TAGparada)
{
    content = QStringView();
    const QStringView tag = core::TrimmedView(TAG);
    const QStringView stop = core::TrimmedView(TAGparada);
    const qsizetype c = firstTag(tag, true);
    if (c < 0)
        return false;
    const qsizetype o = firstTag(tag, false);
    const qsizetype s = stop.isEmpty() ? -1 : firstTag(stop, false);
    return fieldAt(tag.size(), c, o, !stop.isEmpty(), s, content);
}


bool XmlCursor::fieldOf(const XmlName& TAG, QStringView& content, const XmlName* TAGparada)
{
    if (!TAG.fPlain || (TAGparada && !TAGparada->fPlain))
        return Field(TAG.fText, content, TAGparada ? TAGparada->fText : QStringView());
    const qsizetype c = firstInGroup(TAG, true);
    if (c < 0)
        return false;
    const qsizetype o = firstInGroup(TAG, false);
    const qsizetype s = TAGparada ? firstInGroup(*TAGparada, false) : -1;
    return fieldAt(TAG.fText.size(), c, o, TAGparada != nullptr, s, content);
}

bool XmlCursor::fieldAt(qsizetype tagSize, qsizetype c, qsizetype o, bool hasStop, qsizetype s, QStringView& content)
{
    const qsizetype g = fGroup.begin;
    // 1-based positions in the group, 0 for none, as the search reads them.
    const qsizetype from = o >= 0 ? o - g + 1 : 0;
    qsizetype b;
    if (hasStop)
        b = s >= 0 ? s - g + 1 : from;
    else
        b = c - g + 1;
    if (b < from)
        return true;
    qsizetype start;
    if (o >= 0)
        start = o + tagSize + 2;
    else if (b > 0)
        start = g + view(fGroup).lastIndexOf(u'>', b - 1) + 1;
    else
        start = g;
    if (c > start)
        content = core::TrimmedView(QStringView(fText).mid(start, c - start));
    return true;
}

} // namespace lorvane::nfe
