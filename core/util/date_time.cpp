#include "core/util/date_time.h"

#include "core/util/exception.h"

#include <cmath>

namespace lorvane::core {

namespace {
// Julian day of 1899-12-30; a constant, so that dates encoded while the
// program's statics are being made are right too.
constexpr qint64 kEpochJulianDay = 2415019;
constexpr qint64 kMsPerDay = 86400000;

// Day numbers of 0001-01-01 and of the day after 9999-12-31.
constexpr double kFirstDay = -693593;
constexpr double kEndDay = 2958466;

// Splits into whole days and milliseconds of the day, rounding to the
// nearest millisecond so that 0.5 days is exactly noon. A value outside the
// years 1 to 9999 (an infinity or NaN included) has no calendar day: it is
// refused before any conversion to an integer, which would be undefined.
void split(TDateTime v, qint64& days, qint64& ms)
{
    if (!IsValidDateTime(v))
        throw EConvertError(QStringLiteral("Data e hora fora do intervalo válido (anos de 1 a 9999): %1")
                                .arg(QString::number(v, 'g', 17)));
    double d = std::trunc(v);
    double frac = std::fabs(v - d);
    days = qint64(d);
    ms = qint64(std::llround(frac * kMsPerDay));
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += (v < 0 ? -1 : 1);
    }
}
} // namespace

bool IsValidDateTime(TDateTime value)
{
    // Days before the epoch count their fraction forward from midnight, so
    // the first day runs from kFirstDay down to (not reaching) kFirstDay - 1.
    return value > kFirstDay - 1 && value < kEndDay;
}

TDateTime EncodeDate(int year, int month, int day)
{
    QDate d(year, month, day);
    if (!d.isValid())
        return 0;
    return double(d.toJulianDay() - kEpochJulianDay);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    return (double(hour) * 3600000.0 + double(minute) * 60000.0 + double(second) * 1000.0 + msec) / kMsPerDay;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    TDateTime d = EncodeDate(year, month, day);
    TDateTime t = EncodeTime(hour, minute, second, msec);
    return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    qint64 days, ms;
    split(value, days, ms);
    QDate d = QDate::fromJulianDay(kEpochJulianDay + days);
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    qint64 days, ms;
    split(value, days, ms);
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

TDateTime DateOf(TDateTime value)
{
    qint64 days, ms;
    split(value, days, ms);
    return double(days);
}

TDateTime TimeOf(TDateTime value)
{
    qint64 days, ms;
    split(value, days, ms);
    return double(ms) / kMsPerDay;
}

TDateTime ToDateTime(const QDate& value)
{
    if (!value.isValid())
        return 0;
    return double(value.toJulianDay() - kEpochJulianDay);
}

TDateTime ToDateTime(const QDateTime& value)
{
    // The wall-clock fields as they stand: a local time that the zone skips
    // (the hour a daylight-saving change leaves out) is not a valid instant,
    // yet it keeps its date and time, and they are what is meant.
    const QDate d = value.date();
    const QTime t = value.time();
    if (!d.isValid() || !t.isValid())
        return 0;
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime ToQDateTime(TDateTime value)
{
    return QDateTime(ToQDate(value), ToQTime(value));
}

QDate ToQDate(TDateTime value)
{
    qint64 days, ms;
    split(value, days, ms);
    return QDate::fromJulianDay(kEpochJulianDay + days);
}

QTime ToQTime(TDateTime value)
{
    qint64 days, ms;
    split(value, days, ms);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

} // namespace lorvane::core
