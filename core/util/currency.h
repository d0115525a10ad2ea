#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace lorvane::core {

// Fixed-point number with four decimals, held as value x 10^4 in 64 bits.
// Money, quantities and percentages of the system are of this type, so that
// amounts add up and format exactly, with no binary rounding artefacts.
class Currency {
public:
    static constexpr int64_t Scale = 10000;
    static constexpr int Decimals = 4;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.fRaw = raw; return c; }
    static Currency fromInt(int64_t whole);
    // The double's shortest decimal text, rounded half away from zero at four
    // decimals: 2.675 becomes 2.6750 (not 2.6749...). Raises EOverflow when the
    // value does not fit, EInvalidOp for NaN or infinity.
    static Currency fromDouble(double value);
    // Exact reading of decimal text: optional blanks and sign, digits, an
    // optional separator with digits, optional exponent; digits past the fourth
    // decimal round half away from zero. Empty when it is no number or too big.
    static std::optional<Currency> fromText(QStringView text, QChar decimalSeparator = QLatin1Char('.'));

    constexpr int64_t raw() const { return fRaw; }
    double toDouble() const { return double(fRaw) / double(Scale); }
    // Rounded half away from zero to the given decimals (0 to 4).
    Currency rounded(int decimals) const;
    // Exact text with the given number of decimals: rounded half away from
    // zero below four, zero-padded above. No thousands separators.
    QString toString(int decimals = Decimals, QChar decimalSeparator = QLatin1Char('.')) const;
    bool isZero() const { return fRaw == 0; }
    // Above zero: an amount that is there to be written or counted.
    bool isPositive() const { return fRaw > 0; }

    Currency operator-() const { return fromRaw(-fRaw); }
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    // Products and quotients round half away from zero at four decimals.
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const; // EZeroDivide on zero
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }

    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t fRaw = 0;
};

} // namespace lorvane::core
