#include "nfe/rules/document_validators.h"
#include "nfe/rules/nfe_rules.h"

#include <gtest/gtest.h>

using namespace lorvane::nfe;

namespace {
struct DocCase {
    const char* text;
    bool valid;
};

// Changes each digit of a valid document in turn (to the next digit): a
// check digit worth its name catches every single-digit error.
void expectEverySingleDigitErrorCaught(const QString& valid, bool (*isValid)(const QString&))
{
    for (qsizetype i = 0; i < valid.size(); ++i) {
        QString wrong = valid;
        wrong[i] = QChar(u'0' + (valid.at(i).unicode() - '0' + 1) % 10);
        EXPECT_FALSE(isValid(wrong)) << qPrintable(wrong);
    }
}
} // namespace

TEST(DocumentValidators, Modulo11WeightsFromTheRight)
{
    // 2*3 + 3*2 + 4*1 = 16; 16 mod 11 = 5; 11 - 5 = 6.
    EXPECT_EQ(Modulo11(u"123"), 6);
    // Weights wrap after 9: ten ones weigh 2..9,2,3 = 49; 49 mod 11 = 5 -> 6.
    EXPECT_EQ(Modulo11(u"1111111111"), 6);
    // Remainders 0 and 1 give 0: "11" -> 5, "0" -> 0, "6" -> 12 mod 11 = 1.
    EXPECT_EQ(Modulo11(u"0"), 0);
    EXPECT_EQ(Modulo11(u"6"), 0);
    // Weights 1 to 3 from the right, wrapping: "1111" -> 1+2+3+1 = 7 -> 4.
    EXPECT_EQ(Modulo11(u"1111", 1, 3), 4);
    // A non-digit weighs nothing but takes its place.
    EXPECT_EQ(Modulo11(u"1-3"), Modulo11(u"103"));
}

TEST(DocumentValidators, CNPJ)
{
    const DocCase cases[] = {
        {"12345678000195", true},      {"12.345.678/0001-95", true}, {"11.222.333/0001-81", true},
        {"00000000000191", true},      {"33000167000101", true},     {"12345678000196", false},
        {"12345678000185", false},     {"1234567800019", false},     {"123456780001950", false},
        {"00000000000000", false},     {"11111111111111", false},    {"99999999999999", false},
        {"", false},                   {"   ", false},               {"12345678000l95", false},
        {"12.345.678/0001_95", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidCNPJ(QString::fromLatin1(c.text)), c.valid) << c.text;
    expectEverySingleDigitErrorCaught(QStringLiteral("11222333000181"), IsValidCNPJ);
    EXPECT_EQ(ValidateCNPJ(QStringLiteral("123")), QStringLiteral("CNPJ deve ter 14 dígitos"));
    EXPECT_EQ(ValidateCNPJ(QStringLiteral("12345678000196")), QStringLiteral("Dígito verificador do CNPJ inválido"));
}

TEST(DocumentValidators, CPF)
{
    const DocCase cases[] = {
        {"52998224725", true},   {"529.982.247-25", true}, {"111.444.777-35", true}, {"00000000191", true},
        {"12345678909", true},   {"52998224726", false},   {"52998224715", false},   {"5299822472", false},
        {"529982247250", false}, {"00000000000", false},   {"11111111111", false},   {"22222222222", false},
        {"", false},             {"529982247x5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidCPF(QString::fromLatin1(c.text)), c.valid) << c.text;
    expectEverySingleDigitErrorCaught(QStringLiteral("52998224725"), IsValidCPF);
    // A CNPJ is not a CPF and the other way round.
    EXPECT_FALSE(IsValidCPF(QStringLiteral("12345678000195")));
    EXPECT_FALSE(IsValidCNPJ(QStringLiteral("52998224725")));
}

TEST(DocumentValidators, GTIN)
{
    const DocCase cases[] = {
        {"96385074", true},        {"036000291452", true},   {"7894900011517", true}, {"4006381333931", true},
        {"17894900011514", true},     {"96385075", false},     {"036000291453", false},
        {"7894900011518", false},  {"17894900011515", false}, {"789490001151", false}, {"78949000115170", false},
        {"1234567", false},        {"123456789", false},     {"", false},             {"789490001151X", false},
        {"7894900 11517", false},  {"SEM GTIN", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidateGTIN(QString::fromLatin1(c.text)).isEmpty(), c.valid) << c.text;
    expectEverySingleDigitErrorCaught(QStringLiteral("7894900011517"),
                                      [](const QString& g) { return ValidateGTIN(g).isEmpty(); });
    EXPECT_EQ(ValidateGTIN(QStringLiteral("7894900011518")), QStringLiteral("Dígito verificador do GTIN inválido"));
    EXPECT_EQ(TDocValidator::Validate(TDocKind::GTIN, QStringLiteral("96385074")), QString());
}
