#include "ui/controls/ux_db_grid_panel.h"

#include <gtest/gtest.h>

using namespace lorvane::ui;

namespace {

QList<QRect> placedBounds(const QList<TBandSlot>& ASlots)
{
    QList<QRect> out;
    for (const TBandSlot& s : ASlots)
        out << (s.Visible ? s.Bounds : QRect());
    return out;
}

TEST(BandLayoutTest, ControlsFollowTheColumnsThroughResizeAndScroll)
{
    struct Case {
        const char* what;
        TBandGeometry geometry;
        QList<QRect> expected; // null rect: hidden
    };
    const Case cases[] = {
        {"three columns in view, one grid line between them",
         {{100, 60, 80}, 0, 400, 1},
         {QRect(0, 0, 100, 18), QRect(101, 0, 60, 18), QRect(162, 0, 80, 18)}},
        {"the middle column made wider pushes the last one right",
         {{100, 150, 80}, 0, 400, 1},
         {QRect(0, 0, 100, 18), QRect(101, 0, 150, 18), QRect(252, 0, 80, 18)}},
        {"the last column is cut at the grid's boundary",
         {{100, 150, 80}, 0, 300, 1},
         {QRect(0, 0, 100, 18), QRect(101, 0, 150, 18), QRect(252, 0, 48, 18)}},
        {"a column past the boundary is hidden",
         {{200, 150, 80}, 0, 300, 1},
         {QRect(0, 0, 200, 18), QRect(201, 0, 99, 18), QRect()}},
        {"scrolled right by one column: the first is hidden, the second starts at 0",
         {{100, 60, 80}, 1, 400, 1},
         {QRect(), QRect(0, 0, 60, 18), QRect(61, 0, 80, 18)}},
        {"scrolled by pixels: the first column starts left of the band",
         {{100, 60, 80}, 0, 400, 1, -30},
         {QRect(-30, 0, 100, 18), QRect(71, 0, 60, 18), QRect(132, 0, 80, 18)}},
        {"a hidden column takes no room",
         {{100, -1, 80}, 0, 400, 1},
         {QRect(0, 0, 100, 18), QRect(), QRect(101, 0, 80, 18)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placedBounds(LayoutBand(c.geometry, 0, 18, true)), c.expected) << c.what;
}

TEST(BandLayoutTest, InvisibleBandShowsNoControlButKeepsTheirPlaces)
{
    const TBandGeometry geometry{{100, 60}, 1, 400, 1};
    const QList<TBandSlot> slots = LayoutBand(geometry, 240, 20, false);
    ASSERT_EQ(slots.size(), 2);
    EXPECT_FALSE(slots[0].Placed) << "scrolled out on the left";
    EXPECT_FALSE(slots[1].Visible);
    EXPECT_EQ(slots[1].Bounds, QRect(0, 240, 60, 20));
}

} // namespace
