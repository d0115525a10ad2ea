#include "core/util/clock.h"

#include <gtest/gtest.h>

using namespace lorvane::core;

TEST(Clock, FixedClockIsSeenAndRestoredInNestingOrder)
{
    const QDateTime outer(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QDateTime inner(QDate(1999, 12, 31), QTime(23, 59, 59, 500));
    {
        ScopedFixedClock fixOuter(outer);
        EXPECT_EQ(CurrentDateTime(), outer);
        {
            ScopedFixedClock fixInner(inner);
            EXPECT_EQ(CurrentDateTime(), inner);
            EXPECT_DOUBLE_EQ(Now(), EncodeDateTime(1999, 12, 31, 23, 59, 59, 500));
        }
        EXPECT_EQ(CurrentDateTime(), outer);
    }
    // Back on the system clock: the time moves with the real one.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = CurrentDateTime();
    EXPECT_GE(now, before);
    EXPECT_LE(before.msecsTo(now), 5000);
}

TEST(Clock, SetClockReplacesAndEmptyRestores)
{
    int calls = 0;
    SetClock([&calls] {
        ++calls;
        return QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
    });
    EXPECT_EQ(CurrentDateTime().date(), QDate(2001, 2, 3));
    EXPECT_EQ(calls, 1);
    SetClock({});
    EXPECT_NE(CurrentDateTime().date(), QDate(2001, 2, 3));
    EXPECT_EQ(calls, 1);
}
