#pragma once

#include "core/util/date_time.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace lorvane::core {

// The regional settings that reading and formatting numbers and dates
// follow: separators and the order of day, month and year. Built from the system locale, falling back to
// Brazilian Portuguese under the C/POSIX locale, where the system says nothing
// useful. Tests set them explicitly with setCurrent().
struct FormatSettings {
    enum class DateOrder { DMY, MDY, YMD };

    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QChar listSeparator = QLatin1Char(';');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    DateOrder dateOrder = DateOrder::DMY;
    // The framework's pattern notation: d, m, yy/yyyy, h, n (minutes), s.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");

    static FormatSettings brazilian();
    static FormatSettings fromLocale(const QLocale& locale); // C locale gives brazilian()
    static FormatSettings system();                          // from the process's locale

    // The process-wide settings: system() until set.
    static const FormatSettings& current();
    static void setCurrent(const FormatSettings& settings);
    static void resetCurrent(); // back to system()

    bool operator==(const FormatSettings&) const = default;
};

// Reads a floating-point number from text: blanks around
// it, an optional sign, digits with the decimal separator, an optional exponent;
// no thousands separators. False when it is no number.
bool TryStrToFloat(QStringView text, double& value, const FormatSettings& fs = FormatSettings::current());
double StrToFloatDef(QStringView text, double def, const FormatSettings& fs = FormatSettings::current());
// Raises EConvertError ("'x' is not a valid floating point value").
double StrToFloat(QStringView text, const FormatSettings& fs = FormatSettings::current());

// Reads a date, a time, or a date and a time, in the settings' date order and
// separators ("dd/mm/yyyy hh:nn[:ss[.zzz]]", two-digit years within 50 years
// of today, an optional AM/PM). False when it cannot be read.
bool TryStrToDateTime(QStringView text, TDateTime& value, const FormatSettings& fs = FormatSettings::current());
TDateTime StrToDateTimeDef(QStringView text, TDateTime def, const FormatSettings& fs = FormatSettings::current());
// Raises EConvertError ("'x' is not a valid date and time").
TDateTime StrToDateTime(QStringView text, const FormatSettings& fs = FormatSettings::current());

// The default float text: up to 15 significant digits, no
// trailing zeros, the settings' decimal separator, "1E20" for large exponents.
QString FloatToStr(double value, const FormatSettings& fs = FormatSettings::current());

// Formats with the framework's patterns: d dd m mm yy yyyy h hh n nn s ss z zzz
// am/pm, "/" and ":" as the settings' separators, quoted literals; any other
// character stands for itself ("m" right after an hour means minutes).
QString FormatDateTime(QStringView format, TDateTime value, const FormatSettings& fs = FormatSettings::current());
QString DateToStr(TDateTime value, const FormatSettings& fs = FormatSettings::current());
QString TimeToStr(TDateTime value, const FormatSettings& fs = FormatSettings::current());
// The date in the short format, followed by the time unless it is midnight;
// a value with no date part shows the time alone.
QString DateTimeToStr(TDateTime value, const FormatSettings& fs = FormatSettings::current());

} // namespace lorvane::core
