#include "data/format_float.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lorvane::core {

namespace {

// A non-negative decimal number as digits with the position of the point
// (digits "12345", point 2 is 12.345).
struct Decimal {
    QString digits;
    int point = 0;

    bool isZero() const
    {
        for (QChar c : digits)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

Decimal fromDouble(double value)
{
    Decimal d;
    if (value == 0.0) {
        d.digits = QStringLiteral("0");
        d.point = 1;
        return d;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    const int e = text.indexOf(QLatin1Char('e'));
    QString mantissa = text.left(e);
    mantissa.remove(QLatin1Char('.'));
    d.digits = mantissa;
    d.point = text.mid(e + 1).toInt() + 1;
    return d;
}

Decimal fromCurrency(Currency value)
{
    Decimal d;
    QString text = value.toString(4);
    if (text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    const int dot = text.indexOf(QLatin1Char('.'));
    d.digits = text.left(dot) + text.mid(dot + 1);
    d.point = dot;
    return d;
}

// Rounds half away from zero to the given decimals; gives the integer and
// fraction digit strings (no leading zeros in the integer part, "" for 0).
void roundTo(const Decimal& d, int decimals, QString& intPart, QString& fracPart)
{
    QString digits = d.digits;
    int point = d.point;
    // Make the point fall inside the digit string.
    while (point <= 0) {
        digits.prepend(QLatin1Char('0'));
        ++point;
    }
    while (digits.size() < point + decimals + 1)
        digits.append(QLatin1Char('0'));
    const int keep = point + decimals;
    const bool up = digits.at(keep) >= QLatin1Char('5');
    digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    intPart = digits.left(point);
    fracPart = digits.mid(point);
    int lead = 0;
    while (lead < intPart.size() && intPart[lead] == QLatin1Char('0'))
        ++lead;
    intPart = intPart.mid(lead);
}

// One section of a picture, read once.
struct Picture {
    QString prefix;         // literal text before the first placeholder
    QList<QChar> intItems;  // placeholders and literals of the integer part ('0', '#', or 0 for literal)
    QStringList intLiterals;
    int intZeros = 0;       // digits always shown before the point
    bool thousands = false;
    bool hasPoint = false;
    int fracZeros = 0;
    int fracMax = 0;
    bool scientific = false;
    bool expPlus = false;
    int expDigits = 0;
    QString suffix;         // literal text after the last placeholder
};

QStringList splitSections(QStringView format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

Picture readPicture(const QString& section)
{
    Picture p;
    bool seenPlaceholder = false;
    bool inFraction = false;
    bool afterNumber = false;
    bool firstZeroSeen = false;
    QString literal;
    auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        if (!seenPlaceholder)
            p.prefix += literal;
        else if (afterNumber || inFraction)
            p.suffix += literal;
        else {
            p.intItems << QChar();
            p.intLiterals << literal;
        }
        literal.clear();
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = section.indexOf(c, i + 1);
            const int stop = end < 0 ? section.size() : end;
            literal += section.mid(i + 1, stop - i - 1);
            i = stop;
            continue;
        }
        if (afterNumber) {
            literal += c;
            continue;
        }
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && seenPlaceholder && i + 1 < section.size()
            && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            flushLiteral();
            p.scientific = true;
            p.expPlus = section[i + 1] == QLatin1Char('+');
            i += 2;
            while (i < section.size() && section[i] == QLatin1Char('0')) {
                ++p.expDigits;
                ++i;
            }
            --i;
            afterNumber = true;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!inFraction && !literal.isEmpty() && seenPlaceholder)
                flushLiteral();
            else if (!seenPlaceholder)
                flushLiteral();
            seenPlaceholder = true;
            if (inFraction) {
                if (!literal.isEmpty()) {
                    // A literal inside the fraction ends the number.
                    afterNumber = true;
                    literal += c;
                    continue;
                }
                ++p.fracMax;
                if (c == QLatin1Char('0'))
                    p.fracZeros = p.fracMax;
            } else {
                p.intItems << c;
                p.intLiterals << QString();
                if (c == QLatin1Char('0'))
                    firstZeroSeen = true;
                if (firstZeroSeen)
                    ++p.intZeros;
            }
            continue;
        }
        if (c == QLatin1Char('.') && !inFraction) {
            if (!seenPlaceholder)
                flushLiteral();
            else if (!literal.isEmpty()) {
                p.intItems << QChar();
                p.intLiterals << literal;
                literal.clear();
            }
            seenPlaceholder = true;
            inFraction = true;
            p.hasPoint = true;
            continue;
        }
        if (c == QLatin1Char(',') && !inFraction) {
            p.thousands = true;
            continue;
        }
        if (seenPlaceholder && !inFraction) {
            literal += c;
            continue;
        }
        if (inFraction) {
            literal += c;
            continue;
        }
        literal += c;
    }
    if (!seenPlaceholder) {
        p.prefix += literal;
        literal.clear();
    } else if (!literal.isEmpty()) {
        // Literal text after the last placeholder of the integer part.
        p.suffix += literal;
    }
    // Trailing integer literals belong to the suffix.
    while (!p.intItems.isEmpty() && p.intItems.last().isNull()) {
        p.suffix.prepend(p.intLiterals.last());
        p.intItems.removeLast();
        p.intLiterals.removeLast();
    }
    return p;
}

QString groupThousands(const QString& digits, QChar sep)
{
    if (sep.isNull())
        return digits;
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        const int rest = n - 1 - i;
        if (rest > 0 && rest % 3 == 0)
            out += sep;
    }
    return out;
}

QString formatWith(const Picture& p, const Decimal& value, bool negative, const FormatSettings& fs)
{
    QString intPart, fracPart;
    int exponent = 0;
    Decimal d = value;
    if (p.scientific && !d.isZero()) {
        // Normalise so that the integer part has as many digits as the
        // picture's integer placeholders (at least one).
        int lead = 0;
        while (lead < d.digits.size() && d.digits[lead] == QLatin1Char('0'))
            ++lead;
        d.digits = d.digits.mid(lead);
        d.point -= lead;
        int intPlaces = 0;
        for (QChar c : p.intItems)
            if (!c.isNull())
                ++intPlaces;
        intPlaces = std::max(intPlaces, 1);
        exponent = d.point - intPlaces;
        d.point = intPlaces;
    }
    roundTo(d, p.fracMax, intPart, fracPart);
    if (p.scientific && intPart.size() > std::max(1, int(p.intItems.size()))) {
        // Rounding carried into a new digit: renormalise.
        Decimal again;
        again.digits = intPart + fracPart;
        again.point = int(intPart.size()) - 1;
        ++exponent;
        roundTo(again, p.fracMax, intPart, fracPart);
    }
    // Optional fraction digits go when they are zeros.
    while (fracPart.size() > p.fracZeros && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    const bool isZero = intPart.isEmpty()
        && std::all_of(fracPart.begin(), fracPart.end(), [](QChar c) { return c == QLatin1Char('0'); });
    while (intPart.size() < p.intZeros)
        intPart.prepend(QLatin1Char('0'));

    QString number;
    const bool hasLiterals = std::any_of(p.intItems.begin(), p.intItems.end(), [](QChar c) { return c.isNull(); });
    if (!hasLiterals) {
        number = p.thousands ? groupThousands(intPart, fs.thousandSeparator) : intPart;
    } else {
        // Digits fill the placeholders from the right; surplus digits go to
        // the leftmost one; literals show only inside the number.
        QString digits = intPart;
        QStringList pieces;
        for (int i = int(p.intItems.size()) - 1; i >= 0; --i) {
            if (p.intItems[i].isNull()) {
                pieces.prepend(p.intLiterals[i]);
                continue;
            }
            bool leftmost = true;
            for (int j = 0; j < i; ++j)
                if (!p.intItems[j].isNull())
                    leftmost = false;
            if (leftmost) {
                pieces.prepend(digits);
                digits.clear();
            } else if (!digits.isEmpty()) {
                pieces.prepend(digits.right(1));
                digits.chop(1);
            } else {
                pieces.prepend(QString());
            }
        }
        // Drop literals left of the first digit.
        while (!pieces.isEmpty() && (pieces.first().isEmpty() || !pieces.first().at(0).isDigit()))
            pieces.removeFirst();
        number = pieces.join(QString());
    }
    if (!fracPart.isEmpty())
        number += fs.decimalSeparator + fracPart;
    if (p.scientific) {
        QString exp = QString::number(std::abs(exponent));
        while (exp.size() < p.expDigits)
            exp.prepend(QLatin1Char('0'));
        number += QLatin1Char('E');
        if (exponent < 0)
            number += QLatin1Char('-');
        else if (p.expPlus)
            number += QLatin1Char('+');
        number += exp;
    }
    QString out = p.prefix;
    if (negative && !isZero)
        out += QLatin1Char('-');
    out += number;
    out += p.suffix;
    return out;
}

QString formatDecimal(QStringView format, const Decimal& value, bool negative, bool zero,
                      const FormatSettings& fs)
{
    const QStringList sections = splitSections(format);
    QString section = sections.value(0);
    bool showSign = negative;
    if (zero && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
        showSign = false;
    } else if (negative && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        showSign = false;
    }
    return formatWith(readPicture(section), value, showSign, fs);
}

} // namespace

QString FormatFloat(QStringView AFormat, double AValue, const FormatSettings& AFs)
{
    if (AFormat.isEmpty() || std::isnan(AValue) || std::isinf(AValue))
        return FloatToStr(AValue, AFs);
    return formatDecimal(AFormat, fromDouble(AValue), AValue < 0, AValue == 0.0, AFs);
}

QString FormatCurr(QStringView AFormat, Currency AValue, const FormatSettings& AFs)
{
    if (AFormat.isEmpty()) {
        QString text = AValue.toString(4, AFs.decimalSeparator);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(AFs.decimalSeparator))
            text.chop(1);
        return text;
    }
    return formatDecimal(AFormat, fromCurrency(AValue), AValue.raw() < 0, AValue.isZero(), AFs);
}

} // namespace lorvane::core
