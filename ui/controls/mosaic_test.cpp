#include "ui/controls/mosaic.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace lorvane::ui;

namespace {

const QColor kLeft(200, 0, 0);
const QColor kRight(0, 0, 200);
const QColor kBackground(255, 255, 255);

// The centre column c (0-based) of the source has its own colour.
QColor centreColour(int c)
{
    return QColor(0, 20 + 10 * c, 100);
}

// A source of 10 left columns, `centre` distinct centre columns and 10 right
// columns, all `height` high.
QImage source(int centre, int height = 6)
{
    QImage img(20 + centre, height, QImage::Format_ARGB32);
    for (int x = 0; x < img.width(); ++x) {
        const QColor c = x < 10 ? kLeft : x >= 10 + centre ? kRight : centreColour(x - 10);
        for (int y = 0; y < height; ++y)
            img.setPixelColor(x, y, c);
    }
    return img;
}

// Paints the engine as a control of width x height and returns the pixels.
QImage paint(THorzMosaicSlices& slices, int width, int height)
{
    slices.SetBounds(0, 0, width, height);
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(kBackground);
    QPainter p(&img);
    slices.PaintTo(&p);
    p.end();
    return img;
}

class CountingSlices : public THorzMosaicSlices {
public:
    CountingSlices()
        : THorzMosaicSlices(nullptr)
    {
    }
    void CutSlices() override
    {
        ++cuts;
        THorzMosaicSlices::CutSlices();
    }
    int cuts = 0;
};

} // namespace

TEST(Mosaic, EndsDrawnOnceCentreRepeatedWithoutStretching)
{
    THorzMosaicSlices slices(nullptr);
    slices.SetLeftSize(10);
    slices.SetRightSize(10);
    slices.SetBitmap(source(5));
    // 47 wide: left 0..9, centre area 10..36 (27 = five copies and two columns), right 37..46.
    const QImage img = paint(slices, 47, 6);
    for (int y : {0, 5}) {
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(img.pixelColor(x, y), kLeft) << x;
        for (int x = 10; x < 37; ++x)
            EXPECT_EQ(img.pixelColor(x, y), centreColour((x - 10) % 5)) << x;
        for (int x = 37; x < 47; ++x)
            EXPECT_EQ(img.pixelColor(x, y), kRight) << x;
    }
}

TEST(Mosaic, ALowerControlCropsThePiecesAndATallerOneLeavesTheRest)
{
    THorzMosaicSlices slices(nullptr);
    slices.SetLeftSize(10);
    slices.SetRightSize(10);
    slices.SetBitmap(source(5, 6));
    const QImage low = paint(slices, 40, 3);
    EXPECT_EQ(low.pixelColor(12, 2), centreColour(2));
    const QImage tall = paint(slices, 40, 10);
    EXPECT_EQ(tall.pixelColor(12, 5), centreColour(2));
    EXPECT_EQ(tall.pixelColor(12, 6), kBackground);
    EXPECT_EQ(tall.pixelColor(2, 6), kBackground);
}

TEST(Mosaic, NarrowerThanBothEndsOverlapsThemAndDrawsNoCentre)
{
    THorzMosaicSlices slices(nullptr);
    slices.SetLeftSize(10);
    slices.SetRightSize(10);
    slices.SetBitmap(source(5));
    const QImage img = paint(slices, 15, 6);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(img.pixelColor(x, 0), kLeft) << x;
    for (int x = 5; x < 15; ++x)
        EXPECT_EQ(img.pixelColor(x, 0), kRight) << x;
}

TEST(Mosaic, EmptySourceOrOversizedEndsLeaveThePiecesEmpty)
{
    THorzMosaicSlices empty(nullptr);
    const QImage none = paint(empty, 50, 6);
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ(none.pixelColor(x, 0), kBackground) << x;
    EXPECT_TRUE(empty.LeftSlice()->Empty());
    EXPECT_TRUE(empty.CenterSlice()->Empty());
    EXPECT_TRUE(empty.RightSlice()->Empty());

    // Ends wider than the source together: no centre piece.
    THorzMosaicSlices wide(nullptr);
    wide.SetLeftSize(14);
    wide.SetRightSize(14);
    wide.SetBitmap(source(5)); // 25 wide
    EXPECT_TRUE(wide.CenterSlice()->Empty());
    EXPECT_EQ(wide.LeftSlice()->Width(), 14);
    EXPECT_EQ(wide.RightSlice()->Width(), 14);
    const QImage img = paint(wide, 60, 6);
    EXPECT_EQ(img.pixelColor(20, 0), kBackground);
    EXPECT_EQ(img.pixelColor(40, 0), kBackground);
}

