#include "ui/controls/track_bitmaps.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace lorvane::ui;

TEST(TrackBitmaps, LoadTheTwoGroovesAtStartUp)
{
    ResetTrackBitmaps();
    EXPECT_TRUE(VerTrackBitmap().isNull());
    StartTrackBitmaps();
    EXPECT_EQ(VerTrackBitmap().size(), QSize(8, 32));
    EXPECT_EQ(HrzTrackBitmap().size(), QSize(32, 8));
    // The bottom-left colour is see-through, the rest of the groove is not.
    const QImage vertical = VerTrackBitmap().toImage();
    EXPECT_EQ(qAlpha(vertical.pixel(0, 31)), 0);
    EXPECT_EQ(qAlpha(vertical.pixel(4, 10)), 255);
    ResetTrackBitmaps();
    EXPECT_TRUE(HrzTrackBitmap().isNull());
}
