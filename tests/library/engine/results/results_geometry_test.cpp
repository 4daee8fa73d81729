// Foot geometry of one image: quadrants, edge points, axis lines, perpendiculars, widths, angles.
#include "engine/results/resultstestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

using namespace norv::engine;
using norv::test::Block;
using norv::test::MakePrintRecording;
using norv::test::ThresholdGuard;

// Two feet on a 48 x 48 plate, rows 4..43: the left one straight (columns 8..13), the right one
// turned outwards, its toes to the right (six columns from 36 down to 27, one column every four
// rows): a slope of -4 rows per column.
std::unique_ptr<TAcqui> TwoFeet(std::uint8_t kind)
{
    auto a = MakePrintRecording(kind, 48, 48, 1);
    Block(*a, 0, 4, 43, 8, 13, 100);
    for (int r = 4; r <= 43; ++r) {
        const int c0 = 36 - (r - 4) / 4;
        Block(*a, 0, r, r, c0, c0 + 5, 100);
    }
    return a;
}

float Degrees(double radians) { return float(radians * 180 / std::numbers::pi); }

TEST(ResultsGeometry, AxesOfAStraightFootAndOfATurnedOne)
{
    ThresholdGuard threshold(10);
    auto a = TwoFeet(kAcqStatic);
    TResults r(a.get());
    r.CalcImage(0);
    r.CalcAxisLines(0);
    // Centres of the quadrants: left foot (10.5, 13.5) and (10.5, 33.5); right foot (36.5, 13.5)
    // and (31.5, 33.5).
    EXPECT_FLOAT_EQ(r.QuadCoP[kFrontLeft].Column, 10.5f);
    EXPECT_FLOAT_EQ(r.QuadCoP[kRearLeft].Row, 33.5f);
    EXPECT_FLOAT_EQ(r.QuadCoP[kFrontRight].Column, 36.5f);
    EXPECT_FLOAT_EQ(r.QuadCoP[kRearRight].Column, 31.5f);

    float a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    ASSERT_EQ(r.GetAxisLine(0, &a0, &b0), 1);
    // a vertical axis takes the slope (Q.row - P.row) x 10/3
    EXPECT_FLOAT_EQ(a0, 20.0f * 10 / 3);
    EXPECT_FLOAT_EQ(b0, 13.5f - 10.5f * a0);
    ASSERT_EQ(r.GetAxisLine(1, &a1, &b1), 1);
    EXPECT_FLOAT_EQ(a1, -4.0f);
    EXPECT_FLOAT_EQ(b1, 13.5f + 4 * 36.5f);

    // The angle between them: the turned foot's atan(1/4) plus the 10/3 slope's own tilt.
    float angle = 0;
    ASSERT_EQ(r.AxisAngle(0, &angle), 1);
    EXPECT_NEAR(angle, Degrees(std::atan(0.25) + std::atan(3.0 / 200)), 0.01);
}

TEST(ResultsGeometry, EdgePointsOfBothFeet)
{
    ThresholdGuard threshold(10);
    auto a = TwoFeet(kAcqPosturo);
    TResults r(a.get());
    r.CalcAxisLines(0);
    struct Case {
        int side, search;
        bool rear;
        float column, row;
    };
    const Case cases[] = {
        // left foot: inner (right) edge top-most of each half, outer (left) edge bottom-most
        {1, 1, false, 13, 4}, {1, 1, true, 13, 24}, {1, 2, false, 8, 23}, {1, 2, true, 8, 43},
        // right foot: its inner (left) edge and its outer (right) edge
        {2, 1, false, 32, 20}, {2, 1, true, 27, 40}, {2, 2, false, 41, 7}, {2, 2, true, 36, 27},
    };
    for (const Case& c : cases) {
        const TResultPoint& p = r.EdgePoints[EdgeIndex(c.side, c.search, c.rear)];
        SCOPED_TRACE(testing::Message() << "side " << c.side << " search " << c.search << " rear " << c.rear);
        EXPECT_EQ(p.Valid, 1);
        EXPECT_FLOAT_EQ(p.Column, c.column);
        EXPECT_FLOAT_EQ(p.Row, c.row);
    }
    // the right foot's edge lines run along its axis
    float slope = 0, intercept = 0;
    ASSERT_EQ(r.GetAxisLine(3, &slope, &intercept), 1);
    EXPECT_FLOAT_EQ(slope, -4);
    ASSERT_EQ(r.GetAxisLine(7, &slope, &intercept), 1);
    EXPECT_FLOAT_EQ(slope, -4);
    float angle = 0;
    ASSERT_EQ(r.AxisAngle(2, &angle), 1);
    EXPECT_NEAR(angle, Degrees(std::atan(0.25) + std::atan(3.0 / 200)), 0.01);
}

