// The seven zones of a foot: default frames, handle bounds, the borders a handle drags along, the
// snap to the sensor grid and the zones' cells.
#include "app/tools/zones/zonegeometry.h"

#include <gtest/gtest.h>

using namespace norv::app;

namespace {
// Handle n is the point P[n + 3], so handles 1 to 5 are P4 to P8 and come out here at indexes 0 to
// 4.
std::array<QPoint, 5> handles(const TFootZones& z) { return {z.P[4], z.P[5], z.P[6], z.P[7], z.P[8]}; }
} // namespace

TEST(ZoneGeometry, DefaultFramesOfA294PixelBox)
{
    // P0 to P3 are the corners of the frame, clockwise from the top left, and are the same for
    // both feet. The handles lie at thirds of the 264 pixel height: 15 + 88 = 103 and 103 + 88 =
    // 191. Across the 177 pixel width, the left foot steps by 44 (102, 146, 190), while P4 and P5
    // of the right foot step by 59 (117, 176).
    const TFootZones left = DefaultZones(1, 294, 294), right = DefaultZones(2, 294, 294);
    for (const TFootZones* z : {&left, &right}) {
        EXPECT_EQ(z->P[0], QPoint(58, 15));
        EXPECT_EQ(z->P[1], QPoint(235, 15));
        EXPECT_EQ(z->P[2], QPoint(235, 279));
        EXPECT_EQ(z->P[3], QPoint(58, 279));
    }
    EXPECT_EQ(handles(left), (std::array<QPoint, 5>{QPoint(102, 103), QPoint(146, 103), QPoint(146, 191),
                                                     QPoint(146, 191), QPoint(190, 103)}));
    EXPECT_EQ(handles(right), (std::array<QPoint, 5>{QPoint(117, 103), QPoint(176, 103), QPoint(176, 191),
                                                      QPoint(146, 191), QPoint(190, 103)}));
}

