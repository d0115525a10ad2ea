#pragma once

// Building the 44-digit access key with its numeric code, the format checks of
// the export, drawback, RECOPI and NVE numbers, and the hash of the technical
// contact's security code.

#include "core/util/date_time.h"

#include <QString>

namespace lorvane::nfe {

// A code 0 <= code < 10^digits - 1 that differs from the document number and
// is none of the forbidden codes for that many digits. Drawn from the
// process-wide random source (the system's cryptographic generator), since
// the code is what keeps keys from being guessed. digits must be 1 to 9.
int RandomDocumentCode(int number, int digits);

// code differs from number and, for 7 or 8 digits, is not one of the ten
// repeated-digit or ten ascending-run codes of that length.
bool IsAllowedDocumentCode(int code, int number, int digits);

// cUF (2) + YYMM of the date (4) + CNPJ digits (14) + model (2) + series (3)
// + number (9) + emission type (1) + numeric code (8), or extraDigit (1) and
// the code (7) when extraDigit is not -1, + the modulo-11 check digit. Each
// part is zero-padded on the left, or cut to its leftmost digits when longer.
// A code of -1 or 0 is drawn by RandomDocumentCode; below -1 it is 0. The
// inputs are not validated.
QString BuildAccessKey(int cUF, core::TDateTime dateOfIssue, const QString& CNPJ, int model, int series,
                       int number, int emissionType, int code, int extraDigit = -1);

// The key of layout 1.10, which has no emission type in it: cUF (2) + YYMM
// (4) + CNPJ digits (14) + model (2) + series (3) + number (9) + numeric code
// (9) + the modulo-11 check digit. The code is taken as BuildAccessKey takes
// it, a drawn one of 9 digits.
QString BuildAccessKeyV110(int cUF, core::TDateTime dateOfIssue, const QString& CNPJ, int model, int series,
                           int number, int code);

// Empty, twelve zeros, or twelve digits beginning with a year within one of
// the current one and ending in a sequence number 001 to 999.
bool CheckRENumber(const QString& re);
// Nine digits (eleven: the first two are dropped) beginning with a year within
// two of the current one, the ninth a modulo-11 digit of the first eight.
bool CheckDrawbackNumber(const QString& number);
// Twenty digits whose last two are modulo-11 digits with weights 1 to 18 and
// 1 to 19.
bool CheckRECOPINumber(const QString& number);
// Two ASCII letters and four digits.
bool CheckNVECode(const QString& code);

// Base64 of the SHA-1 of the CSRT followed by the access key, in the
// Windows-1252 repertoire: 28 characters. The CSRT is a secret: it never
// goes to a log, an alert or the document.
QString CSRTHash(const QString& CSRT, const QString& key);

} // namespace lorvane::nfe