TEST(ResultsGeometry, DynamicMaximumImageHasOneFootOverTheWholeWidth)
{
    ThresholdGuard threshold(10);
    auto a = MakePrintRecording(kAcqDynamic, 48, 48, 2);
    Block(*a, 2, 4, 43, 30, 35, 100); // the maximum image of foot 1
    TResults r(a.get());
    r.CalcAxisLines(2);
    EXPECT_FLOAT_EQ(r.QuadCoP[kFrontLeft].Column, 32.5f);
    EXPECT_FLOAT_EQ(r.QuadCoP[kRearLeft].Row, 33.5f);
    EXPECT_EQ(r.QuadCoP[kFrontRight].Valid, 0);
    EXPECT_FLOAT_EQ(r.EdgePoints[EdgeIndex(1, 1, false)].Column, 35);
    EXPECT_FLOAT_EQ(r.EdgePoints[EdgeIndex(1, 2, true)].Column, 30);
    EXPECT_EQ(r.EdgePoints[EdgeIndex(2, 1, false)].Valid, 0);
}

TEST(ResultsGeometry, QuadrantsOfAStaticImage)
{
    ThresholdGuard threshold(10);
    auto a = TwoFeet(kAcqStatic);
    a->Image(0)[20 * 48 + 10] = 250;
    TResults r(a.get());
    r.CalcQuadrants(0);
    EXPECT_EQ(r.QuadMaxValue[kFrontLeft], 250);
    EXPECT_FLOAT_EQ(r.QuadMax[kFrontLeft].Column, 10);
    EXPECT_FLOAT_EQ(r.QuadMax[kFrontLeft].Row, 20);
    EXPECT_EQ(r.QuadMaxValue[kRearRight], 100);
    // edges near the quadrants' inner border: the front band is rows 16..22, the rear one 31..47
    const TResultPoint front = r.EdgePoints[EdgeIndex(1, 1, false)];
    EXPECT_FLOAT_EQ(front.Column, 13);
    EXPECT_FLOAT_EQ(front.Row, 22);
    const TResultPoint rear = r.EdgePoints[EdgeIndex(1, 2, true)];
    EXPECT_FLOAT_EQ(rear.Column, 8);
    EXPECT_FLOAT_EQ(rear.Row, 43);
    // an empty quadrant's maximum is 0 at (0, 0)
    auto empty = MakePrintRecording(kAcqStatic, 8, 8, 1);
    TResults e(empty.get());
    e.CalcQuadrants(0);
    EXPECT_EQ(e.QuadMax[kRearRight].Valid, 1);
    EXPECT_EQ(e.QuadMax[kRearRight].Column, 0);
    EXPECT_EQ(e.EdgePoints[EdgeIndex(1, 1, false)].Valid, 0);
}

// Rows are read 16 cells at a time, a row's last piece as the 16 cells that end it: rectangles
// narrower than a piece, of one piece, and ending inside a piece, with the highest value repeated
// and lying in the overlap, give the first highest cell in row-major order.
TEST(ResultsGeometry, HighestCellOfRectanglesOfEveryWidth)
{
    ThresholdGuard threshold(10);
    auto a = MakePrintRecording(kAcqStatic, 64, 20, 1);
    std::mt19937 random(3);
    std::uint8_t* img = a->Image(0);
    for (int i = 0; i < 64 * 20; ++i)
        img[i] = std::uint8_t(random() % 200);
    TResults r(a.get());
    for (const int column : {1, 3, 17, 40}) {
        for (const int columns : {1, 5, 15, 16, 17, 24, 31, 33, 47, 48}) {
            const CellRect rect{3, column, 14, columns};
            const int last = std::min(column + columns - 1, 64);
            // the highest value, written twice in the rectangle's last piece
            img[(9 - 1) * 64 + last - 1] = 230;
            img[(12 - 1) * 64 + last - 1] = 230;
            TResultPoint p;
            std::uint8_t v = 0;
            r.FindMax(0, rect, &p, &v);
            int bestRow = 0, bestColumn = 0, best = -1;
            for (int row = 3; row < 3 + 14; ++row)
                for (int c = column; c <= last; ++c)
                    if (img[(row - 1) * 64 + c - 1] > best) {
                        best = img[(row - 1) * 64 + c - 1];
                        bestRow = row - 1;
                        bestColumn = c - 1;
                    }
            SCOPED_TRACE(testing::Message() << "column " << column << " columns " << columns);
            EXPECT_EQ(v, best);
            EXPECT_FLOAT_EQ(p.Column, float(bestColumn));
            EXPECT_FLOAT_EQ(p.Row, float(bestRow));
            img[(9 - 1) * 64 + last - 1] = img[(12 - 1) * 64 + last - 1] = 0;
        }
    }
}

// An edge point searched from either side of a row: one loaded cell at every place of a row of
// the widths read 16 cells at a time, the first and the last of its pieces among them; the scan
// leaves out the row's last cell (from the right: its first).
TEST(ResultsGeometry, EdgeOfOneCellAtEveryPlaceOfARow)
{
    ThresholdGuard threshold(10);
    for (const int w : {8, 20, 48, 64}) {
        for (int c = 0; c < w; ++c) {
            auto a = MakePrintRecording(kAcqDynamic, w, w, 2);
            a->Image(2)[1 * w + c] = 100; // row 1, in the front half
            TResults r(a.get());
            for (const int search : {1, 2}) {
                r.FindEdgePoints(2, 1, search, {1, 1, w, w});
                const TResultPoint p = r.EdgePoints[EdgeIndex(1, search, false)];
                // search 1 scans from the right over columns 1 .. w-1, search 2 from the left over 0 .. w-2
                const bool read = search == 1 ? c >= 1 : c <= w - 2;
                SCOPED_TRACE(testing::Message() << w << " wide, column " << c << " search " << search);
                EXPECT_FLOAT_EQ(p.Column, read ? float(c) : 0.0f);
                EXPECT_FLOAT_EQ(p.Row, read ? 1.0f : 0.0f);
            }
        }
    }
}

