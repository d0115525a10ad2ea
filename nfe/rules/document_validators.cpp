#include "nfe/rules/document_validators.h"

#include "nfe/rules/state_registration.h"

namespace lorvane::nfe {

namespace {

bool allSameDigit(const QString& digits)
{
    return !digits.isEmpty() && digits.count(digits.at(0)) == digits.size();
}

// The CNPJ and CPF digits: modulo 11 over the digits before, weights 2 up to
// maxWeight from the right.
bool twoModulo11Digits(const QString& d, int maxWeight)
{
    const int n = int(d.size()) - 2;
    const int first = Modulo11(QStringView(d).left(n), 2, maxWeight);
    const int second = Modulo11(QStringView(d).left(n + 1), 2, maxWeight);
    return first == d.at(n).unicode() - '0' && second == d.at(n + 1).unicode() - '0';
}

} // namespace

int Modulo11(QStringView digits, int minWeight, int maxWeight)
{
    int sum = 0;
    int weight = minWeight;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        if (c >= u'0' && c <= u'9')
            sum += (c.unicode() - '0') * weight;
        weight = weight >= maxWeight ? minWeight : weight + 1;
    }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

int GtinCheckDigit(QStringView digits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits.at(i).unicode() - '0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    return (10 - sum % 10) % 10;
}

QString DocumentDigits(QStringView document)
{
    QString digits;
    digits.reserve(document.size());
    for (QChar c : document) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
        else if (c != u'.' && c != u'-' && c != u'/' && c != u' ')
            return {};
    }
    return digits;
}

QString ValidateCNPJ(const QString& cnpj)
{
    if (cnpj.trimmed().isEmpty())
        return QStringLiteral("CNPJ não informado");
    const QString d = DocumentDigits(cnpj);
    if (d.isEmpty())
        return QStringLiteral("CNPJ com caracteres inválidos");
    if (d.size() != 14)
        return QStringLiteral("CNPJ deve ter 14 dígitos");
    if (allSameDigit(d))
        return QStringLiteral("CNPJ inválido");
    if (!twoModulo11Digits(d, 9))
        return QStringLiteral("Dígito verificador do CNPJ inválido");
    return {};
}

QString ValidateCPF(const QString& cpf)
{
    if (cpf.trimmed().isEmpty())
        return QStringLiteral("CPF não informado");
    const QString d = DocumentDigits(cpf);
    if (d.isEmpty())
        return QStringLiteral("CPF com caracteres inválidos");
    if (d.size() != 11)
        return QStringLiteral("CPF deve ter 11 dígitos");
    if (allSameDigit(d))
        return QStringLiteral("CPF inválido");
    // Weights 2 to 10, then 2 to 11: never repeating within the CPF's length.
    if (!twoModulo11Digits(d, 11))
        return QStringLiteral("Dígito verificador do CPF inválido");
    return {};
}

QString ValidateGTIN(const QString& gtin)
{
    if (gtin.isEmpty())
        return QStringLiteral("GTIN não informado");
    for (QChar c : gtin) {
        if (c < u'0' || c > u'9')
            return QStringLiteral("GTIN deve conter apenas dígitos");
    }
    const qsizetype n = gtin.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return QStringLiteral("Tamanho do GTIN inválido (8, 12, 13 ou 14 dígitos)");
    if (GtinCheckDigit(QStringView(gtin).left(n - 1)) != gtin.at(n - 1).unicode() - '0')
        return QStringLiteral("Dígito verificador do GTIN inválido");
    return {};
}

QString TDocValidator::Validate(TDocKind kind, const QString& document, const QString& complement)
{
    switch (kind) {
    case TDocKind::CNPJ:
        return ValidateCNPJ(document);
    case TDocKind::CPF:
        return ValidateCPF(document);
    case TDocKind::StateRegistration:
        return ValidateStateRegistration(document, complement);
    case TDocKind::GTIN:
        return ValidateGTIN(document);
    }
    return QStringLiteral("Tipo de documento desconhecido");
}

} // namespace lorvane::nfe
