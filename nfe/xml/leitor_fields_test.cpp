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

double referenceDecimal(const QString& content)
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

TEST(FieldConversions, MoneyFieldsMatchTheReadingThroughTheirDouble)
{
    // The model's fixed-point value was always made from the double: read
    // straight from plain text it must come out the same, rounding and
    // overflow included.
    auto reference = [](const QString& s) -> QString {
        try {
            const double value = referenceDecimal(s);
            const lorvane::core::Currency c = value == 0 ? lorvane::core::Currency() : lorvane::core::Currency::fromDouble(value);
            return QString::number(c.raw());
        } catch (const lorvane::core::Exception&) {
            return u("raised");
        }
    };
    auto fast = [](const QString& s) -> QString {
        try {
            return QString::number(FieldCurrency(s).raw());
        } catch (const lorvane::core::Exception&) {
            return u("raised");
        }
    };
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
    for (const QString& s : cases)
        EXPECT_EQ(fast(s), reference(s)) << '"' << s.toStdString() << '"';
    EXPECT_EQ(FieldCurrency(u("1234.56")).raw(), 12345600);
}

TEST(FieldConversions, TextFieldsDecodeEntitiesOnlyWhenTheyHoldThem)
{
    const QStringList cases = {u("plain text"), u(" padded "), u("A &amp; B"), u("&amp;lt;"), u("&#233;t&#xE9;"),
                               u("<![CDATA[a & b]]>"), u("&"), u("x &unknown; y"), u("")};
    for (const QString& s : cases)
        EXPECT_EQ(FieldText(s), TLeitor::DecodeXmlEntities(s)) << s.toStdString();
}
