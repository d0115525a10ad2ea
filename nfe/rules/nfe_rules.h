#pragma once

// Stateless rules the NF-e units share: state abbreviations and codes, the
// access-key check digit and parts, the built-in code lists the writer checks
// field values against, and the filter every XML field value passes through.

#include "core/util/date_time.h"

#include <QString>

namespace lorvane::nfe {

// ---- conversions and formatting ----

// The abbreviation of a state code; 90 and 91 give "DF"; a code that
// IsValidUFCode rejects gives an empty text.
QString UFCodeToAbbrev(int code);
// The code of one of the 27 abbreviations (letter case counts); "EX" and
// anything else give 0.
int UFAbbrevToCode(const QString& uf);

// yyyy-mm-ddThh:nn:ss
QString DateTimeToXmlText(core::TDateTime value);

// The rightmost n characters of n zeros followed by the value's decimal text.
QString IntToZeroPadded(qint64 value, int n);

// A copy of a when the condition holds, else of b.
template <typename T>
T VariantIIf(bool condition, const T& a, const T& b)
{
    return condition ? a : b;
}

// The value filter of every XML field, in this order: accent folding (when
// removeAccents), the round trip through the Windows-1252 repertoire with the
// five XML entities, doubled blanks collapsed (when collapseSpaces), line
// breaks normalised to LF and then to lineBreak (when replaceLineBreaks and
// the text is not blank), outer blanks and controls trimmed. Control
// characters that XML 1.0 forbids never pass.
QString FilterXmlText(bool collapseSpaces, const QString& text, bool removeAccents = false,
                      bool replaceLineBreaks = false, const QString& lineBreak = QStringLiteral("\n"));

// The text through the Windows-1252 repertoire with accented Latin letters
// folded to their base letters; every other character outside printable
// ASCII, except backspace, LF and CR, becomes a blank.
QString RemoveAccents(const QString& text);

// Not empty and only the digits 0-9.
bool IsNumericText(const QString& text);

// list is "|" followed by items each ending in "|". True when, for some
// non-empty item, "|" + item occurs in "|" + text.
bool StartsWithListItem(const QString& text, const QString& list);

// ---- checks ----

// The check digit of the first 43 digits of the text (non-digits removed).
// False unless the text has exactly 43 digits; with more, the digit is still
// computed from the first 43.
bool AccessKeyCheckDigit(int& digit, const QString& text);
bool IsValidAccessKey(const QString& key);
bool IsValidYearMonth(const QString& aamm);
// 1 listed, 0 not listed but carrying a correct check digit, -1 otherwise.
// The code is read as its last four characters, zero-filled; their first
// three are read as digits unguarded, so a minus sign among them (a negative
// code of up to three digits) raises EConvertError.
int IsValidCountryCode(int code);
bool IsValidServiceListCode(int code);
bool IsValidUFCode(int code);
bool IsValidUF(const QString& uf);
bool IsValidCNPJ(const QString& cnpj);
bool IsValidCPF(const QString& cpf);
bool IsValidStateRegistration(const QString& ie, const QString& uf);
bool IsValidRefDocModel(int model, double version);
bool IsValidMunicipalityCode(int code);
bool IsValidSuframa(const QString& text);

// ---- access-key parts (non-digits removed first; "NFe" + key is accepted) ----

QString AccessKeyModel(const QString& key);
int AccessKeySeries(const QString& key);
int AccessKeyEmissionType(const QString& key);
int AccessKeyDocCode(const QString& key);
int AccessKeyLastDigit(const QString& key);
QString AccessKeyIssuerId(const QString& key);

} // namespace lorvane::nfe
