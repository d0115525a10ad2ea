#include "nfe/xml/number_format.h"

#include "core/util/currency.h"
#include "core/util/exception.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>

namespace lorvane::nfe {

namespace {

// The shortest fixed-notation text that reads back as the same double.
QString shortestFixed(double value)
{
    char buffer[1200];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, res.ptr - buffer);
}

// Fixed-notation ASCII text ("-12.50", "3", "") split into the buffer.
void splitFixed(const char* begin, const char* end, DecimalDigits& d)
{
    d.negative = false;
    if (begin < end && *begin == '-') {
        d.negative = true;
        ++begin;
    }
    const char* dot = std::find(begin, end, '.');
    const char* fraction = dot == end ? end : dot + 1;
    const int fractionSize = int(end - fraction);
    int wholeSize = int(dot - begin);
    // An empty integer part reads as "0"; both parts are bounded by the buffer.
    if (wholeSize == 0) {
        d.text[0] = '0';
        wholeSize = 1;
    } else {
        std::memmove(d.text, begin, size_t(wholeSize));
    }
    std::memmove(d.text + wholeSize, fraction, size_t(fractionSize));
    d.wholeSize = wholeSize;
    d.fractionSize = fractionSize;
}

// The digits of an integer magnitude, most significant first; returns the count.
template <typename Unsigned>
int unsignedDigits(Unsigned value, char* out)
{
    char reversed[48];
    int n = 0;
    do {
        reversed[n++] = char('0' + int(value % 10));
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    return n;
}

bool allZeros(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != '0')
            return false;
    return true;
}

} // namespace

bool DecimalDigits::isZero() const
{
    return allZeros(text, wholeSize) && isWhole();
}

bool DecimalDigits::isWhole() const
{
    return allZeros(text + wholeSize, fractionSize);
}

