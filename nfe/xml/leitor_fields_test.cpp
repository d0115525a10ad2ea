// The typed conversions of field contents, held to string-by-string
// readings kept here only as the reference.
#include "nfe/xml/leitor.h"
#include "nfe/xml/test_leitor_samples.h"

#include "core/util/exception.h"
#include "core/util/integer_text.h"
#include "core/util/text.h"


#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

using namespace lorvane::nfe;
using namespace lorvane::nfe::test_leitor;


namespace {

// A number text with its separators as the reader takes them: trimmed, the
// last "." or "," a point and the others dropped, a leading "+" dropped.
QString separatorsAsPoint(const QString& content)
{
    QString s = lorvane::core::Trim(content);
    s.replace(u',', u'.');
    const qsizetype last = s.lastIndexOf(u'.');
    if (last >= 0) {
        QString head = s.left(last);
        head.remove(u'.');
        s = head + s.mid(last);
    }
    if (s.startsWith(u'+'))
        s.remove(0, 1);
    return s;
}

double referenceDecimal(const QString& content)
{
    QString s = separatorsAsPoint(content);
    if (s.isEmpty())
        return 0;
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return 0;
    const std::string bytes = s.toStdString();
    double d = 0;
    const auto res = std::from_chars(bytes.data(), bytes.data() + bytes.size(), d, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != bytes.data() + bytes.size() || !std::isfinite(d))
        return 0;
    return d;
}

int32_t referenceInteger(const QString& content)
{
    const bool negative = content.startsWith(u'-');
    QString digits;
    for (QChar c : content)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    if (negative)
        digits.prepend(u'-');
    int32_t n = 0;
    if (!lorvane::core::TryReadDecimalInteger<int32_t>(digits, n))
        n = 0;
    return n;
}

bool sameDouble(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

TEST(FieldConversions, TypedReadingsMatchTheReadingsThroughStrings)
{
    const QStringList fixed = {u(""),          u("0"),           u("-0"),         u("1234.56"),    u("1.234,56"),
                               u("1,234.56"),  u("+7"),          u("++7"),        u(" 7 "),        u("."),
                               u(",5"),        u("5,"),          u("1e5"),        u("1e400"),      u("-1e-400"),
                               u("inf"),       u("nan"),         u("12a"),        u("１２"),        u("2147483647"),
                               u("2147483648"), u("-2147483648"), u("-2147483649"), u("00000000000000000000012"),
                               u("0.1234567890123456789012345678901234567890123456789012345678901234567890"),
                               u("-"),         u("5-"),          u("1.2.3,4"),    u("e"),          u("1E+2")};
    QStringList cases = fixed;
    const QString alphabet = u("0123456789.,+-eE x\t");
    Lcg rnd{4242};
    for (int i = 0; i < 4000; ++i) {
        QString s;
        const int length = rnd.below(i % 10 == 0 ? 80 : 12);
        for (int k = 0; k < length; ++k)
            s += alphabet[rnd.below(int(alphabet.size()))];
        cases << s;
    }
    for (const QString& s : cases) {
        EXPECT_TRUE(sameDouble(FieldDecimal(s), referenceDecimal(s))) << '"' << s.toStdString() << '"';
        EXPECT_EQ(FieldInteger(s), referenceInteger(s)) << '"' << s.toStdString() << '"';
    }
    EXPECT_EQ(FieldDecimal(u("1.234,56")), 1234.56);
    EXPECT_EQ(FieldInteger(u("-2147483648")), std::numeric_limits<int32_t>::min());
}

namespace {

using lorvane::core::Currency;

// The amount as it was read through the double: the double's shortest text
// taken to four places.
QString throughDouble(const QString& s)
{
    try {
        const double value = referenceDecimal(s);
        return QString::number((value == 0 ? Currency() : Currency::fromDouble(value)).raw());
    } catch (const lorvane::core::Exception&) {
        return u("raised");
    }
}

QString amount(const QString& s)
{
    try {
        return QString::number(FieldCurrency(s).raw());
    } catch (const lorvane::core::Exception&) {
        return u("raised");
    }
}

// The amount of a number text worked out on its digits: the separators as
// referenceDecimal takes them, the point moved by the exponent, the fifth
// decimal rounding half away from zero. "0" for no number.
QString exactReference(const QString& content)
{
    QString s = separatorsAsPoint(content);
    const bool negative = s.startsWith(u'-');
    if (negative)
        s.remove(0, 1);
    QString digits;
    qsizetype i = 0;
    qsizetype point = -1;
    for (; i < s.size() && (s[i].isDigit() || (s[i] == u'.' && point < 0)); ++i) {
        if (s[i] == u'.')
            point = digits.size();
        else
            digits += s[i];
    }
    if (digits.isEmpty() || s.left(i).contains(u'-'))
        return u("0");
    int exponent = 0;
    if (i < s.size()) {
        if (s[i] != u'e' && s[i] != u'E')
            return u("0");
        bool ok = false;
        QString e = s.mid(i + 1);
        if (e.startsWith(u'+'))
            e.remove(0, 1);
        exponent = e.toInt(&ok);
        if (!ok || e.isEmpty() || !(e[0].isDigit() || (e[0] == u'-' && e.size() > 1)))
            return u("0");
    }
    // The digits and where the point stands among them, four places on.
    qsizetype at = (point < 0 ? digits.size() : point) + exponent + 4;
    if (at < 0) {
        digits.prepend(QString(-at, u'0'));
        at = 0;
    }
    if (at > digits.size())
        digits += QString(at - digits.size(), u'0');
    QString whole = digits.left(at);
    const bool up = at < digits.size() && digits[at] >= u'5';
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > 19)
        return u("raised");
    using Wide = unsigned __int128;
    Wide raw = 0;
    for (QChar c : whole)
        raw = raw * 10 + unsigned(c.unicode() - u'0');
    raw += up ? 1 : 0;
    const Wide limit = Wide(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    if (raw > limit)
        return u("raised");
    if (raw == 0)
        return u("0");
    return negative ? u("-") + QString::number(uint64_t(raw)) : QString::number(uint64_t(raw));
}

int significantDigits(const QString& s)
{
    QString digits;
    for (QChar c : s) {
        if (c == u'e' || c == u'E')
            break;
        if (c.isDigit())
            digits += c;
    }
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return int(digits.size());
}

} // namespace

TEST(FieldConversions, MoneyFieldsReadExactlyFromTheirText)
{
    // An amount is read once, from its text. Up to 15 significant digits,
    // which a double keeps, that is what the reading through the double
    // always gave, rounding and overflow included: the files written stay
    // the same. Past them the text's own digits decide.
    QStringList cases = {u("0"),        u("-0"),       u("0.00"),        u("1234.56"),          u("0.00005"),
                         u("0.00015"),  u("-0.00005"), u("1.00004999"), u("999999999999999"), u("9999999999999999999"),
                         u("1,5"),      u("+1.5"),     u("1e3"),         u("5."),               u(".5"),
                         u("-"),        u(""),         u("12.345678901234"), u("922337203685477.5807")};
    const QString alphabet = u("0123456789.-");
    Lcg rnd{99};
    for (int i = 0; i < 4000; ++i) {
        QString s;
        const int length = 1 + rnd.below(i % 4 == 0 ? 22 : 10);
        for (int k = 0; k < length; ++k)
            s += alphabet[rnd.below(int(alphabet.size()) - (k > 0 ? 1 : 0))];
        cases << s;
    }
    int compared = 0;
    for (const QString& s : cases) {
        EXPECT_EQ(amount(s).toStdString(), exactReference(s).toStdString()) << '"' << s.toStdString() << '"';
        if (significantDigits(s) <= 15) {
            EXPECT_EQ(amount(s).toStdString(), throughDouble(s).toStdString()) << '"' << s.toStdString() << '"';
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
    EXPECT_EQ(FieldCurrency(u("1234.56")).raw(), 12345600);

    // Where the double lost digits, the text's own are taken.
    const struct {
        const char* text;
        const char* exact;
    } longer[] = {
        {"1.00004999999999999999", "10000"},                    // the double rounds up to 1.00005
        {"922337203685477.58074", "9223372036854775807"},       // the largest amount, not past it
        {"-922337203685477.58084", "-9223372036854775808"},     // the smallest
        {"12345.678949999999999999", "123456789"},
    };
    for (const auto& c : longer) {
        EXPECT_EQ(amount(u(c.text)).toStdString(), c.exact) << c.text;
        EXPECT_NE(throughDouble(u(c.text)).toStdString(), c.exact) << c.text << ": the double reading differs no more";
    }

    // What an amount field is refused for, and where its range ends.
    const struct {
        const char* text;
        AmountReading reading;
        int64_t raw;
    } refusals[] = {
        {"", AmountReading::NotANumber, 0},
        {"NaN", AmountReading::NotANumber, 0},
        {"Infinity", AmountReading::NotANumber, 0},
        {"-inf", AmountReading::NotANumber, 0},
        {"12a", AmountReading::NotANumber, 0},
        {"1-2", AmountReading::NotANumber, 0},
        {"++1", AmountReading::NotANumber, 0},
        {"1e", AmountReading::NotANumber, 0},
        {"1e400", AmountReading::NotANumber, 0},                  // past a double as well: no number
        {"922337203685477.5808", AmountReading::TooLarge, 0},
        {"-922337203685477.58085", AmountReading::TooLarge, 0},
        {"1e15", AmountReading::TooLarge, 0},
        {"99999999999999999999", AmountReading::TooLarge, 0},
        {"922337203685477.5807", AmountReading::Read, std::numeric_limits<int64_t>::max()},
        {"-922337203685477.5808", AmountReading::Read, std::numeric_limits<int64_t>::min()},
        {" 1.234,5 ", AmountReading::Read, 12345000},
        {"+-1.5", AmountReading::Read, -15000},
        {"1e-400", AmountReading::Read, 0},                       // exactly 0.0000: the double could not hold it
        {"-0.00005", AmountReading::Read, -1},
    };
    for (const auto& c : refusals) {
        Currency value = Currency::fromRaw(77);
        EXPECT_EQ(ReadAmount(c.text, value), c.reading) << c.text;
        EXPECT_EQ(value.raw(), c.reading == AmountReading::Read ? c.raw : 77) << c.text;
    }
    EXPECT_THROW(FieldCurrency(u("1e15")), lorvane::core::Exception);
    // Implied decimal places (the reader's option) take the same reading.
    EXPECT_EQ(FieldAmount(tcDe2, u("-123456"), true).raw(), -12345600);
    EXPECT_EQ(FieldAmount(tcDe10, u("1234560000499999"), true).raw(), 1234560000);
    EXPECT_EQ(FieldAmount(tcDe2, u(""), true).raw(), 0);
}

TEST(FieldConversions, TextFieldsDecodeEntitiesOnlyWhenTheyHoldThem)
{
    const QStringList cases = {u("plain text"), u(" padded "), u("A &amp; B"), u("&amp;lt;"), u("&#233;t&#xE9;"),
                               u("<![CDATA[a & b]]>"), u("&"), u("x &unknown; y"), u("")};
    for (const QString& s : cases)
        EXPECT_EQ(FieldText(s), TLeitor::DecodeXmlEntities(s)) << s.toStdString();
}
