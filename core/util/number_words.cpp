#include "core/util/number_words.h"

#include "core/util/exception.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include <QStringList>

namespace lorvane::core {

namespace {

// Index 0 stands for the digit 0 and is never used.
const char16_t* const unitWords[] = {u"", u"Um", u"Dois", u"Três", u"Quatro", u"Cinco",
                                     u"Seis", u"Sete", u"Oito", u"Nove"};
const char16_t* const teenWords[] = {u"", u"Onze", u"Doze", u"Treze", u"Quatorze", u"Quinze",
                                     u"Dezesseis", u"Dezessete", u"Dezoito", u"Dezenove"};
const char16_t* const tenWords[] = {u"", u"Dez", u"Vinte", u"Trinta", u"Quarenta", u"Cinquenta",
                                    u"Sessenta", u"Setenta", u"Oitenta", u"Noventa"};
const char16_t* const hundredWords[] = {u"", u"Cento", u"Duzentos", u"Trezentos", u"Quatrocentos",
                                        u"Quinhentos", u"Seiscentos", u"Setecentos", u"Oitocentos",
                                        u"Novecentos"};
const char16_t* const ordinalUnitWords[] = {u"", u"Primeiro", u"Segundo", u"Terceiro", u"Quarto", u"Quinto",
                                            u"Sexto", u"Sétimo", u"Oitavo", u"Nono"};
const char16_t* const ordinalTenWords[] = {u"", u"Décimo", u"Vigésimo", u"Trigésimo", u"Quadragésimo",
                                           u"Quinquagésimo", u"Sexagésimo", u"Septuagésimo", u"Octagésimo",
                                           u"Nonagésimo"};
const char16_t* const ordinalHundredWords[] = {u"", u"Centésimo", u"Ducentésimo", u"Trecentésimo",
                                               u"Quadringentésimo", u"Quingentésimo", u"Sexcentésimo",
                                               u"Setigentésimo", u"Octingentésimo", u"Nongentésimo"};

QString word(const char16_t* const table[], int digit)
{
    return QString::fromUtf16(table[digit]);
}

constexpr int64_t maxCents = int64_t(1'000'000'000'000) * 100; // 10^12 in hundredths

[[noreturn]] void outOfRange(double AValue)
{
    throw EArgumentError(QStringLiteral("Valor fora do intervalo para escrever por extenso: %1")
                             .arg(AValue, 0, 'f', 2));
}

// The value in hundredths, rounded half away from zero on the value's
// shortest decimal text, so 0.285 (stored as 0.28499...) gives 29 like the
// decimal it stands for.
int64_t roundToCents(double AValue)
{
    if (!std::isfinite(AValue) || std::fabs(AValue) >= 1e13)
        outOfRange(AValue);
    // Far below half a hundredth the fixed text would run to hundreds of digits.
    if (std::fabs(AValue) < 0.001)
        return 0;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(AValue), std::chars_format::fixed);
    if (res.ec != std::errc())
        outOfRange(AValue);
    const char* p = buf;
    int64_t whole = 0;
    while (p < res.ptr && *p != '.')
        whole = whole * 10 + (*p++ - '0');
    int fraction[3] = {0, 0, 0};
    if (p < res.ptr && *p == '.') {
        ++p;
        for (int i = 0; i < 3 && p < res.ptr; ++i)
            fraction[i] = *p++ - '0';
    }
    int64_t cents = whole * 100 + fraction[0] * 10 + fraction[1];
    if (fraction[2] >= 5)
        ++cents;
    return AValue < 0 ? -cents : cents;
}

QString numberToWords(const std::optional<TUnitNames>& AUnits, int64_t ACents, double AValue)
{
    if (ACents < 0 || ACents >= maxCents)
        outOfRange(AValue);
    const int64_t whole = ACents / 100;
    const int fraction = int(ACents % 100);

    // Five groups of three digits: billions, millions, thousands, units, hundredths.
    const QString digits = QStringLiteral("%1").arg(whole, 12, 10, QLatin1Char('0'))
        + QStringLiteral("%1").arg(fraction, 3, 10, QLatin1Char('0'));
    const QString singular[] = {QStringLiteral("Bilhão"), QStringLiteral("Milhão"), QStringLiteral("Mil"),
                                AUnits ? AUnits->IntSingular : QString(),
                                AUnits ? AUnits->FracSingular : QString()};
    const QString plural[] = {QStringLiteral("Bilhões"), QStringLiteral("Milhões"), QStringLiteral("Mil"),
                              AUnits ? AUnits->IntPlural : QString(), AUnits ? AUnits->FracPlural : QString()};

    QString result;
    auto speakGroup = [&](int g) {
        const QString group = digits.mid(g * 3, 3);
        if (group == QLatin1String("000"))
            return;
        if (!result.isEmpty())
            result += g <= 2 ? QStringLiteral(", ") : QStringLiteral(" e ");
        result += HundredsToWords(group);
        if (g <= 2 || AUnits) {
            result += QLatin1Char(' ');
            result += group == QLatin1String("001") ? singular[g] : plural[g];
        }
    };
    for (int g = 0; g <= 3; ++g)
        speakGroup(g);
    // A whole number of thousands or more still names its unit; after a bare
    // million or billion Portuguese puts "de" before it.
    if (AUnits && whole > 0 && whole % 1000 == 0 && !AUnits->IntPlural.isEmpty()) {
        result += whole % 1'000'000 == 0 ? QStringLiteral(" de ") : QStringLiteral(" ");
        result += AUnits->IntPlural;
    }
    speakGroup(4);

    return result.isEmpty() ? QStringLiteral("Zero") : result;
}

TUnitNames currencyUnits()
{
    return TUnitNames{QStringLiteral("Real"), QStringLiteral("Centavo"), QStringLiteral("Reais"),
                      QStringLiteral("Centavos")};
}

} // namespace