bool ExactDecimalDigitsOf(const core::Variant& value, DecimalDigits& out)
{
    switch (value.kind()) {
    case core::Variant::Kind::Empty:
        out.negative = false;
        out.text[0] = '0';
        out.wholeSize = 1;
        out.fractionSize = 0;
        return true;
    case core::Variant::Kind::Null:
    case core::Variant::Kind::Array:
    case core::Variant::Kind::Bytes:
        return false;
    case core::Variant::Kind::Currency: {
        // Four fixed decimals, as the currency writes itself.
        const int64_t raw = value.toCurrency().raw();
        out.negative = raw < 0;
        // The magnitude of every raw value, the most negative included, fits
        // 64 unsigned bits: no 128-bit division.
        const uint64_t magnitude = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
        const auto scale = uint64_t(core::Currency::Scale);
        out.wholeSize = unsignedDigits(magnitude / scale, out.text);
        unsigned fraction = unsigned(magnitude % scale);
        for (int i = core::Currency::Decimals - 1; i >= 0; --i) {
            out.text[out.wholeSize + i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        out.fractionSize = core::Currency::Decimals;
        return true;
    }
    case core::Variant::Kind::Int32:
    case core::Variant::Kind::Int64: {
        const int64_t n = value.toInt64();
        out.negative = n < 0;
        out.wholeSize = unsignedDigits(n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n), out.text);
        out.fractionSize = 0;
        return true;
    }
    default:
        break;
    }
    double number = 0;
    try {
        number = value.toDouble();
    } catch (const core::Exception&) {
        return false;
    }
    if (!std::isfinite(number))
        return false;
    char buffer[1200];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    if (res.ec != std::errc()) {
        splitFixed(buffer, buffer, out);
        return true;
    }
    splitFixed(buffer, res.ptr, out);
    return true;
}

void AppendRoundedDecimal(const DecimalDigits& d, int decimals, QChar separator, QString& out)
{
    if (decimals < 0)
        decimals = 0;
    // One spare place in front for a carry out of the leading digit.
    char digits[sizeof d.text + 64];
    int size = 1;
    digits[0] = '0';
    std::memcpy(digits + size, d.text, size_t(d.wholeSize));
    size += d.wholeSize;
    const char* fraction = d.text + d.wholeSize;
    for (int i = 0; i < decimals; ++i)
        digits[size++] = i < d.fractionSize ? fraction[i] : '0';
    if (d.fractionSize > decimals && fraction[decimals] >= '5') {
        int i = size - 1;
        while (digits[i] == '9')
            digits[i--] = '0';
        ++digits[i];
    }
    const int wholeEnd = size - decimals;
    int lead = 0;
    while (lead < wholeEnd - 1 && digits[lead] == '0')
        ++lead;
    if (d.negative && !allZeros(digits, size))
        out.append(u'-');
    out.append(QLatin1String(digits + lead, wholeEnd - lead));
    if (decimals > 0) {
        out.append(separator);
        out.append(QLatin1String(digits + wholeEnd, decimals));
    }
}

int DecimalPlacesOf(TnfeTipoCampo kind)
{
    switch (kind) {
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe5: return 5;
    case tcDe6: return 6;
    case tcDe7: return 7;
    case tcDe8: return 8;
    case tcDe10: return 10;
    default: return -1;
    }
}

DecimalText ParseFixedDecimal(const QString& text)
{
    DecimalText d;
    QStringView s(text);
    if (s.startsWith(u'-')) {
        d.negative = true;
        s = s.mid(1);
    }
    const qsizetype dot = s.indexOf(u'.');
    if (dot < 0) {
        d.whole = s.toString();
    } else {
        d.whole = s.left(dot).toString();
        d.fraction = s.mid(dot + 1).toString();
    }
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    return d;
}

QString RoundDecimal(const DecimalText& d, int decimals, QChar separator)
{
    QString digits = d.whole + d.fraction.left(decimals);
    if (d.fraction.size() < decimals)
        digits += QString(decimals - d.fraction.size(), QLatin1Char('0'));
    if (d.fraction.size() > decimals && d.fraction[decimals] >= u'5') {
        qsizetype i = digits.size() - 1;
        while (i >= 0) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(u'1');
    }
    QString whole = digits.left(digits.size() - decimals);
    const QString fraction = digits.right(decimals);
    qsizetype lead = 0;
    while (lead < whole.size() - 1 && whole[lead] == u'0')
        ++lead;
    whole = whole.mid(lead);
    bool zero = true;
    for (QChar c : digits)
        if (c != u'0')
            zero = false;
    QString out;
    if (d.negative && !zero)
        out += u'-';
    out += whole;
    if (decimals > 0) {
        out += separator;
        out += fraction;
    }
    return out;
}

bool ExactDecimalOf(const core::Variant& value, DecimalText& out)
{
    DecimalDigits digits;
    if (!ExactDecimalDigitsOf(value, digits))
        return false;
    out.negative = digits.negative;
    out.whole = QString::fromLatin1(digits.text, digits.wholeSize);
    out.fraction = QString::fromLatin1(digits.text + digits.wholeSize, digits.fractionSize);
    return true;
}

QString ValueAsText(const core::Variant& value)
{
    switch (value.kind()) {
    case core::Variant::Kind::Int32:
    case core::Variant::Kind::Int64:
        return QString::number(value.toInt64());
    case core::Variant::Kind::Currency: {
        QString s = value.toCurrency().toString(core::Currency::Decimals);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        return s;
    }
    case core::Variant::Kind::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return core::VarToStr(value);
        QString s = shortestFixed(d);
        if (s.size() > 40) {
            char buffer[64];
            const auto res = std::to_chars(buffer, buffer + sizeof buffer, d);
            s = QString::fromLatin1(buffer, res.ptr - buffer);
        }
        return s;
    }
    default:
        return core::VarToStr(value);
    }
}

bool FormatDecimalExact(double value, int decimals, QChar separator, QString& text)
{
    if (!std::isfinite(value))
        return false;
    text = RoundDecimal(ParseFixedDecimal(shortestFixed(value)), decimals < 0 ? 0 : decimals, separator);
    return true;
}

} // namespace lorvane::nfe
