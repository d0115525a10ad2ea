#include "nfe/rules/state_registration.h"

#include "core/util/text.h"
#include "nfe/rules/document_validators.h"

#include <QHash>

#include <initializer_list>

namespace lorvane::nfe {

namespace {

// What a state's rule found wrong, turned into the message at the end.
enum class Fault { None, Length, Format, CheckDigit };

int digitAt(const QString& d, int pos1) // 1-based
{
    return d.at(pos1 - 1).unicode() - '0';
}

// The weights are applied from the leftmost digit of d onwards.
int weightedSum(const QString& d, std::initializer_list<int> weights)
{
    int sum = 0;
    int i = 0;
    for (int w : weights)
        sum += (d.at(i++).unicode() - '0') * w;
    return sum;
}

// 11 - (sum mod 11), with 0 for the remainders 0 and 1 (the digits 11 and 10
// that would follow): the rule most states share.
int mod11(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 - (sum mod 11), less 10 when that is 10 or 11 (Rondônia, Pernambuco's
// older registrations).
int mod11MinusTen(int sum)
{
    const int d = 11 - sum % 11;
    return d > 9 ? d - 10 : d;
}

// (sum x 10) mod 11, 10 becoming 0 (Alagoas, Rio Grande do Norte).
int mod11TimesTen(int sum)
{
    const int d = sum * 10 % 11;
    return d == 10 ? 0 : d;
}

int mod10(int sum)
{
    const int r = sum % 10;
    return r == 0 ? 0 : 10 - r;
}

Fault expect(bool ok) { return ok ? Fault::None : Fault::CheckDigit; }

// Nine digits, weights 9 to 2 over the first eight, the common digit.
Fault nineDigitsStandard(const QString& d)
{
    if (d.size() != 9)
        return Fault::Length;
    return expect(mod11(weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2})) == digitAt(d, 9));
}

Fault withPrefix(const QString& d, std::initializer_list<const char*> prefixes, Fault (*rule)(const QString&))
{
    const Fault f = rule(d);
    if (f == Fault::Length)
        return f;
    bool prefixOk = false;
    for (const char* p : prefixes)
        prefixOk = prefixOk || d.startsWith(QLatin1String(p));
    return prefixOk ? f : Fault::Format;
}

// Acre and the Federal District: thirteen digits, two check digits.
Fault thirteenDigitsTwoChecks(const QString& d)
{
    if (d.size() != 13)
        return Fault::Length;
    const int d1 = mod11(weightedSum(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11(weightedSum(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return expect(d1 == digitAt(d, 12) && d2 == digitAt(d, 13));
}

Fault ruleAC(const QString& d) { return withPrefix(d, {"01"}, thirteenDigitsTwoChecks); }
Fault ruleDF(const QString& d) { return withPrefix(d, {"07"}, thirteenDigitsTwoChecks); }

// Alagoas: 24, then the kind of company (0 normal, 3 rural producer,
// 5 substitute, 7 itinerant micro-company, 8 micro-company).
Fault ruleAL(const QString& d)
{
    if (d.size() != 9)
        return Fault::Length;
    if (!d.startsWith(QLatin1String("24")) || !QStringLiteral("03578").contains(d.at(2)))
        return Fault::Format;
    return expect(mod11TimesTen(weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2})) == digitAt(d, 9));
}

// Amapá: 03, and a constant added to the sum that depends on the range the
// number falls in (with the digit that stands for a difference of 11).
Fault ruleAP(const QString& d)
{
    if (d.size() != 9)
        return Fault::Length;
    if (!d.startsWith(QLatin1String("03")))
        return Fault::Format;
    const int number = d.left(8).toInt();
    int p = 0;
    int dd = 0;
    if (number >= 3000001 && number <= 3017000) {
        p = 5;
        dd = 0;
    } else if (number >= 3017001 && number <= 3019022) {
        p = 9;
        dd = 1;
    }
    const int sum = p + weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2});
    int digit = 11 - sum % 11;
    if (digit == 10)
        digit = 0;
    else if (digit == 11)
        digit = dd;
    return expect(digit == digitAt(d, 9));
}

// Amazonas: a sum below 11 gives 11 - sum directly.
Fault ruleAM(const QString& d)
{
    if (d.size() != 9)
        return Fault::Length;
    const int sum = weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2});
    const int digit = sum < 11 ? 11 - sum : mod11(sum);
    return expect(digit == digitAt(d, 9));
}

// Bahia: eight or nine digits, the last two check digits, the last one
// computed first. A leading digit (the second one for nine digits) of 0 to 5
// or 8 chooses modulo 10, of 6, 7 or 9 modulo 11.
Fault ruleBA(const QString& d)
{
    if (d.size() != 8 && d.size() != 9)
        return Fault::Length;
    const int n = int(d.size()) - 2; // digits before the check digits
    const QChar selector = d.size() == 8 ? d.at(0) : d.at(1);
    const bool useMod10 = QStringLiteral("0123458").contains(selector);
    auto checkOf = [&](const QString& digits, int firstWeight) {
        int sum = 0;
        int w = firstWeight;
        for (QChar c : digits)
            sum += (c.unicode() - '0') * w--;
        return useMod10 ? mod10(sum) : mod11(sum);
    };
    const QString base = d.left(n);
    const int second = checkOf(base, n + 1);
    const int first = checkOf(base + QChar(u'0' + second), n + 2);
    return expect(first == digitAt(d, n + 1) && second == digitAt(d, n + 2));
}

