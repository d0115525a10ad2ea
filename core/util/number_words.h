#pragma once

#include "core/util/currency.h"
#include "core/util/date_time.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace lorvane::core {

// Numbers, ordinals, amounts of money and dates written out in Portuguese
// words, each word capitalised ("Cento e Vinte e Um").

// The unit words NumberToWords appends: the integer and the fraction unit,
// singular and plural ("Real", "Centavo", "Reais", "Centavos").
struct TUnitNames {
    QString IntSingular;
    QString FracSingular;
    QString IntPlural;
    QString FracPlural;
};

// A group of three digits ("121" is "Cento e Vinte e Um", "100" is "Cem",
// "000" is empty). Shorter digit text counts as zero-padded on the left;
// raises EArgumentError for anything but up to three digits.
QString HundredsToWords(const QString& ADigits);

// "Primeiro" to "Milésimo" for 1 to 1000 ("Vigésimo Terceiro"); empty text
// outside that range.
QString OrdinalToWords(int AValue);

// The value rounded to hundredths, in words: billions, millions and
// thousands joined by ", ", units and hundredths by " e ", "Zero" for
// nothing. With unit names every amount names its unit, after its units
// group (singular when that group is exactly one, "Um Mil e Um Real") or,
// for a whole number of thousands, after the last group: whole millions and
// billions take "de" ("Um Milhão de Reais"), whole thousands not ("Dois Mil
// Reais"). Raises EArgumentError for a value below 0, from 10^12 on (after
// rounding), or not finite.
QString NumberToWords(const std::optional<TUnitNames>& AUnits, double AValue);
QString NumberToWords(double AValue);

// NumberToWords with "Real", "Centavo", "Reais", "Centavos".
QString CurrencyToWords(double AValue);
QString CurrencyToWords(const Currency& AValue);

// "Décimo Quinto dia de dezembro de Dois Mil e Vinte e Seis": the ordinal day,
// the locale's long month name and the year in words; empty for a date at or
// before the zero date. A C/POSIX locale reads as Brazilian Portuguese.
QString DateToWords(TDateTime ADate);
QString DateToWords(TDateTime ADate, const QLocale& ALocale);

} // namespace lorvane::core