QString HundredsToWords(const QString& ADigits)
{
    if (ADigits.size() > 3)
        throw EArgumentError(QStringLiteral("Grupo de algarismos inválido: \"%1\"").arg(ADigits));
    for (QChar c : ADigits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw EArgumentError(QStringLiteral("Grupo de algarismos inválido: \"%1\"").arg(ADigits));
    }
    const QString group = ADigits.rightJustified(3, QLatin1Char('0'));
    const int h = group.at(0).unicode() - '0';
    const int t = group.at(1).unicode() - '0';
    const int u = group.at(2).unicode() - '0';

    QString result;
    if (h > 0) {
        if (group == QLatin1String("100")) {
            result += QStringLiteral("Cem");
        } else {
            result += word(hundredWords, h);
            if (t * 10 + u != 0)
                result += QStringLiteral(" e ");
        }
    }
    if (t > 0) {
        if (t == 1 && u > 0) {
            result += word(teenWords, u);
        } else {
            result += word(tenWords, t);
            if (u > 0)
                result += QStringLiteral(" e ");
        }
    }
    if (u > 0 && t != 1)
        result += word(unitWords, u);
    return result;
}

QString OrdinalToWords(int AValue)
{
    if (AValue < 1 || AValue > 1000)
        return {};
    if (AValue == 1000)
        return QStringLiteral("Milésimo");
    QStringList parts;
    const int h = AValue / 100;
    const int t = AValue / 10 % 10;
    const int u = AValue % 10;
    if (h > 0)
        parts << word(ordinalHundredWords, h);
    if (t > 0)
        parts << word(ordinalTenWords, t);
    if (u > 0)
        parts << word(ordinalUnitWords, u);
    return parts.join(QLatin1Char(' '));
}

QString NumberToWords(const std::optional<TUnitNames>& AUnits, double AValue)
{
    return numberToWords(AUnits, roundToCents(AValue), AValue);
}

QString NumberToWords(double AValue)
{
    return NumberToWords(std::nullopt, AValue);
}

QString CurrencyToWords(double AValue)
{
    return NumberToWords(currencyUnits(), AValue);
}

QString CurrencyToWords(const Currency& AValue)
{
    const int64_t cents = AValue.rounded(2).raw() / 100;
    return numberToWords(currencyUnits(), cents, AValue.toDouble());
}

QString DateToWords(TDateTime ADate)
{
    return DateToWords(ADate, QLocale());
}

QString DateToWords(TDateTime ADate, const QLocale& ALocale)
{
    if (!(ADate > NoDate))
        return {};
    int year = 0, month = 0, day = 0;
    DecodeDate(ADate, year, month, day);
    // Under the C/POSIX locale the regional settings are Brazilian; the
    // month names follow them.
    const QLocale locale = ALocale.language() == QLocale::C ? QLocale(QLocale::Portuguese, QLocale::Brazil) : ALocale;
    return OrdinalToWords(day) + QStringLiteral(" dia de ") + locale.monthName(month, QLocale::LongFormat)
        + QStringLiteral(" de ") + NumberToWords(double(year));
}

} // namespace lorvane::core
