// Lines, perpendiculars, the envelope area and the list of reals.
#include "library/engine/recording/plategeometry.h"
#include "library/engine/recording/reallist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

using namespace norv::engine;

double Envelope(std::initializer_list<std::pair<double, double>> points)
{
    TRealList xs;
    TRealList ys;
    for (const auto& [x, y] : points) {
        xs.Add(x);
        ys.Add(y);
    }
    return EnvelopeArea(xs, ys);
}

std::pair<double, double> Polar(double r, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return {r * std::cos(a), r * std::sin(a)};
}

TEST(EnvelopeArea, SectorsOfThreeDegrees)
{
    EXPECT_EQ(Envelope({}), 0.0);
    EXPECT_EQ(Envelope({{3, 4}}), 0.0);
    // Adjacent sectors (1 and 2): the triangle with the origin.
    const auto p = Polar(2, 4.5);
    const auto q = Polar(3, 7.5);
    const double triangle = 0.5 * std::fabs(p.first * q.second - q.first * p.second);
    EXPECT_NEAR(Envelope({p, q}), triangle, 1e-12);
    // Sectors 1 and 3 are not adjacent.
    EXPECT_EQ(Envelope({p, Polar(3, 10.5)}), 0.0);
    // Sector 119 closes on sector 0.
    EXPECT_GT(Envelope({Polar(1, 1.5), Polar(1, 358.5)}), 0.0);
    // In one sector only the farthest point counts.
    EXPECT_EQ(Envelope({Polar(1, 1), Polar(2, 2)}), 0.0);
}

TEST(EnvelopeArea, PointsOnTheAxesFallJustBelowTheirBoundary)
{
    // pi/2, pi and 3pi/2 divided by the step fall in sectors 29, 59 and 89, so the axis point and
    // a point 1.5 degrees before the axis share a sector, and one 1.5 degrees past it is adjacent.
    for (const auto& [axis, degrees] : {std::pair{std::pair{0.0, 1.0}, 90.0}, std::pair{std::pair{-1.0, 0.0}, 180.0},
                                        std::pair{std::pair{0.0, -1.0}, 270.0}}) {
        EXPECT_EQ(Envelope({axis, Polar(0.5, degrees - 1.5)}), 0.0) << degrees;
        EXPECT_GT(Envelope({axis, Polar(0.5, degrees + 1.5)}), 0.0) << degrees;
    }
    // The positive x axis opens sector 0.
    EXPECT_GT(Envelope({{1.0, 0.0}, Polar(0.5, 358.5)}), 0.0);
}

TEST(Lines, ThroughTwoPoints)
{
    float a = 0, b = 0;
    EXPECT_EQ(LineThroughPoints(1, 2, 3, 6, &a, &b), 1);
    EXPECT_FLOAT_EQ(a, 2);
    EXPECT_FLOAT_EQ(b, 0);
    LineThroughPoints(4, 2, 4, 5, &a, &b);
    EXPECT_FLOAT_EQ(a, 3000);
    EXPECT_FLOAT_EQ(b, 2 - 4 * 3000.0f);
}

TEST(Lines, PerpendicularFromAPoint)
{
    // Line row = column; from M (column 4, row 0) the foot is (2, 2).
    float s = 0, t = 0, d = 0, footRow = 0, footColumn = 0;
    EXPECT_EQ(PerpendicularFromPoint(4, 0, &s, &t, &d, &footRow, &footColumn, 2.0f, 0.0f, 1.0f), 1);
    EXPECT_FLOAT_EQ(s, -1);
    EXPECT_FLOAT_EQ(t, 4);
    EXPECT_FLOAT_EQ(footColumn, 2);
    EXPECT_FLOAT_EQ(footRow, 2);
    EXPECT_FLOAT_EQ(d, float(2 * std::sqrt(8.0)));
}

TEST(RealList, AddGetAndBounds)
{
    TRealList list;
    EXPECT_EQ(list.Add(1.5), 0);
    EXPECT_EQ(list.Add(-2.25), 1);
    EXPECT_EQ(list.Get(1), -2.25);
    try {
        list.Get(2);
        FAIL() << "no range error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "RealList : Index out of bounds");
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Get(0), std::out_of_range);
}

TEST(SignOf, ThreeWays)
{
    EXPECT_EQ(SignOf(0.1), 1);
    EXPECT_EQ(SignOf(-3), -1);
    EXPECT_EQ(SignOf(0), 0);
}

} // namespace