TEST(Mosaic, EndSizesFollowTheirSetting)
{
    THorzMosaicSlices slices(nullptr);
    EXPECT_EQ(slices.LeftSize(), 20);
    EXPECT_EQ(slices.RightSize(), 20);
    slices.SetBitmap(source(20)); // 40 wide
    slices.SetLeftSize(0);
    slices.SetRightSize(0);
    // No ends: the whole source is the centre, tiled from x 0.
    const QImage img = paint(slices, 100, 6);
    EXPECT_EQ(img.pixelColor(0, 0), kLeft);
    EXPECT_EQ(img.pixelColor(40, 0), kLeft);
    EXPECT_EQ(img.pixelColor(39, 0), kRight);
    EXPECT_EQ(img.pixelColor(99, 0), centreColour(9)); // 99 = 2 x 40 + 19: source column 19
}

TEST(Mosaic, CutsAgainOnlyWhenSomethingChanges)
{
    CountingSlices slices;
    slices.SetBitmap(source(5));
    EXPECT_EQ(slices.cuts, 1);
    slices.SetBounds(1, 2, 30, 6);
    EXPECT_EQ(slices.cuts, 2);
    slices.SetBounds(1, 2, 30, 6);
    EXPECT_EQ(slices.cuts, 2);
    slices.SetBounds(1, 2, 31, 6);
    EXPECT_EQ(slices.cuts, 3);
    EXPECT_EQ(slices.Bounds(), QRect(1, 2, 31, 6));

    slices.SetLeftSize(slices.LeftSize());
    slices.SetTransparent(slices.Transparent());
    EXPECT_EQ(slices.cuts, 3);
    slices.SetLeftSize(7);
    EXPECT_EQ(slices.cuts, 4);
    slices.SetRightSize(8);
    EXPECT_EQ(slices.cuts, 5);
    slices.SetTransparent(false);
    EXPECT_EQ(slices.cuts, 6);
}

TEST(Mosaic, TransparencyKeysOutTheBottomLeftColourOrKeepsAlpha)
{
    // Opaque source whose bottom-left colour is the see-through one.
    QImage keyed = source(5);
    const QColor key(10, 200, 10);
    keyed.setPixelColor(0, keyed.height() - 1, key);
    keyed.setPixelColor(12, 0, key);
    keyed = keyed.convertToFormat(QImage::Format_RGB32);

    THorzMosaicSlices slices(nullptr);
    slices.SetLeftSize(10);
    slices.SetRightSize(10);
    slices.SetBitmap(keyed);
    EXPECT_EQ(slices.TransparentColor(), key);
    QImage img = paint(slices, 30, 6);
    EXPECT_EQ(img.pixelColor(12, 0), kBackground);
    EXPECT_EQ(img.pixelColor(0, 5), kBackground);
    EXPECT_EQ(img.pixelColor(12, 1), centreColour(2));

    slices.SetTransparent(false);
    img = paint(slices, 30, 6);
    EXPECT_EQ(img.pixelColor(12, 0), key);

    // A source with an alpha channel uses it.
    QImage alpha = source(5);
    alpha.setPixelColor(3, 3, QColor(0, 0, 0, 0));
    slices.SetTransparent(true);
    slices.SetBitmap(alpha);
    img = paint(slices, 30, 6);
    EXPECT_EQ(img.pixelColor(3, 3), kBackground);
    EXPECT_EQ(img.pixelColor(3, 4), kLeft);
}

TEST(Mosaic, ControlPaintsItsBandAtItsWidth)
{
    TUxHorzMosaic mosaic;
    mosaic.SetLeftSize(10);
    mosaic.SetRightSize(10);
    mosaic.SetBitmap(source(5));
    mosaic.SetBounds(0, 0, 64, 6);
    EXPECT_EQ(mosaic.Slices()->Bounds(), QRect(0, 0, 64, 6));
    mosaic.resize(58, 6);

    const QImage shot = mosaic.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(mosaic.Slices()->Bounds().width(), 58);
    ASSERT_EQ(shot.width(), 58);
    EXPECT_EQ(shot.pixelColor(0, 2), kLeft);
    EXPECT_EQ(shot.pixelColor(47, 2), centreColour((47 - 10) % 5));
    EXPECT_EQ(shot.pixelColor(48, 2), kRight);
    EXPECT_EQ(shot.pixelColor(57, 2), kRight);
}
