#include "core/util/random_source.h"

#include "core/util/exception.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace lorvane::core;

TEST(RandomSource, SequenceIsReplayedWithinTheBound)
{
    SequenceRandomSource seq({5, 17, 42});
    EXPECT_EQ(seq.Bounded(100), 5u);
    EXPECT_EQ(seq.Bounded(10), 7u);
    EXPECT_EQ(seq.Bounded(100), 42u);
    EXPECT_EQ(seq.Bounded(100), 5u); // round again
    EXPECT_EQ(seq.Calls(), 4);
    EXPECT_THROW(seq.Bounded(0), EArgumentError);
}

TEST(RandomSource, ScopedSourceIsSeenAndRestored)
{
    RandomSource* system = &CurrentRandomSource();
    SequenceRandomSource outer({1});
    {
        ScopedRandomSource useOuter(outer);
        EXPECT_EQ(&CurrentRandomSource(), &outer);
        SequenceRandomSource inner({2});
        {
            ScopedRandomSource useInner(inner);
            EXPECT_EQ(CurrentRandomSource().Bounded(10), 2u);
        }
        EXPECT_EQ(CurrentRandomSource().Bounded(10), 1u);
    }
    EXPECT_EQ(&CurrentRandomSource(), system);
}

TEST(RandomSource, SystemSourceStaysInRangeAndVaries)
{
    SystemRandomSource source;
    QSet<quint32> seen;
    for (int i = 0; i < 200; ++i) {
        const quint32 v = source.Bounded(1000000);
        EXPECT_LT(v, 1000000u);
        seen.insert(v);
    }
    EXPECT_GT(seen.size(), 150);
    EXPECT_EQ(source.Bounded(1), 0u);
    EXPECT_THROW(source.Bounded(0), EArgumentError);
}
