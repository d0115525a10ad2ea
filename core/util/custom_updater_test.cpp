#include "core/util/custom_updater.h"

#include <gtest/gtest.h>

using namespace lorvane::core;

TEST(CustomUpdater, NestsAndNeverGoesBelowZero)
{
    TCustomUpdater updater;
    EXPECT_FALSE(updater.Contains());
    updater.Finish(); // without Start: stays at zero
    EXPECT_FALSE(updater.Contains());
    updater.Start();
    EXPECT_TRUE(updater.Contains());
    updater.Start();
    updater.Finish();
    EXPECT_TRUE(updater.Contains());
    updater.Finish();
    EXPECT_FALSE(updater.Contains());
    updater.Finish();
    updater.Finish();
    // One Start opens the state again at once: the extra Finish calls left no debt.
    updater.Start();
    EXPECT_TRUE(updater.Contains());
}

TEST(CustomUpdater, StartAndFinishAreOverridable)
{
    struct Counting : TCustomUpdater {
        int starts = 0;
        void Start() override { ++starts; TCustomUpdater::Start(); }
    };
    Counting counting;
    TCustomUpdater& base = counting;
    base.Start();
    base.Start();
    EXPECT_EQ(counting.starts, 2);
    EXPECT_TRUE(base.Contains());
}