// Goiás: 10, 11, 15 or 20 to 29. A remainder of 1 gives the digit 0, except
// for the numbers from 10103105 to 10119997, issued with the digit 1, and for
// 11094402, issued with both digits and so valid with either.
Fault ruleGO(const QString& d)
{
    if (d.size() != 9)
        return Fault::Length;
    const int head = d.left(2).toInt();
    if (head != 10 && head != 11 && head != 15 && !(head >= 20 && head <= 29))
        return Fault::Format;
    const int sum = weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2});
    const int given = digitAt(d, 9);
    const int number = d.left(8).toInt();
    if (sum % 11 != 1)
        return expect(mod11(sum) == given);
    if (number == 11094402)
        return expect(given == 0 || given == 1);
    const bool oldRange = number >= 10103105 && number <= 10119997;
    return expect(given == (oldRange ? 1 : 0));
}

Fault ruleMA(const QString& d) { return withPrefix(d, {"12"}, nineDigitsStandard); }
Fault ruleMS(const QString& d) { return withPrefix(d, {"28"}, nineDigitsStandard); }
Fault rulePA(const QString& d) { return withPrefix(d, {"15"}, nineDigitsStandard); }

// Mato Grosso: eleven digits; the shorter registrations of recent years read
// as the same number with leading zeros.
Fault ruleMT(const QString& digits)
{
    if (digits.size() < 9 || digits.size() > 11)
        return Fault::Length;
    const QString d = digits.rightJustified(11, u'0');
    return expect(mod11(weightedSum(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == digitAt(d, 11));
}

// Minas Gerais: municipality (3), number (6), order (2), two check digits.
// The first: a 0 inserted after the municipality, weights 1 and 2 from the
// left, the digits of the products added, the distance to the next ten. The
// second: modulo 11 over the first twelve digits, weights 2 to 11 from the
// right.
Fault ruleMG(const QString& d)
{
    if (d.size() != 13)
        return Fault::Length;
    const QString padded = d.left(3) + QLatin1Char('0') + d.mid(3, 8);
    int sum = 0;
    for (int i = 0; i < padded.size(); ++i) {
        const int product = (padded.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 2);
        sum += product / 10 + product % 10;
    }
    const int d1 = (10 - sum % 10) % 10;
    const QString twelve = d.left(11) + QChar(u'0' + d1);
    const int d2 = mod11(weightedSum(twelve, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return expect(d1 == digitAt(d, 12) && d2 == digitAt(d, 13));
}

// Pernambuco: nine digits (two check digits) since the e-Fisco registry;
// fourteen digits, one check digit, in the older one.
Fault rulePE(const QString& d)
{
    if (d.size() == 9) {
        const int d1 = mod11(weightedSum(d, {8, 7, 6, 5, 4, 3, 2}));
        const int d2 = mod11(weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2}));
        return expect(d1 == digitAt(d, 8) && d2 == digitAt(d, 9));
    }
    if (d.size() == 14)
        return expect(mod11MinusTen(weightedSum(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})) == digitAt(d, 14));
    return Fault::Length;
}

Fault rulePR(const QString& d)
{
    if (d.size() != 10)
        return Fault::Length;
    const int d1 = mod11(weightedSum(d, {3, 2, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11(weightedSum(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
    return expect(d1 == digitAt(d, 9) && d2 == digitAt(d, 10));
}

Fault ruleRJ(const QString& d)
{
    if (d.size() != 8)
        return Fault::Length;
    return expect(mod11(weightedSum(d, {2, 7, 6, 5, 4, 3, 2})) == digitAt(d, 8));
}

// Rio Grande do Norte: 20, nine or ten digits.
Fault ruleRN(const QString& d)
{
    if (d.size() != 9 && d.size() != 10)
        return Fault::Length;
    if (!d.startsWith(QLatin1String("20")))
        return Fault::Format;
    const int sum = d.size() == 9 ? weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2})
                                  : weightedSum(d, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    return expect(mod11TimesTen(sum) == digitAt(d, int(d.size())));
}

// Rondônia: fourteen digits since August 2000; before, nine digits whose
// first three (the municipality) stay out of the sum.
Fault ruleRO(const QString& d)
{
    if (d.size() == 14)
        return expect(mod11MinusTen(weightedSum(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == digitAt(d, 14));
    if (d.size() == 9)
        return expect(mod11MinusTen(weightedSum(d.mid(3), {6, 5, 4, 3, 2})) == digitAt(d, 9));
    return Fault::Length;
}

// Roraima: 24, weights 1 to 8, the digit is the sum modulo 9.
Fault ruleRR(const QString& d)
{
    if (d.size() != 9)
        return Fault::Length;
    if (!d.startsWith(QLatin1String("24")))
        return Fault::Format;
    return expect(weightedSum(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == digitAt(d, 9));
}

Fault ruleRS(const QString& d)
{
    if (d.size() != 10)
        return Fault::Length;
    return expect(mod11(weightedSum(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == digitAt(d, 10));
}

// São Paulo: twelve digits with check digits in positions 9 and 12, each the
// rightmost digit of the remainder modulo 11. A rural producer's "P" is
// followed by twelve digits with one check digit, in position 9 of them.
Fault ruleSP(const QString& d)
{
    if (d.startsWith(u'P')) {
        if (d.size() != 13)
            return Fault::Length;
        const QString digits = d.mid(1);
        return expect(weightedSum(digits, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 == digitAt(digits, 9));
    }
    if (d.size() != 12)
        return Fault::Length;
    const int d1 = weightedSum(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    const int d2 = weightedSum(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
    return expect(d1 == digitAt(d, 9) && d2 == digitAt(d, 12));
}

// Tocantins: nine digits now; eleven before, with a kind of company in
// positions 3-4 (01, 02, 03 or 99) that stays out of the sum.
Fault ruleTO(const QString& d)
{
    if (d.size() == 9)
        return nineDigitsStandard(d);
    if (d.size() != 11)
        return Fault::Length;
    const QString kind = d.mid(2, 2);
    if (kind != QLatin1String("01") && kind != QLatin1String("02") && kind != QLatin1String("03")
        && kind != QLatin1String("99"))
        return Fault::Format;
    return nineDigitsStandard(d.left(2) + d.mid(4));
}

using Rule = Fault (*)(const QString&);

const QHash<QString, Rule>& rules()
{
    static const QHash<QString, Rule> table = {
        {QStringLiteral("AC"), ruleAC}, {QStringLiteral("AL"), ruleAL},
        {QStringLiteral("AP"), ruleAP}, {QStringLiteral("AM"), ruleAM},
        {QStringLiteral("BA"), ruleBA}, {QStringLiteral("CE"), nineDigitsStandard},
        {QStringLiteral("DF"), ruleDF}, {QStringLiteral("ES"), nineDigitsStandard},
        {QStringLiteral("GO"), ruleGO}, {QStringLiteral("MA"), ruleMA},
        {QStringLiteral("MT"), ruleMT}, {QStringLiteral("MS"), ruleMS},
        {QStringLiteral("MG"), ruleMG}, {QStringLiteral("PA"), rulePA},
        {QStringLiteral("PB"), nineDigitsStandard}, {QStringLiteral("PR"), rulePR},
        {QStringLiteral("PE"), rulePE}, {QStringLiteral("PI"), nineDigitsStandard},
        {QStringLiteral("RJ"), ruleRJ}, {QStringLiteral("RN"), ruleRN},
        {QStringLiteral("RS"), ruleRS}, {QStringLiteral("RO"), ruleRO},
        {QStringLiteral("RR"), ruleRR}, {QStringLiteral("SC"), nineDigitsStandard},
        {QStringLiteral("SP"), ruleSP}, {QStringLiteral("SE"), nineDigitsStandard},
        {QStringLiteral("TO"), ruleTO},
    };
    return table;
}

} // namespace

QString ValidateStateRegistration(const QString& ie, const QString& uf)
{
    const QString trimmed = core::Trim(ie);
    if (trimmed.isEmpty())
        return QStringLiteral("Inscrição Estadual não informada");
    if (trimmed.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return {};

    const QString state = core::Trim(uf).toUpper();
    const auto rule = rules().constFind(state);
    if (rule == rules().constEnd())
        return QStringLiteral("UF inválida para a Inscrição Estadual: \"%1\"").arg(uf);

    QString text = trimmed;
    QString prefix;
    if (state == QLatin1String("SP") && text.startsWith(QLatin1Char('P'), Qt::CaseInsensitive)) {
        prefix = QStringLiteral("P");
        text = text.mid(1);
    }
    const QString digits = DocumentDigits(text);
    if (digits.isEmpty())
        return QStringLiteral("Inscrição Estadual com caracteres inválidos");
    if (digits.count(u'0') == digits.size())
        return QStringLiteral("Inscrição Estadual inválida para %1").arg(state);

    switch ((*rule)(prefix + digits)) {
    case Fault::None:
        return {};
    case Fault::Length:
        return QStringLiteral("Tamanho da Inscrição Estadual inválido para %1").arg(state);
    case Fault::Format:
        return QStringLiteral("Inscrição Estadual inválida para %1").arg(state);
    case Fault::CheckDigit:
        break;
    }
    return QStringLiteral("Dígito verificador da Inscrição Estadual inválido para %1").arg(state);
}

} // namespace lorvane::nfe
