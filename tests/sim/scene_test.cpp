/*
 * Renders simulated foot pressure images at chosen times and checks their shape through a few
 * numbers instead of stored pictures. The images come from a SceneGenerator built from
 * SceneParams, and moments() reduces an image to its load, its centre and its count of loaded
 * cells. The tests cover repeatability for a given seed, standing on two feet, a foot rolling over
 * the plate in either direction, and the load cell values that go with a step. Times are given in
 * seconds, mostly as shares of the step length, so the checks follow the parameters if these
 * change.
 */
#include "sim/scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace norv::sim;

namespace {

struct Moments {
    double total = 0, row = 0, column = 0;
    int loaded = 0;
};

// The centre is the mean position weighted by load: 10 in column 2 and 30 in column 4 give (20 +
// 120) / 40 = 3.5.
Moments moments(const SceneGenerator& scene, double seconds)
{
    const auto& p = scene.params();
    std::vector<std::uint8_t> image(std::size_t(scene.cells()));
    scene.render(seconds, image.data());
    Moments m;
    for (int r = 0; r < p.rows; ++r)
        for (int c = 0; c < p.columns; ++c) {
            const double v = image[std::size_t(r * p.columns + c)];
            m.total += v;
            m.row += v * r;
            m.column += v * c;
            m.loaded += v > 0;
        }
    // The comma puts both divisions under this condition. An empty image keeps its centre at 0, 0,
    // so callers must check the total before they use the centre.
    if (m.total > 0)
        m.row /= m.total, m.column /= m.total;
    return m;
}

} // namespace

TEST(Scene, TheSameSeedAndTimeGiveTheSameImage)
{
    SceneParams p;
    const SceneGenerator a(p), b(p);
    std::vector<std::uint8_t> x(std::size_t(a.cells())), y(x.size());
    a.render(0.3, x.data());
    b.render(0.3, y.data());
    EXPECT_EQ(x, y);
    p.seed = 2;
    SceneGenerator(p).render(0.3, y.data());
    EXPECT_NE(x, y) << "another seed gives other noise";
}

TEST(Scene, AStaticStanceLoadsBothFeet)
{
    SceneParams p;
    p.kind = SceneKind::StaticStance;
    p.rows = p.columns = 64;
    const SceneGenerator scene(p);
    std::vector<std::uint8_t> image(std::size_t(scene.cells()));
    scene.render(1.0, image.data());
    // Counts loaded cells, not their load, in columns 0 to 31 and 32 to 63.
    int left = 0, right = 0;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c)
            (c < 32 ? left : right) += image[std::size_t(r * 64 + c)] > 0;
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
    const Moments m = moments(scene, 1.0);
    // 31.5 is the middle of columns 0 to 63, so neither foot may carry much more than the other.
    EXPECT_NEAR(m.column, 31.5, 6.0);
}

TEST(Scene, ARollingFootCrossesThePlateFromHeelToToesThenLeavesIt)
{
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "walking right" : "walking left");
        SceneParams p;
        p.kind = SceneKind::RollingStep;
        p.walksRight = right;
        p.landingSeconds = 0.1;
        const SceneGenerator scene(p);
        EXPECT_EQ(moments(scene, 0.05).loaded, 0) << "before the foot lands";
        const Moments strike = moments(scene, 0.1 + 0.05 * p.stepSeconds);
        const Moments mid = moments(scene, 0.1 + 0.5 * p.stepSeconds);
        const Moments toeOff = moments(scene, 0.1 + 0.95 * p.stepSeconds);
        // Without any load the centres would read 0 and the comparisons below would mean nothing,
        // so the test stops here.
        ASSERT_GT(strike.total, 0);
        ASSERT_GT(toeOff.total, 0);
        // The centre of pressure runs along the rows, the way the subject walks.
        const double sign = right ? 1.0 : -1.0;
        EXPECT_GT(sign * (mid.column - strike.column), 0);
        EXPECT_GT(sign * (toeOff.column - mid.column), 0);
        // The whole way must exceed 10 columns, so a centre that merely jitters forward does not
        // pass.
        EXPECT_GT(sign * (toeOff.column - strike.column), 10.0);
        EXPECT_LT(std::abs(toeOff.row - strike.row), 5.0);
        EXPECT_EQ(moments(scene, 0.1 + p.stepSeconds + 0.5 * p.swingSeconds).loaded, 0) << "swing";
        // One cycle is stepSeconds + swingSeconds; this looks 0.3 s after the next landing.
        EXPECT_GT(moments(scene, 0.1 + p.stepSeconds + p.swingSeconds + 0.3).loaded, 0) << "the next step";
    }
}

TEST(Scene, LoadCellsFollowTheCentreOfPressure)
{
    SceneParams p;
    const SceneGenerator scene(p);
    const auto heel = scene.loadCells(0.05 * p.stepSeconds);
    // The first cell is compared as a share of the sum of the three, because the total load may
    // differ between heel and toes.
    const auto toes = scene.loadCells(0.95 * p.stepSeconds);
    const auto swing = scene.loadCells(p.stepSeconds + 0.1);
    // Walking right, the load moves onto the right-hand cell.
    EXPECT_GT(double(toes[0]) / (toes[0] + toes[1] + toes[2]), double(heel[0]) / (heel[0] + heel[1] + heel[2]));
    EXPECT_EQ(swing[0] + swing[1] + swing[2], 0);
}
