#include "core/util/clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace lorvane::core {

namespace {
QMutex clockMutex;
ClockFunction& clockSlot()
{
    static ClockFunction clock;
    return clock;
}

ClockFunction exchangeClock(ClockFunction clock)
{
    QMutexLocker lock(&clockMutex);
    std::swap(clockSlot(), clock);
    return clock;
}
} // namespace

QDateTime CurrentDateTime()
{
    ClockFunction clock;
    {
        QMutexLocker lock(&clockMutex);
        clock = clockSlot();
    }
    // Called outside the lock, so a clock may itself be slow or reentrant.
    return clock ? clock() : QDateTime::currentDateTime();
}

TDateTime Now()
{
    return ToDateTime(CurrentDateTime());
}

void SetClock(ClockFunction clock)
{
    exchangeClock(std::move(clock));
}

ScopedFixedClock::ScopedFixedClock(const QDateTime& moment)
    : fPrevious(exchangeClock([moment] { return moment; }))
{
}

ScopedFixedClock::~ScopedFixedClock()
{
    exchangeClock(std::move(fPrevious));
}

} // namespace lorvane::core
