#include "core/util/number_words.h"

#include "core/util/exception.h"
#include "testsupport/qt_printers.h"

#include <QLocale>

#include <cmath>
#include <limits>

#include <QStringList>

#include <gtest/gtest.h>

using namespace lorvane::core;

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

struct IntCase {
    int input;
    const char* expected;
};

struct ValueCase {
    double input;
    const char* expected;
};

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(NumberWords, HundredsGroups)
{
    const TextCase cases[] = {
        {"000", ""},
        {"001", "Um"},
        {"009", "Nove"},
        {"010", "Dez"},
        {"011", "Onze"},
        {"015", "Quinze"},
        {"019", "Dezenove"},
        {"020", "Vinte"},
        {"021", "Vinte e Um"},
        {"099", "Noventa e Nove"},
        {"100", "Cem"},
        {"101", "Cento e Um"},
        {"110", "Cento e Dez"},
        {"111", "Cento e Onze"},
        {"121", "Cento e Vinte e Um"},
        {"200", "Duzentos"},
        {"340", "Trezentos e Quarenta"},
        {"999", "Novecentos e Noventa e Nove"},
        // Short digit text counts as padded on the left.
        {"5", "Cinco"},
        {"17", "Dezessete"},
        {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(HundredsToWords(u8(c.input)), u8(c.expected)) << c.input;

    for (const char* bad : {"1000", "1a2", "-12", " 12"})
        EXPECT_THROW(HundredsToWords(u8(bad)), EArgumentError) << bad;
}

TEST(NumberWords, Ordinals)
{
    const IntCase cases[] = {
        {-1, ""},
        {0, ""},
        {1, "Primeiro"},
        {7, "Sétimo"},
        {10, "Décimo"},
        {11, "Décimo Primeiro"},
        {15, "Décimo Quinto"},
        {23, "Vigésimo Terceiro"},
        {70, "Septuagésimo"},
        {100, "Centésimo"},
        {101, "Centésimo Primeiro"},
        {110, "Centésimo Décimo"},
        {480, "Quadringentésimo Octagésimo"},
        {999, "Nongentésimo Nonagésimo Nono"},
        {1000, "Milésimo"},
        {1001, ""},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(OrdinalToWords(c.input), u8(c.expected)) << c.input;
}

TEST(NumberWords, NumbersWithoutUnits)
{
    const ValueCase cases[] = {
        {0, "Zero"},
        {1, "Um"},
        {100, "Cem"},
        {1000, "Um Mil"},
        {1001, "Um Mil e Um"},
        {1100, "Um Mil e Cem"},
        {2026, "Dois Mil e Vinte e Seis"},
        {1000000, "Um Milhão"},
        {2000000, "Dois Milhões"},
        {1500000, "Um Milhão, Quinhentos Mil"},
        {1001000, "Um Milhão, Um Mil"},
        {1234567, "Um Milhão, Duzentos e Trinta e Quatro Mil e Quinhentos e Sessenta e Sete"},
        {1e9, "Um Bilhão"},
        {999999999999.0,
         "Novecentos e Noventa e Nove Bilhões, Novecentos e Noventa e Nove Milhões, Novecentos e Noventa e "
         "Nove Mil e Novecentos e Noventa e Nove"},
        // The hundredths follow with " e " and no unit.
        {12.5, "Doze e Cinquenta"},
        {0.05, "Cinco"},
        // Hundredths are rounded first, carrying into the units.
        {1.999, "Dois"},
        {-0.001, "Zero"},
        {1e-300, "Zero"},
        {0.0049, "Zero"},
        {0.005, "Um"},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(NumberToWords(c.input), u8(c.expected)) << c.input;
}

TEST(NumberWords, CurrencyNamesItsUnitAndRoundsToCents)
{
    const ValueCase cases[] = {
        {1234.56, "Um Mil e Duzentos e Trinta e Quatro Reais e Cinquenta e Seis Centavos"},
        {1, "Um Real"},
        {2, "Dois Reais"},
        {0.5, "Cinquenta Centavos"},
        {0.01, "Um Centavo"},
        {1.01, "Um Real e Um Centavo"},
        {0, "Zero"},
        {1001, "Um Mil e Um Real"},
        // Rounded to cents before it is spoken, never "Cem Centavos".
        {1.999, "Dois Reais"},
        {0.995, "Um Real"},
        {0.994, "Noventa e Nove Centavos"},
        {999.999, "Um Mil Reais"},
        // Half a cent rounds away from zero on the decimal written, although
        // 0.285 is stored a little below it.
        {0.285, "Vinte e Nove Centavos"},
        {2.675, "Dois Reais e Sessenta e Oito Centavos"},
        // Whole thousands, millions and billions keep their currency word.
        {1000, "Um Mil Reais"},
        {2000, "Dois Mil Reais"},
        {1000000, "Um Milhão de Reais"},
        {2000000, "Dois Milhões de Reais"},
        {1500000, "Um Milhão, Quinhentos Mil Reais"},
        {1000000.5, "Um Milhão de Reais e Cinquenta Centavos"},
        {1e9, "Um Bilhão de Reais"},
        {3000000000.10, "Três Bilhões de Reais e Dez Centavos"},
        {3000000100.0, "Três Bilhões e Cem Reais"},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(CurrencyToWords(c.input), u8(c.expected)) << c.input;

    // The exact fixed-point amount reads the same.
    EXPECT_EQ(CurrencyToWords(*Currency::fromText(u"1.999")), u8("Dois Reais"));
    EXPECT_EQ(CurrencyToWords(*Currency::fromText(u"1234.5650")),
              u8("Um Mil e Duzentos e Trinta e Quatro Reais e Cinquenta e Sete Centavos"));
    EXPECT_EQ(CurrencyToWords(*Currency::fromText(u"2000000")), u8("Dois Milhões de Reais"));
}

TEST(NumberWords, OtherUnitsAndValuesOutOfRange)
{
    const TUnitNames kilos{QStringLiteral("Quilo"), QStringLiteral("Grama"), QStringLiteral("Quilos"),
                           QStringLiteral("Gramas")};
    EXPECT_EQ(NumberToWords(kilos, 3.01), u8("Três Quilos e Um Grama"));
    EXPECT_EQ(NumberToWords(kilos, 5000), u8("Cinco Mil Quilos"));

    for (double bad : {-0.5, -1.0, 1e12, 999999999999.995, 1e300, std::nan(""),
                       std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(CurrencyToWords(bad), EArgumentError) << bad;
        EXPECT_THROW(NumberToWords(bad), EArgumentError) << bad;
    }
    EXPECT_THROW(CurrencyToWords(*Currency::fromText(u"-0.10")), EArgumentError);
}

TEST(NumberWords, Dates)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    struct DateCase {
        TDateTime date;
        QLocale locale;
        const char* expected;
    };
    const DateCase cases[] = {
        {EncodeDate(2026, 12, 15), brazil, "Décimo Quinto dia de dezembro de Dois Mil e Vinte e Seis"},
        {EncodeDateTime(2000, 1, 1, 18, 30), brazil, "Primeiro dia de janeiro de Dois Mil"},
        {EncodeDate(1899, 12, 31), brazil,
         "Trigésimo Primeiro dia de dezembro de Um Mil e Oitocentos e Noventa e Nove"},
        // The month is the locale's; the C locale reads as Brazilian.
        {EncodeDate(2026, 3, 2), QLocale(QLocale::English, QLocale::UnitedStates),
         "Segundo dia de March de Dois Mil e Vinte e Seis"},
        {EncodeDate(2026, 3, 2), QLocale::c(), "Segundo dia de março de Dois Mil e Vinte e Seis"},
        // The zero date and before: nothing.
        {0.0, brazil, ""},
        {0.75, brazil, "Trigésimo dia de dezembro de Um Mil e Oitocentos e Noventa e Nove"},
        {-3.0, brazil, ""},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(DateToWords(c.date, c.locale), u8(c.expected)) << c.date;
}
