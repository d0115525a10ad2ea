#include "nfe/rules/nfe_rules.h"

#include "core/util/exception.h"
#include "nfe/rules/document_validators.h"

#include <gtest/gtest.h>

using namespace lorvane;
using namespace lorvane::nfe;

namespace {

// The example key: SP, June 2023, CNPJ 12.345.678/0001-95, model 55, series 1,
// number 123, emission 1, code 12345678, check digit 8.
const QString kKey = QStringLiteral("35230612345678000195550010000001231123456788");

// 43 digits and their check digit, worked out by the general modulo-11 rule
// (weights 2 to 9 from the right), not by the access-key routine.
QString withCheckDigit(const QString& digits43)
{
    return digits43 + QString::number(Modulo11(digits43));
}

// The example key with a stretch replaced and the check digit recomputed.
QString keyWith(int pos1, const QString& part)
{
    QString k = kKey.left(43);
    k.replace(pos1 - 1, part.size(), part);
    return withCheckDigit(k);
}

} // namespace

TEST(NfeRules, StateAbbreviationsAndCodes)
{
    const struct {
        const char* uf;
        int code;
    } states[] = {{"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
                  {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
                  {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
                  {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};
    for (const auto& s : states) {
        const QString uf = QString::fromLatin1(s.uf);
        EXPECT_EQ(UFAbbrevToCode(uf), s.code) << s.uf;
        EXPECT_EQ(UFCodeToAbbrev(s.code), uf) << s.code;
        EXPECT_TRUE(IsValidUF(uf)) << s.uf;
        EXPECT_TRUE(IsValidUFCode(s.code)) << s.code;
    }
    EXPECT_EQ(UFCodeToAbbrev(90), QStringLiteral("DF"));
    EXPECT_EQ(UFCodeToAbbrev(91), QStringLiteral("DF"));
    for (int code : {99, 5, 0, -35, 1, 2, 3, 350})
        EXPECT_EQ(UFCodeToAbbrev(code), QString()) << code;

    EXPECT_TRUE(IsValidUF(QStringLiteral("EX")));
    EXPECT_EQ(UFAbbrevToCode(QStringLiteral("EX")), 0);
    // The lists are case-sensitive and a probe matches a whole entry only.
    for (const char* bad : {"sp", "Sp", "", "S", "P", "XX", "AC.AL", ".", "..", "SP "}) {
        EXPECT_FALSE(IsValidUF(QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(UFAbbrevToCode(QString::fromLatin1(bad)), 0) << bad;
    }
}

TEST(NfeRules, AccessKeyCheckDigit)
{
    int digit = -1;
    EXPECT_TRUE(AccessKeyCheckDigit(digit, kKey.left(43)));
    EXPECT_EQ(digit, 8);
    // Separators are ignored.
    EXPECT_TRUE(AccessKeyCheckDigit(digit, QStringLiteral("35-2306-12.345.678/0001-95-55-001-000000123-1-12345678")));
    EXPECT_EQ(digit, 8);
    // 44 digits: still computed from the first 43, but reported false.
    EXPECT_FALSE(AccessKeyCheckDigit(digit, kKey));
    EXPECT_EQ(digit, 8);
    // Too short: false, digit 0.
    EXPECT_FALSE(AccessKeyCheckDigit(digit, kKey.left(42)));
    EXPECT_EQ(digit, 0);
    EXPECT_FALSE(AccessKeyCheckDigit(digit, QString()));

    // Remainders 0 and 1 give 0, the others 11 - remainder. Every check digit
    // the general modulo-11 rule gives agrees with the access-key routine.
    for (int i = 0; i < 200; ++i) {
        const QString digits = QString::number(1000003LL * i * i + 7 * i).rightJustified(43, u'0');
        ASSERT_TRUE(AccessKeyCheckDigit(digit, digits));
        EXPECT_EQ(digit, Modulo11(digits)) << qPrintable(digits);
    }
}

TEST(NfeRules, AccessKeyValidation)
{
    const struct {
        QString key;
        bool valid;
        const char* why;
    } cases[] = {
        {kKey, true, "the example key"},
        {QStringLiteral("NFe") + kKey, true, "in the ID form"},
        {kKey.left(43) + u'9', false, "wrong check digit"},
        {kKey.left(43), false, "43 digits"},
        {kKey + u'0', false, "45 digits"},
        {keyWith(5, QStringLiteral("13")), false, "month 13"},
        {keyWith(5, QStringLiteral("00")), false, "month 00"},
        {keyWith(3, QStringLiteral("99")), true, "the year is not tested"},
        {keyWith(1, QStringLiteral("99")), false, "state code 99"},
        {keyWith(1, QStringLiteral("90")), true, "state code 90"},
        {keyWith(7, QStringLiteral("00000000000000")), false, "CNPJ of zeros"},
        {keyWith(7, QStringLiteral("12345678000196")), false, "CNPJ with a wrong digit"},
        // Model 55, series 920: the issuer is the CPF in positions 10-20.
        {keyWith(7, QStringLiteral("0005299822472555920")), true, "CPF issuer, series 920"},
        {keyWith(7, QStringLiteral("0005299822472655920")), false, "CPF issuer with a wrong CPF"},
        {keyWith(7, QStringLiteral("0005299822472555970")), false, "series 970 reads the CNPJ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidAccessKey(c.key), c.valid) << c.why << ": " << qPrintable(c.key);
}

TEST(NfeRules, AccessKeyParts)
{
    EXPECT_EQ(AccessKeyModel(kKey), QStringLiteral("55"));
    // The ID form reads the same model as the bare key.
    EXPECT_EQ(AccessKeyModel(QStringLiteral("NFe") + kKey), QStringLiteral("55"));
    EXPECT_EQ(AccessKeySeries(kKey), 1);
    EXPECT_EQ(AccessKeyEmissionType(kKey), 1);
    EXPECT_EQ(AccessKeyDocCode(kKey), 12345678);
    EXPECT_EQ(AccessKeyDocCode(QStringLiteral("NFe") + kKey), 12345678);
    EXPECT_EQ(AccessKeyLastDigit(kKey), 8);
    EXPECT_EQ(AccessKeyIssuerId(kKey), QStringLiteral("12345678000195"));

    // Model 66: seven-digit code in 37-43; model 59: six digits in 38-43, a
    // nine-digit number in 23-31 and no emission type.
    const QString k66 = keyWith(21, QStringLiteral("66"));
    EXPECT_EQ(AccessKeyDocCode(k66), 2345678);
    const QString k59 = keyWith(21, QStringLiteral("59123456789"));
    EXPECT_EQ(AccessKeySeries(k59), 123456789);
    EXPECT_EQ(AccessKeyEmissionType(k59), 0);
    EXPECT_EQ(AccessKeyDocCode(k59), 345678);

    // The issuer: CPF (positions 10-20) or CNPJ (7-20) by model and series.
    const QString cpf = QStringLiteral("52998224725");
    const QString base = keyWith(7, QStringLiteral("000") + cpf);
    const struct {
        const char* modelAndSeries; // positions 21-25
        const char* emission;       // position 35
        bool isCpf;
    } issuers[] = {
        {"55920", "1", true},  {"55910", "1", true}, {"55969", "1", true}, {"55909", "1", false},
        {"55970", "1", false}, {"65910", "1", true}, {"57001", "3", true}, {"57001", "1", false},
        {"58920", "1", true},  {"58919", "1", false}, {"62920", "1", false},
    };
    for (const auto& i : issuers) {
        QString k = base;
        k.replace(20, 5, QString::fromLatin1(i.modelAndSeries));
        k.replace(34, 1, QString::fromLatin1(i.emission));
        EXPECT_EQ(AccessKeyIssuerId(k), i.isCpf ? cpf : QStringLiteral("000") + cpf) << i.modelAndSeries;
    }

    // Unreadable parts are 0.
    EXPECT_EQ(AccessKeySeries(QStringLiteral("123")), 0);
    EXPECT_EQ(AccessKeyDocCode(QString()), 0);
    EXPECT_EQ(AccessKeyLastDigit(QStringLiteral("abc")), 0);
    EXPECT_EQ(AccessKeyLastDigit(QStringLiteral("12x")), 2);
}

TEST(NfeRules, YearMonth)
{
    for (const char* ok : {"2301", "2312", "0006", "9909"})
        EXPECT_TRUE(IsValidYearMonth(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"2300", "2313", "230", "23061", "23a1", "", " 2306", "-301"})
        EXPECT_FALSE(IsValidYearMonth(QString::fromLatin1(bad))) << bad;
}

TEST(NfeRules, CodeLists)
{
    EXPECT_EQ(IsValidCountryCode(1058), 1);
    EXPECT_EQ(IsValidCountryCode(132), 1);  // listed as 0132
    EXPECT_EQ(IsValidCountryCode(105), -1); // 0105: not listed, digit should be 8
    EXPECT_EQ(IsValidCountryCode(108), 0);  // 0105's proper check digit, not listed
    EXPECT_EQ(IsValidCountryCode(1236), 0); // 1*4+2*3+3*2 = 16, 16 mod 11 = 5, 11-5 = 6
    EXPECT_EQ(IsValidCountryCode(1235), -1);
    EXPECT_EQ(IsValidCountryCode(0), 0); // remainder 0 with a fourth digit 0
    EXPECT_THROW(IsValidCountryCode(-5), core::EConvertError);

    for (int code : {101, 108, 1401, 1724, 4001, 2504})
        EXPECT_TRUE(IsValidServiceListCode(code)) << code;
    for (int code : {0, 109, 714, 1707, 4002, -101, 1})
        EXPECT_FALSE(IsValidServiceListCode(code)) << code;

    EXPECT_FALSE(IsValidRefDocModel(2, 3.10));
    EXPECT_TRUE(IsValidRefDocModel(2, 4.00));
    EXPECT_TRUE(IsValidRefDocModel(1, 2.00));
    EXPECT_TRUE(IsValidRefDocModel(1, 4.00));
    EXPECT_FALSE(IsValidRefDocModel(55, 4.00));
    EXPECT_FALSE(IsValidRefDocModel(0, 4.00));
}

TEST(NfeRules, MunicipalityCodes)
{
    const struct {
        int code;
        bool valid;
    } cases[] = {
        {3550308, true},  {3304557, true},  {5300108, true},  {9999999, true},  {2201919, true},
        {5203962, true},  {2201910, false}, {2201918, false}, {3550309, false}, {3550300, false},
        {9950308, false}, {3500003, false}, {355030, false},  {35503080, false}, {0, false},
        {-3550308, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidMunicipalityCode(c.code), c.valid) << c.code;
}

TEST(NfeRules, Suframa)
{
    EXPECT_TRUE(IsValidSuframa(QStringLiteral("200010301")));
    EXPECT_TRUE(IsValidSuframa(QStringLiteral("20.0010.30-1")));
    EXPECT_TRUE(IsValidSuframa(QStringLiteral("2000103019999"))); // digits after the ninth ignored
    EXPECT_FALSE(IsValidSuframa(QStringLiteral("200010302")));
    EXPECT_FALSE(IsValidSuframa(QStringLiteral("20001030")));
    EXPECT_FALSE(IsValidSuframa(QString()));
    // Remainder 0 gives 11 and remainder 1 gives 10: both become 0.
    EXPECT_TRUE(IsValidSuframa(QStringLiteral("000000000")));
    EXPECT_TRUE(IsValidSuframa(QStringLiteral("100000010"))); // 9 + 2 = 11
    EXPECT_TRUE(IsValidSuframa(QStringLiteral("000000060"))); // 12 mod 11 = 1
}

TEST(NfeRules, FilterXmlText)
{
    const QString accents = QStringLiteral("  Ação   <x> ");
    EXPECT_EQ(FilterXmlText(true, accents, true), QStringLiteral("Acao &lt;x&gt;"));
    EXPECT_EQ(FilterXmlText(false, accents, false), QStringLiteral("Ação   &lt;x&gt;"));
    EXPECT_EQ(FilterXmlText(false, QStringLiteral("a\r\nb"), false, true, QStringLiteral(";")), QStringLiteral("a;b"));
    EXPECT_EQ(FilterXmlText(false, QStringLiteral("a\rb\nc"), false, true, QStringLiteral("\n")), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(FilterXmlText(false, QStringLiteral("a\r\nb"), false, false), QStringLiteral("a\r\nb"));
    EXPECT_EQ(FilterXmlText(false, QStringLiteral("A&B \"c\" 'd'")), QStringLiteral("A&amp;B &quot;c&quot; &#39;d&#39;"));
    // Outside the Windows-1252 repertoire: "?" (one per character, pairs too).
    EXPECT_EQ(FilterXmlText(false, QStringLiteral("a\u0101b\U0001F600c")), QStringLiteral("a?b?c"));
    EXPECT_EQ(FilterXmlText(false, QStringLiteral("€ “x”")), QStringLiteral("€ “x”"));

    // Controls XML cannot carry never pass, with or without accent folding.
    QString controls = QStringLiteral("a");
    for (char16_t c = 1; c < 0x20; ++c)
        controls += QChar(c);
    controls += QStringLiteral("b");
    const QString plain = FilterXmlText(false, controls);
    for (QChar c : plain)
        EXPECT_TRUE(c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') << int(c.unicode());
    EXPECT_EQ(plain, QStringLiteral("a\t\n\rb"));
    const QString folded = FilterXmlText(false, controls, true);
    EXPECT_FALSE(folded.contains(QChar(8)));
    EXPECT_TRUE(folded.startsWith(u'a') && folded.endsWith(u'b'));
    EXPECT_EQ(FilterXmlText(true, QStringLiteral("a\bb\u0001c"), true), QStringLiteral("ab c"));

    // Accent folding: letters to their base, other non-ASCII to blanks.
    EXPECT_EQ(RemoveAccents(QStringLiteral("ÁÉÍÓÚáéíóúÂÊÔâêôÃÕãõÇçÀàÜüÑñŠžŸ")),
              QStringLiteral("AEIOUaeiouAEOaeoAOaoCcAaUuNnSzY"));
    EXPECT_EQ(RemoveAccents(QStringLiteral("1ºª§\tx")), QStringLiteral("1    x"));
    EXPECT_EQ(RemoveAccents(QStringLiteral("a\bb\nc\rd")), QStringLiteral("a\bb\nc\rd"));
    EXPECT_EQ(RemoveAccents(QStringLiteral("\u0101")), QStringLiteral("?"));

    // Only blanks and controls: nothing left, line breaks untouched.
    EXPECT_EQ(FilterXmlText(true, QStringLiteral(" \r\n "), false, true, QStringLiteral(";")), QString());
    EXPECT_EQ(FilterXmlText(true, QString()), QString());
}

TEST(NfeRules, SmallHelpers)
{
    EXPECT_FALSE(IsNumericText(QString()));
    EXPECT_TRUE(IsNumericText(QStringLiteral("0123")));
    EXPECT_FALSE(IsNumericText(QStringLiteral("12 3")));
    EXPECT_FALSE(IsNumericText(QStringLiteral("-12")));
    EXPECT_FALSE(IsNumericText(QStringLiteral("١٢"))); // digits of another script

    EXPECT_EQ(IntToZeroPadded(42, 5), QStringLiteral("00042"));
    EXPECT_EQ(IntToZeroPadded(123456, 3), QStringLiteral("456"));
    EXPECT_EQ(IntToZeroPadded(0, 2), QStringLiteral("00"));
    EXPECT_EQ(IntToZeroPadded(7, 0), QString());

    EXPECT_EQ(DateTimeToXmlText(core::EncodeDateTime(2023, 6, 5, 7, 8, 9)), QStringLiteral("2023-06-05T07:08:09"));
    EXPECT_EQ(DateTimeToXmlText(core::EncodeDateTime(1999, 12, 31, 23, 59, 59)), QStringLiteral("1999-12-31T23:59:59"));

    EXPECT_EQ(VariantIIf(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(VariantIIf(false, 1, 2), 2);

    const struct {
        const char* text;
        const char* list;
        bool hit;
    } prefixes[] = {
        {"ABC", "|AB|", true},       {"ABC", "|X|AB|", true},   {"ABC", "|BC|", false},
        {"X|ABC", "|AB|", true},     {"ABC", "||AB|", true},    {"ABC", "|AB", false},
        {"ABC", "AB|", true},        {"ABC", "", false},        {"", "|A|", false},
        {"abc", "|AB|", false},      {"AB", "|ABC|", false},    {"ABC", "|Z|Y|ABC|", true},
    };
    for (const auto& p : prefixes)
        EXPECT_EQ(StartsWithListItem(QString::fromLatin1(p.text), QString::fromLatin1(p.list)), p.hit)
            << p.text << " in " << p.list;
}