TEST(ZoneGeometry, HandlesDragTheirSharedBordersAlong)
{
    struct Case {
        int handle;
        QPoint to;
        std::array<QPoint, 5> expected; // P4 .. P8 afterwards
    };
    // P4, P5 and P8 share one height, P6 and P7 share another, and P5 and P6 share one x. The x of
    // P4, P7 and P8 belongs to that handle alone. Handle 2 moved to (160, 95) thus sets the height
    // of P4 and P8 to 95 and the x of P6 to 160, and P7 stays at 146.
    const Case cases[] = {
        {1, {100, 90}, {QPoint(100, 90), QPoint(146, 90), QPoint(146, 191), QPoint(146, 191), QPoint(190, 90)}},
        {2, {160, 95}, {QPoint(102, 95), QPoint(160, 95), QPoint(160, 191), QPoint(146, 191), QPoint(190, 95)}},
        {3, {150, 200}, {QPoint(102, 103), QPoint(150, 103), QPoint(150, 200), QPoint(146, 200), QPoint(190, 103)}},
        {4, {120, 210}, {QPoint(102, 103), QPoint(146, 103), QPoint(146, 210), QPoint(120, 210), QPoint(190, 103)}},
        {5, {200, 80}, {QPoint(102, 80), QPoint(146, 80), QPoint(146, 191), QPoint(146, 191), QPoint(200, 80)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        TFootZones z = DefaultZones(1, 294, 294);
        // The target is checked against the zones as they were before the move. Only the moved
        // point is then written, and ConstrainHandles brings its neighbours into line with it.
        ASSERT_TRUE(HandleInBounds(z, c.handle, c.to));
        z.P[std::size_t(c.handle + 3)] = c.to;
        ConstrainHandles(z, c.handle);
        EXPECT_EQ(handles(z), c.expected);
    }
}

TEST(ZoneGeometry, HandleBoundsKeepFivePixelsFromTheirBorders)
{
    const TFootZones z = DefaultZones(1, 294, 294); // left 58, right 235, top 15, bottom 279
    struct Case {
        int handle;
        QPoint at;
        bool inside;
    };
    // The pairs sit on either side of a limit, and the limit itself is still inside. For handle 1,
    // P8.x is 190, so 185 passes and 186 does not. For handle 3 the height runs from 103 + 5 = 108
    // to 279 - 5 = 274. Handle 0 stands for no handle and is refused wherever it is.
    const Case cases[] = {
        {1, {185, 50}, true},  {1, {186, 50}, false}, // P8.x - 5
        {5, {107, 50}, true},  {5, {106, 50}, false}, // P4.x + 5
        {2, {63, 20}, true},   {2, {62, 20}, false},  {2, {100, 187}, false}, // up to P6.y - 5
        {3, {100, 108}, true}, {3, {100, 107}, false}, {3, {100, 274}, true}, {3, {100, 275}, false},
        {4, {230, 200}, true}, {4, {231, 200}, false},
        {0, {100, 100}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandleInBounds(z, c.handle, c.at), c.inside) << c.handle << " " << c.at.x() << "," << c.at.y();
    // P4 is at (102, 103). A point 4 pixels away on both axes still takes the handle, one 5 pixels
    // away on x does not, and 0 means no handle was hit.
    EXPECT_EQ(HandleAt(z, {106, 99}), 1);
    EXPECT_EQ(HandleAt(z, {107, 103}), 0);
    EXPECT_EQ(HandleAt(z, {146, 191}), 3); // P6 and P7 meet: the first in order
}

TEST(ZoneGeometry, SnapRoundsHalvesToEven)
{
    // The coordinate is divided by the grid step, rounded to a whole cell and multiplied back: 101
    // / 4 = 25.25 gives 25, hence 100.
    EXPECT_EQ(Snap({101, 50}, 4, 4).x(), 100); // 25.25
    EXPECT_EQ(Snap({102, 50}, 4, 4).x(), 104); // 25.5 goes to 26
    EXPECT_EQ(Snap({98, 50}, 4, 4).x(), 96);   // 24.5 goes to 24
    EXPECT_EQ(Snap({98, 50}, 4, 4).y(), 48);   // 12.5 goes to 12
    EXPECT_EQ(Snap({98, 50}, 0, 4).x(), 98);   // a grid coarser than the box leaves it alone
}

TEST(ZoneGeometry, ZonesNumberAndCellsByPosition)
{
    // The left foot mirrors the right: positions 1 and 2, 3 and 4, 5 and 7 trade numbers and 6
    // keeps its own. On the right foot the number is the position.
    EXPECT_EQ((std::array<int, 7>{ZoneNumber(1, 1), ZoneNumber(1, 2), ZoneNumber(1, 3), ZoneNumber(1, 4),
                                  ZoneNumber(1, 5), ZoneNumber(1, 6), ZoneNumber(1, 7)}),
              (std::array<int, 7>{2, 1, 4, 3, 7, 6, 5}));
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(ZoneNumber(2, p), p);
    // 294 pixels over 48 rows: 6.125 pixels a cell.
    const auto r = ZoneRects(DefaultZones(1, 294, 294), 294.f / 48);
    // Position 1: x 58 .. 146 (cells 9 .. 23), y 191 .. 279 (cells 31 .. 45).
    EXPECT_EQ(r[1].x1, 9);
    // The far cell is included in the zone and is one less than the cell its border falls in: 146
    // / 6.125 = 23.8 gives 23, hence 22. The next zone can then start at 23 without sharing a
    // column.
    EXPECT_EQ(r[1].x2, 22);
    EXPECT_EQ(r[1].y1, 31);
    EXPECT_EQ(r[1].y2, 44);
    // Position 6: x 102 .. 190, y 15 .. 103.
    EXPECT_EQ(r[6].x1, 16);
    EXPECT_EQ(r[6].x2, 30);
    EXPECT_EQ(r[6].y1, 2);
    EXPECT_EQ(r[6].y2, 15);
}

TEST(ZoneGeometry, ScaledZonesFollowTheBox)
{
    TFootZones z = DefaultZones(1, 294, 294);
    z.P[4] = {120, 90};
    // Each axis has its own factor, here 588 / 294 = 2 and 441 / 294 = 1.5. The handle moved to
    // (120, 90) is scaled from where it stands, to (240, 135), and does not go back to its default
    // place.
    const TFootZones big = ScaleZones(z, {294, 294}, {588, 441});
    EXPECT_EQ(big.P[4], QPoint(240, 135));
    EXPECT_EQ(big.P[2], QPoint(470, 418)); // 235 x 2, 279 x 1.5 = 418.5 to even
}
