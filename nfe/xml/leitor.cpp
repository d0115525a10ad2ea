#include "nfe/xml/leitor.h"

#include "nfe/xml/number_format.h"

#include "core/util/date_time.h"
#include "core/util/exception.h"
#include "core/util/integer_text.h"
#include "core/util/string_list.h"
#include "core/util/string_routines.h"
#include "core/util/text.h"
#include "core/util/win1252.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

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

// A field of implied decimal places as a number text, the point before
// the last `decimals` digits ("12345" with two places is "123.45"); a
// leading minus is taken off into `negative`.
QString impliedDecimalText(const QString& content, int decimals, bool& negative)
{
    QString s = core::Trim(content);
    negative = s.startsWith(u'-');
    if (negative)
        s.remove(0, 1);
    if (s.size() <= decimals)
        s = s.rightJustified(decimals + 1, QLatin1Char('0'));
    return s.left(s.size() - decimals) + u'.' + s.right(decimals);
}

double readImpliedDecimals(const QString& content, int decimals)
{
    if (core::Trim(content).isEmpty())
        return 0;
    bool negative = false;
    const double value = FieldDecimal(impliedDecimalText(content, decimals, negative));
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
QString FieldText(QStringView content)
{
    return decodeEntities(content);
}

namespace {

// FieldInteger64 of UTF-16 units or UTF-8 bytes alike: a character that is
// no ASCII digit is no digit in either.
template <class Char>
int64_t integerOf(const Char* begin, const Char* end)
{
    // The sign stays; every other character that is no digit goes.
    const bool negative = begin != end && *begin == Char('-');
    uint64_t value = 0;
    bool any = false;
    for (const Char* p = begin; p != end; ++p) {
        const auto u = *p;
        if (u < Char('0') || u > Char('9'))
            continue;
        any = true;
        const unsigned digit = unsigned(u - Char('0'));
        // The magnitude of the smallest value is one past the largest.
        const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
        if (value > (limit - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    if (!any)
        return 0;
    return negative ? int64_t(0 - value) : int64_t(value);
}

int32_t narrowed(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max() ? int32_t(value)
                                                                                                        : 0;
}

} // namespace

int32_t FieldInteger(QStringView content)
{
    return narrowed(FieldInteger64(content));
}

int32_t FieldInteger(std::string_view content)
{
    return narrowed(FieldInteger64(content));
}

int64_t FieldInteger64(QStringView content)
{
    return integerOf(content.utf16(), content.utf16() + content.size());
}

int64_t FieldInteger64(std::string_view content)
{
    return integerOf(content.data(), content.data() + content.size());
}

namespace {

// The content as a number text that from_chars and Currency::fromText both
// read alike, written into `out` (room for as many characters as the
// content has): blanks trimmed, the last separator ("." or ",") a point and
// the others dropped, a leading "+" dropped. Its length; -1 when a character
// other than digits, signs and exponent marks stands in it (letters would
// let "inf" or "nan" in), or when nothing is left.
template <class Char>
qsizetype plainNumber(std::string_view content, Char* out)
{
    while (!content.empty() && static_cast<unsigned char>(content.front()) <= 0x20)
        content.remove_prefix(1);
    while (!content.empty() && static_cast<unsigned char>(content.back()) <= 0x20)
        content.remove_suffix(1);
    if (!content.empty() && content.front() == '+')
        content.remove_prefix(1);
    size_t lastSeparator = content.size(); // none: past the end
    for (size_t i = content.size(); i-- > 0;) {
        if (content[i] == '.' || content[i] == ',') {
            lastSeparator = i;
            break;
        }
    }
    Char* o = out;
    for (size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '.' || c == ',') {
            if (i == lastSeparator)
                *o++ = Char('.');
            continue;
        }
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return -1;
        *o++ = Char(c);
    }
    // A second sign in front is none that from_chars takes.
    return o == out || out[0] == Char('+') ? -1 : o - out;
}

} // namespace

bool ReadDecimal(std::string_view content, double& value)
{
    QVarLengthArray<char, 64> number(qsizetype(content.size()));
    const qsizetype length = plainNumber(content, number.data());
    if (length < 0)
        return false;
    double d = 0;
    const char* const last = number.data() + length;
    const auto res = std::from_chars(number.data(), last, d, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(d))
        return false;
    value = d;
    return true;
}

bool ReadDecimal(QStringView content, double& value)
{
    const QByteArray bytes = content.toUtf8();
    return ReadDecimal(std::string_view(bytes.constData(), size_t(bytes.size())), value);
}

double FieldDecimal(QStringView content)
{
    double value = 0;
    return ReadDecimal(content, value) ? value : 0;
}

AmountReading ReadAmount(std::string_view content, core::Currency& value)
{
    QVarLengthArray<char16_t, 64> number(qsizetype(content.size()));
    const qsizetype length = plainNumber(content, number.data());
    if (length < 0)
        return AmountReading::NotANumber;
    if (const std::optional<core::Currency> read = core::Currency::fromText(QStringView(number.data(), length))) {
        value = *read;
        return AmountReading::Read;
    }
    // A number, but past the amount's range; or no number at all.
    double asDouble = 0;
    return ReadDecimal(content, asDouble) ? AmountReading::TooLarge : AmountReading::NotANumber;
}

core::Currency FieldCurrency(QStringView content)
{
    const QByteArray bytes = content.toUtf8();
    core::Currency value;
    if (ReadAmount(std::string_view(bytes.constData(), size_t(bytes.size())), value) == AmountReading::TooLarge)
        throw core::EOverflow(QStringLiteral("Floating point overflow"));
    return value;
}

core::Currency FieldAmount(TnfeTipoCampo Tipo, const QString& content, bool floatIsIntString)
{
    if (!floatIsIntString || core::Trim(content).isEmpty())
        return FieldCurrency(content);
    bool negative = false;
    const core::Currency value = FieldCurrency(impliedDecimalText(content, DecimalPlacesOf(Tipo), negative));
    // Subtracted, so that a value without a negative raises as too large.
    return negative ? core::Currency() - value : value;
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

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// The key an element's name is found by: ASCII letters in lower case.
std::string foldedKey(std::string_view name)
{
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), foldAscii);
    return key;
}

inline bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // A document spells its names alike throughout: most are the same bytes.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

// The local name of a qualified one: what follows the last colon.
std::string_view localName(const char* qualified)
{
    const std::string_view name(qualified);
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmedXml(std::string_view s)
{
    while (!s.empty() && isXmlBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isXmlBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

bool isText(pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

std::atomic<size_t> nextNameId{0};

} // namespace

namespace {

// The length and three letters (the first two, the last) tell a document's
// names apart well enough; the comparison decides. Upper and lower case of a
// letter differ in the bit 0x20 alone.
inline size_t nameHash(std::string_view localName)
{
    if (localName.empty())
        return 0;
    const auto letter = [](char c) { return size_t(static_cast<unsigned char>(c | 0x20)); };
    return localName.size() | letter(localName[0]) << 16 | letter(localName[localName.size() > 1 ? 1 : 0]) << 24 |
           letter(localName.back()) << 32;
}

} // namespace

size_t XmlTree::hashOf(std::string_view localName)
{
    return nameHash(localName);
}

inline XmlTree::NameKey XmlTree::keyOf(const char* qualified)
{
    const char* start = qualified;
    const char* p = qualified;
    for (; *p; ++p)
        if (*p == ':')
            start = p + 1;
    const std::string_view name(start, size_t(p - start));
    return {name, nameHash(name)};
}

XmlName::XmlName(QStringView name)
    : fText(core::TrimmedView(name)), fKey(foldedKey(fText.toUtf8().toStdString())), fHash(XmlTree::hashOf(fKey)),
      fId(nextNameId.fetch_add(1))
{
}

XmlTree::XmlTree(const QString& text, bool fragment) : fDoc(std::make_unique<pugi::xml_document>())
{
    QStringView view(text);
    if (!view.isEmpty() && view.front() == QChar(0xFEFF))
        view = view.mid(1);
    // The text is Unicode already: any encoding the declaration names was
    // applied when the bytes were decoded.
    fUtf8 = view.toUtf8();
    // An element's first run of text is kept as its value rather than as a
    // node of its own: most elements are fields holding one run.
    const unsigned flags = pugi::parse_default | pugi::parse_embed_pcdata | (fragment ? pugi::parse_fragment : 0u);
    const pugi::xml_parse_result parsed =
        fDoc->load_buffer_inplace(fUtf8.data(), size_t(fUtf8.size()), flags, pugi::encoding_utf8);
    // An empty text is a document without elements, not a fault: what it
    // lacks is for the caller to say.
    if (!parsed && parsed.status != pugi::status_no_document_element) {
        const qsizetype at = QString::fromUtf8(view.toUtf8().left(qsizetype(parsed.offset))).size() + 1;
        throw core::Exception(QStringLiteral("XML mal formado: %1 (caractere %2)")
                                  .arg(QString::fromLatin1(parsed.description()))
                                  .arg(at));
    }

    // Depth first, in document order, as the parser walks its own nodes:
    // an element stays open until one at its depth or above comes, or the
    // walk ends.
    struct Walker : pugi::xml_tree_walker {
        XmlTree& tree;
        std::vector<int> open;
        explicit Walker(XmlTree& t) : tree(t) {}
        void closeTo(size_t depth)
        {
            for (; open.size() > depth; open.pop_back())
                tree.fElements[size_t(open.back())].end = tree.count();
        }
        bool for_each(pugi::xml_node& n) override
        {
            if (n.type() != pugi::node_element)
                return true;
            closeTo(size_t(depth()));
            const int e = tree.count();
            const int name = tree.numberOf(keyOf(n.name()), e);
            tree.fElements.push_back({n, e + 1, name});
            tree.fParents.push_back(open.empty() ? -1 : open.back());
            open.push_back(e);
            tree.fDepth = std::max(tree.fDepth, int(open.size()));
            return true;
        }
    } walker(*this);
    // Markup takes a good part of a document: an element for every twenty
    // bytes or so is room enough for most.
    fElements.reserve(size_t(fUtf8.size()) / 20);
    fParents.reserve(fElements.capacity());
    fNameSlots.resize(256);
    fDoc->traverse(walker);
    walker.closeTo(0);
}

inline size_t XmlTree::slotOf(std::string_view name, size_t hash) const
{
    const size_t mask = fNameSlots.size() - 1;
    // The hash spread over all its bits first: names that differ in their
    // last letters alone differ in few of the hash's bits.
    size_t spread = (hash ^ (hash >> 33)) * 0xff51afd7ed558ccdull;
    spread ^= spread >> 33;
    for (size_t i = spread & mask;; i = (i + 1) & mask) {
        const NameSlot& slot = fNameSlots[i];
        if (slot.number < 0 || (slot.hash == hash && sameName(slot.name, name)))
            return i;
    }
}

inline int XmlTree::numberOf(NameKey key, int element)
{
    const NameSlot& slot = fNameSlots[slotOf(key.name, key.hash)];
    return slot.number >= 0 ? slot.number : added(key, element);
}

int XmlTree::added(NameKey key, int element)
{
    // Kept at most half full, so that a probe soon meets a free slot.
    if (2 * (fNames + 1) > int(fNameSlots.size())) {
        std::vector<NameSlot> old(fNameSlots.size() * 2);
        old.swap(fNameSlots);
        for (NameSlot& taken : old)
            if (taken.number >= 0)
                fNameSlots[slotOf(taken.name, taken.hash)] = std::move(taken);
    }
    fNameSlots[slotOf(key.name, key.hash)] = {std::string(key.name), key.hash, fNames};
    // Names are numbered as the walk meets them: this element is the first.
    fFirstOfName.push_back(element);
    return fNames++;
}

XmlTree::~XmlTree() = default;

int XmlTree::nameIndex(std::string_view key, size_t hash) const
{
    // The table holds local names: none holds a colon (or a NUL).
    if (key.find_first_of(std::string_view(":\0", 2)) != std::string_view::npos)
        return -1;
    return fNameSlots.empty() ? -1 : fNameSlots[slotOf(key, hash)].number;
}

int XmlTree::findIn(int name, Range in, int item) const
{
    if (name < 0 || in.isEmpty() || item < 1)
        return -1;
    for (int e = in.begin; e < in.end; ++e) {
        const Element& at = fElements[size_t(e)];
        if (at.name != name)
            continue;
        if (--item == 0)
            return e;
        // Elements of the same name below this one are not counted.
        e = at.end - 1;
    }
    return -1;
}

int XmlTree::find(const XmlName& name, Range in, int item)
{
    return findIn(nameIndex(name), in, item);
}

void XmlTree::GroupIndex::set(XmlTree& tree, Range range)
{
    if (fTree != &tree) {
        fTree = &tree;
        fFirst.assign(size_t(tree.fNames), -1);
    }
    fRange = range;
    // The whole tree's first elements were noted as the tree was read.
    fBuilt = range.begin == 0 && range.end == tree.count();
    if (fBuilt)
        fFirst = tree.fFirstOfName;
}

void XmlTree::GroupIndex::build()
{
    if (fTree)
        for (int e = fRange.end; e-- > fRange.begin;)
            fFirst[size_t(fTree->fElements[size_t(e)].name)] = e;
    fBuilt = true;
}

int XmlTree::find(QStringView name, Range in, int item) const
{
    const QByteArray key = core::TrimmedView(name).toUtf8();
    const std::string_view view(key.constData(), size_t(key.size()));
    return findIn(nameIndex(view, hashOf(view)), in, item);
}

QString XmlTree::name(int element) const { return fromUtf8(localName(fElements[size_t(element)].node.name())); }

std::string_view XmlTree::textBytes(int element, std::string& joined) const
{
    // The first run of text is the element's value; runs after a comment,
    // a CDATA section or a child element are nodes of their own.
    const pugi::xml_node n = fElements[size_t(element)].node;
    pugi::xml_node more = n.first_child();
    while (more && !isText(more))
        more = more.next_sibling();
    if (!more)
        return trimmedXml(n.value());
    joined = n.value();
    for (; more; more = more.next_sibling())
        if (isText(more))
            joined += more.value();
    return trimmedXml(joined);
}

QString XmlTree::text(int element) const
{
    std::string joined;
    return fromUtf8(textBytes(element, joined));
}

pugi::xml_attribute XmlTree::attributeOf(int element, QStringView name) const
{
    if (element < 0 || element >= count())
        return {};
    // The name as the parser's UTF-8, in room of its own on the stack.
    QStringEncoder encoder(QStringEncoder::Utf8);
    QVarLengthArray<char, 32> bytes(encoder.requiredSpace(name.size()));
    const std::string_view key(bytes.data(), size_t(encoder.appendToBuffer(bytes.data(), name) - bytes.data()));
    for (pugi::xml_attribute a = fElements[size_t(element)].node.first_attribute(); a; a = a.next_attribute())
        if (sameName(localName(a.name()), key))
            return a;
    return {};
}

QString XmlTree::attribute(int element, QStringView name) const
{
    const pugi::xml_attribute a = attributeOf(element, name);
    return a ? core::Trim(QString::fromUtf8(a.value())) : QString();
}

bool XmlTree::hasAttribute(int element, QStringView name) const { return bool(attributeOf(element, name)); }

QString XmlTree::outerXml(int element) const
{
    struct Writer : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    } w;
    fElements[size_t(element)].node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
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
            content = tree.text(at);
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

int TLeitor::PosFrom(const QString& SubStr, const QString& S, int start)
{
    if (SubStr.isEmpty() || start < 1 || start > S.size())
        return 0;
    return int(S.indexOf(SubStr, start - 1, Qt::CaseSensitive)) + 1;
}

int TLeitor::PosLast(const QString& SubStr, const QString& S)
{
    int last = 0;
    for (int at = PosFrom(SubStr, S, 1); at > 0; at = PosFrom(SubStr, S, at + 1))
        last = at;
    return last;
}

QString TLeitor::DecodeXmlEntities(const QString& text)
{
    return decodeEntities(text);
}

} // namespace lorvane::nfe