TEST(ResultsGeometry, AxisLinesAndPerpendicularsOfSetPoints)
{
    auto a = MakePrintRecording(kAcqStatic, 16, 16, 1, 8.0f);
    TResults r(a.get());
    float slope = 0, intercept = 0;
    EXPECT_EQ(r.GetAxisLine(0, &slope, &intercept), -1); // no points
    EXPECT_EQ(r.GetAxisLine(8, &slope, &intercept), -1);
    EXPECT_EQ(r.GetAxisLine(10, &slope, &intercept), -1);

    // Two points in one column: the slope is (Q.row - P.row) x 10/3.
    r.QuadCoP[kFrontLeft].Set(3, 2);
    r.QuadCoP[kRearLeft].Set(3, 8);
    ASSERT_EQ(r.GetAxisLine(0, &slope, &intercept), 1);
    EXPECT_FLOAT_EQ(slope, 20);
    EXPECT_FLOAT_EQ(intercept, -58);

    struct Case {
        float p[2], q[2], m[2];
        bool vertical;
        float foot[2];
        float distance;
    };
    const Case cases[] = {
        // a horizontal axis has a vertical perpendicular
        {{2, 5}, {10, 5}, {6, 1}, true, {6, 5}, 4 * 8.0f},
        // an axis whose front point is in column 0
        {{0, 0}, {4, 4}, {0, 4}, false, {2, 2}, float(std::sqrt(8.0) * 8)},
        {{1, 1}, {3, 5}, {5, 1}, false, {1.8f, 2.6f}, float(std::hypot(3.2, 1.6) * 8)},
    };
    for (const Case& c : cases) {
        r.QuadCoP[kFrontLeft].Set(c.p[0], c.p[1]);
        r.QuadCoP[kRearLeft].Set(c.q[0], c.q[1]);
        TResultPoint m;
        m.Set(c.m[0], c.m[1]);
        Perpendicular out;
        ASSERT_EQ(r.PerpendicularFoot(0, m, &out), 1);
        EXPECT_EQ(out.Vertical, c.vertical);
        EXPECT_NEAR(out.Foot.Column, c.foot[0], 1e-5);
        EXPECT_NEAR(out.Foot.Row, c.foot[1], 1e-5);
        EXPECT_NEAR(out.Distance, c.distance, 1e-4);
    }
    r.QuadCoP[kRearLeft].Clear();
    Perpendicular out;
    EXPECT_EQ(r.PerpendicularFoot(0, {}, &out), -1);
}

TEST(ResultsGeometry, FootWidthAcrossTheAxis)
{
    ThresholdGuard threshold(10);
    auto a = TwoFeet(kAcqPosturo);
    TResults r(a.get());
    r.CalcAxisLines(0);
    // Across the turned foot's axis at its front centre: its edge lines are parallel to the axis,
    // 11.5 rows off it at a slope of -4, that is 11.5 / sqrt(17) columns, on either side.
    TResultPoint m;
    m.Set(36.5, 13.5);
    FootWidth width;
    ASSERT_EQ(r.FootWidthAt(1, m, &width), 1);
    const double half = 11.5 / std::sqrt(17.0) * 8;
    EXPECT_NEAR(width.Distance1, half, 1e-3);
    EXPECT_NEAR(width.Distance2, half, 1e-3);
    EXPECT_NEAR(width.Cut1.Column, 143.625 / 4.25, 1e-4);
    EXPECT_LT(width.Cut1.Column, m.Column);
    EXPECT_GT(width.Cut2.Column, m.Column);
    EXPECT_EQ(r.FootWidthAt(2, m, &width), -1);
}

TEST(ResultsGeometry, NarrowestRowOfTheToes)
{
    ThresholdGuard threshold(10);
    auto a = TwoFeet(kAcqStatic);
    // rows (1-based) 5.. hold 12 cells; row 13 is narrowed to 8
    for (int c = 8; c <= 9; ++c)
        a->Image(0)[12 * 48 + c] = 0;
    for (int c = 34; c <= 35; ++c)
        a->Image(0)[12 * 48 + c] = 0;
    TResults r(a.get());
    EXPECT_EQ(r.FindAxisPoints(0), 13);
    EXPECT_EQ(r.FirstRow, 4);
    // nothing in the first 18 rows: the last row
    auto low = MakePrintRecording(kAcqStatic, 48, 30, 1);
    Block(*low, 0, 20, 29, 5, 10, 100);
    TResults l(low.get());
    l.FindAxisPoints(0);
    EXPECT_EQ(l.FirstRow, 29);
}

} // namespace
