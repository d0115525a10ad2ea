#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace lorvane::core {

// A point in time as the framework counts it: days since 1899-12-30, the
// fraction being the time of day; 0 means "no date". For days before the
// epoch the integer part is negative and the fraction still counts forward
// from midnight (so -1.25 is 1899-12-29 06:00).
using TDateTime = double;

constexpr TDateTime NoDate = 0.0;

// Whether the value is a day of the years 1 to 9999 (finite, that is). The
// decoding functions below raise EConvertError for any other value.
bool IsValidDateTime(TDateTime value);

TDateTime EncodeDate(int year, int month, int day);            // 0 when not a valid date
TDateTime EncodeTime(int hour, int minute, int second = 0, int msec = 0);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second = 0, int msec = 0);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

TDateTime DateOf(TDateTime value);  // midnight of the day
TDateTime TimeOf(TDateTime value);  // time of day only

// Local wall-clock fields in both directions; time zones are not involved
// (a QDateTime's date and time are read as they stand, even when the zone
// skips that hour).
TDateTime ToDateTime(const QDateTime& value);
TDateTime ToDateTime(const QDate& value);
QDateTime ToQDateTime(TDateTime value);
QDate ToQDate(TDateTime value);
QTime ToQTime(TDateTime value);

} // namespace lorvane::core
