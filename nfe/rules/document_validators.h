#pragma once

// Check-digit rules of the Brazilian documents the NF-e carries (CNPJ, CPF,
// state registration, GTIN). Every validator answers with a message: empty
// for a valid document, otherwise the reason in Portuguese, ready to be shown
// in an alert.

#include <QString>
#include <QStringView>

namespace lorvane::nfe {

// The modulo-11 digit used all over the fiscal documents: each digit, from the
// rightmost leftwards, is multiplied by a weight that runs from minWeight to
// maxWeight and starts again at minWeight; digit = 11 - (sum mod 11), and 0
// when the remainder is 0 or 1. Characters that are not digits count as 0.
int Modulo11(QStringView digits, int minWeight = 2, int maxWeight = 9);

// The GTIN (EAN/UPC) digit of the digits before it: weights 3 and 1 from the
// rightmost digit leftwards, digit = (10 - sum mod 10) mod 10.
int GtinCheckDigit(QStringView digits);

// The document's digits when it holds only digits and the usual separators
// (".", "-", "/", blanks); empty when any other character is present.
QString DocumentDigits(QStringView document);

QString ValidateCNPJ(const QString& cnpj);
QString ValidateCPF(const QString& cpf);
// GTIN-8, GTIN-12, GTIN-13 or GTIN-14: digits only, no separators.
QString ValidateGTIN(const QString& gtin);

enum class TDocKind { CNPJ, CPF, StateRegistration, GTIN };

// The document validator the NF-e rules lean on; the complement is the state
// abbreviation for a state registration and is ignored otherwise.
class TDocValidator {
public:
    static QString Validate(TDocKind kind, const QString& document, const QString& complement = {});
};

} // namespace lorvane::nfe
