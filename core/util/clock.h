#pragma once

#include "core/util/date_time.h"

#include <QDateTime>

#include <functional>

namespace lorvane::core {

// The process-wide clock. Everything that stamps or names things with the
// current local time asks it, so tests can fix the time. Safe from any thread.
using ClockFunction = std::function<QDateTime()>;

// The current local date and time (the system clock unless replaced).
QDateTime CurrentDateTime();
// The same as a TDateTime.
TDateTime Now();

// Replaces the clock; an empty function restores the system clock.
void SetClock(ClockFunction clock);

// Fixes the clock at one moment for its lifetime, then restores the clock
// that was there before.
class ScopedFixedClock {
public:
    explicit ScopedFixedClock(const QDateTime& moment);
    ~ScopedFixedClock();
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

private:
    ClockFunction fPrevious;
};

} // namespace lorvane::core
