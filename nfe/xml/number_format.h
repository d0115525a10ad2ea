#pragma once

// Number text as the XML generator writes decimal fields and shows values in
// its alerts: exact decimal arithmetic on the shortest text that reads back as
// the same double, never on the binary value, so 2.675 rounds to 2.68.

#include "core/util/variant.h"
#include "nfe/rules/code_tables.h"

#include <QChar>
#include <QString>

namespace lorvane::nfe {

// A number held as exact decimal text: sign, integer digits, fraction digits.
struct DecimalText {
    bool negative = false;
    QString whole;
    QString fraction;

    bool isZero() const { return allZeros(whole) && isWhole(); }
    bool isWhole() const { return allZeros(fraction); }

private:
    static bool allZeros(const QString& digits)
    {
        for (QChar c : digits)
            if (c != u'0')
                return false;
        return true;
    }
};

// The same exact decimal text held in a fixed buffer of ASCII digits, so the
// writer formats a field without building texts along the way.
struct DecimalDigits {
    bool negative = false;
    // whole digits at text[0, wholeSize), fraction digits after them
    char text[1200];
    int wholeSize = 0;
    int fractionSize = 0;

    bool isZero() const;
    bool isWhole() const;
};

// As ExactDecimalOf, into the buffer.
bool ExactDecimalDigitsOf(const core::Variant& value, DecimalDigits& out);
// As RoundDecimal, appended to out.
void AppendRoundedDecimal(const DecimalDigits& d, int decimals, QChar separator, QString& out);

// The decimal places of a decimal field kind (tcDe2 to tcDe10); -1 for the
// other kinds.
int DecimalPlacesOf(TnfeTipoCampo kind);

// Fixed-notation text ("-12.50", "3") split into its parts; an empty integer
// part reads as "0".
DecimalText ParseFixedDecimal(const QString& text);
// Rounds half away from zero to `decimals` places, in decimal, written with
// the separator; a value that rounds to zero carries no "-".
QString RoundDecimal(const DecimalText& d, int decimals, QChar separator);
// The exact decimal text of a number value (Empty reads as 0); false when it
// is no number: Null, arrays, bytes, text that does not read as one, NaN and
// infinities.
bool ExactDecimalOf(const core::Variant& value, DecimalText& out);
// A value as the alerts show it: numbers with "." as in the XML, exactly,
// without trailing zeros; other values as their text.
QString ValueAsText(const core::Variant& value);

// Number text exactly as the generator writes decimal fields: the value
// rounded half away from zero to `decimals` places in decimal (from the
// shortest text that reads back as the same double, never from the binary
// value), "." or the given separator, no thousands separators. False (and
// untouched text) for NaN and infinities.
bool FormatDecimalExact(double value, int decimals, QChar separator, QString& text);

} // namespace lorvane::nfe
