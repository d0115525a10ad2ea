#include "core/util/currency.h"

#include "core/util/exception.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace lorvane::core {

namespace {

// Integer power of ten, saturating; enough for the shifts done here.
bool mulAdd(int64_t& acc, int digit)
{
    if (acc > (std::numeric_limits<int64_t>::max() - digit) / 10)
        return false;
    acc = acc * 10 + digit;
    return true;
}

__int128 roundDiv(__int128 num, __int128 den)
{
    // Half away from zero.
    bool neg = (num < 0) != (den < 0);
    __int128 n = num < 0 ? -num : num;
    __int128 d = den < 0 ? -den : den;
    __int128 q = n / d;
    if ((n % d) * 2 >= d)
        ++q;
    return neg ? -q : q;
}

Currency fromWide(__int128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return Currency::fromRaw(int64_t(v));
}

} // namespace

Currency Currency::fromInt(int64_t whole)
{
    return fromWide(__int128(whole) * Scale);
}

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    // Widened on the stack: a page of invoices turns thousands of numbers
    // into money, and a heap text for each would be most of its allocations.
    char16_t wide[sizeof buf];
    const qsizetype length = res.ptr - buf;
    for (qsizetype i = 0; i < length; ++i)
        wide[i] = char16_t(static_cast<unsigned char>(buf[i]));
    auto c = fromText(QStringView(wide, length));
    if (!c)
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return *c;
}

std::optional<Currency> Currency::fromText(QStringView text, QChar decimalSeparator)
{
    qsizetype i = 0, n = text.size();
    while (i < n && text[i].unicode() <= 0x20)
        ++i;
    while (n > i && text[n - 1].unicode() <= 0x20)
        --n;
    bool neg = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        neg = text[i] == QLatin1Char('-');
        ++i;
    }
    // Collect up to 38 significant digits with the decimal exponent they carry.
    __int128 mant = 0;
    int exp10 = 0;
    bool anyDigit = false, overflowDigits = false;
    int roundDigit = -1; // first digit dropped beyond the kept precision
    auto takeDigit = [&](int d, bool fraction) {
        anyDigit = true;
        if (!overflowDigits && mant < (__int128(1) << 120) / 10) {
            mant = mant * 10 + d;
            if (fraction)
                --exp10;
        } else {
            overflowDigits = true;
            if (roundDigit < 0)
                roundDigit = d;
            if (!fraction)
                ++exp10;
        }
    };
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        takeDigit(text[i++].unicode() - '0', false);
    if (i < n && text[i] == decimalSeparator) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            takeDigit(text[i++].unicode() - '0', true);
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool eneg = false;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            eneg = text[i] == QLatin1Char('-');
            ++i;
        }
        int64_t e = 0;
        bool edig = false;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            if (!mulAdd(e, text[i++].unicode() - '0') || e > 100000)
                return std::nullopt;
            edig = true;
        }
        if (!edig)
            return std::nullopt;
        exp10 += int(eneg ? -e : e);
    }
    if (i != n)
        return std::nullopt;
    if (mant == 0)
        return Currency();
    // value = mant * 10^exp10; we want value * 10^4.
    int shift = exp10 + Decimals;
    // The most negative value has one more unit than the most positive.
    const __int128 limit = __int128(std::numeric_limits<int64_t>::max()) + (neg ? 1 : 0);
    __int128 raw;
    if (shift >= 0) {
        raw = mant;
        for (int k = 0; k < shift; ++k) {
            if (raw > limit)
                return std::nullopt;
            raw *= 10;
        }
        if (raw > limit)
            return std::nullopt;
    } else {
        if (-shift > 38)
            return Currency();
        __int128 den = 1;
        for (int k = 0; k < -shift; ++k)
            den *= 10;
        raw = roundDiv(mant, den);
        if (raw > limit)
            return std::nullopt;
    }
    (void)roundDigit;
    return fromRaw(int64_t(neg ? -raw : raw));
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= Decimals)
        return *this;
    if (decimals < 0)
        decimals = 0;
    int64_t unit = 1;
    for (int k = decimals; k < Decimals; ++k)
        unit *= 10;
    return fromWide(roundDiv(fRaw, unit) * unit);
}

QString Currency::toString(int decimals, QChar decimalSeparator) const
{
    if (decimals < 0)
        decimals = 0;
    Currency r = rounded(decimals);
    __int128 v = r.fRaw;
    bool neg = v < 0;
    if (neg)
        v = -v;
    const int64_t whole = int64_t(v / Scale);
    int64_t frac = int64_t(v % Scale);
    QString s;
    if (neg)
        s += QLatin1Char('-');
    s += QString::number(whole);
    if (decimals > 0) {
        s += decimalSeparator;
        QString f = QString::number(frac).rightJustified(Decimals, QLatin1Char('0'));
        if (decimals < Decimals)
            f.truncate(decimals);
        else
            f += QString(decimals - Decimals, QLatin1Char('0'));
        s += f;
    }
    return s;
}

Currency Currency::operator+(Currency o) const { return fromWide(__int128(fRaw) + o.fRaw); }
Currency Currency::operator-(Currency o) const { return fromWide(__int128(fRaw) - o.fRaw); }
Currency Currency::operator*(Currency o) const { return fromWide(roundDiv(__int128(fRaw) * o.fRaw, Scale)); }

Currency Currency::operator/(Currency o) const
{
    if (o.fRaw == 0)
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    return fromWide(roundDiv(__int128(fRaw) * Scale, o.fRaw));
}

} // namespace lorvane::core
