#pragma once

// The offset from UTC written after NF-e date-times ("-03:00"): from the
// computer's setting, from the Brazilian states with their daylight-saving
// rules, or from a text set by hand, as the process-wide configuration says.

#include "core/util/date_time.h"

#include <QString>

namespace lorvane::nfe {

enum class TTimeZoneModoDeteccao { tzSistema, tzEstado, tzManual };

class TTimeZoneConf {
public:
    TTimeZoneConf() = default;

    // Copies mode and text as they stand, without the setters' rules.
    void Assign(const TTimeZoneConf& source);

    TTimeZoneModoDeteccao ModoDeteccao() const { return fModoDeteccao; }
    void SetModoDeteccao(TTimeZoneModoDeteccao value);

    QString TimeZoneStr() const { return fTimeZoneStr; }
    // Only under tzManual: a blank text takes the computer's offset, any other
    // must read "+hh:mm" or "-hh:mm" (hours -11 to +14, minutes 0 to 59) or
    // raises an Exception and the stored text is kept.
    void SetTimeZoneStr(const QString& value);

private:
    TTimeZoneModoDeteccao fModoDeteccao = TTimeZoneModoDeteccao::tzSistema;
    QString fTimeZoneStr;
};

// The process-wide configuration, created on first use. Main thread only.
TTimeZoneConf& SharedTimeZoneConf();
// Back to a fresh configuration (for tests and start-up).
void ResetSharedTimeZoneConf();

// The computer's current offset, "-03:00" form, as the process clock reports it.
QString SystemUTCOffsetText();

// The offset for the state at that moment, by the shared configuration.
QString UTCOffsetText(const QString& uf, core::TDateTime value);

bool IsDaylightSavingTime(const QString& uf, core::TDateTime value);

// Dates at midnight; 0 when that year has none.
core::TDateTime DaylightSavingStart(int year);
core::TDateTime DaylightSavingEnd(int year);
core::TDateTime FirstSundayOf(int year, int month);
core::TDateTime ThirdSundayOf(int year, int month);
core::TDateTime CarnivalTuesday(int year);
// Gauss's rule for 1900-2099 with the exceptions of 25 and 26 April.
core::TDateTime EasterSunday(int year);

} // namespace lorvane::nfe
