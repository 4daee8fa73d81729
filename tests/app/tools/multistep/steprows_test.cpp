// The rules of the multi-step and multi-pass windows: rows of steps kept packed, moves and deletes,
// the automatic choice of the step or pass nearest to the mean, and the multi-pass layout.
#include "app/tools/multistep/multitrack.h"
#include "app/tools/multistep/passrows.h"
#include "app/tools/multistep/steprows.h"

#include <gtest/gtest.h>

using namespace norv::app;

namespace {

TStepRows rowsOf(int perFoot, std::vector<std::pair<int, int>> steps) // (foot, id)
{
    TStepRows r(perFoot);
    for (auto [foot, id] : steps)
        r.File(foot, id);
    return r;
}

} // namespace

TEST(StepRows, RowsFillPackedAndAFullRowTakesNoMore)
{
    // Compact layout: four boxes a foot; the fifth left step is not filed, a right one still is.
    TStepRows r(4);
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(r.File(1, id), id);
    EXPECT_EQ(r.File(1, 5), 0);
    EXPECT_EQ(r.File(2, 6), 5);
    EXPECT_EQ(r.Row(1), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(r.Row(2), std::vector<std::int32_t>{6});
    EXPECT_TRUE(r.AnyFree());
}

TEST(StepRows, MovesAndDeletesCloseTheRowUp)
{
    // Deleting the second of three: the third becomes step 2.
    TStepRows r = rowsOf(8, {{1, 10}, {1, 11}, {1, 12}});
    EXPECT_TRUE(r.Remove(2));
    EXPECT_EQ(r.Row(1), (std::vector<std::int32_t>{10, 12}));
    EXPECT_EQ(r.Id(3), 0);
    EXPECT_FALSE(r.Remove(3)) << "an empty box";

    // The only left step moved right: the left row is empty and has no choice; no pair.
    TStepRows m = rowsOf(8, {{1, 10}, {2, 20}});
    m.LeftSel = 1;
    m.RightSel = 9;
    EXPECT_EQ(m.Move(1), 10);
    EXPECT_EQ(m.LeftCount, 0);
    EXPECT_EQ(m.LeftSel, -1);
    EXPECT_EQ(m.Row(2), (std::vector<std::int32_t>{20, 10}));
    std::int32_t left = 0, right = 0;
    EXPECT_FALSE(m.Pair(left, right));

    // A move to a full row does nothing.
    TStepRows full = rowsOf(4, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}});
    EXPECT_EQ(full.Move(5), 0);
    EXPECT_EQ(full.Row(2), std::vector<std::int32_t>{5});
    EXPECT_EQ(full.LeftCount, 4);
}

TEST(StepRows, TheChoiceFollowsTheMeanFromThreeStepsAndStaysInTheRowBelow)
{
    const std::vector<double> a{1, 1, 1}, b{5, 5, 5}, c{9, 9, 9};
    // Three steps: the first is nearest to the mean of the three when the others lie apart.
    TStepRows r = rowsOf(8, {{2, 1}, {2, 2}, {2, 3}});
    r.RightSel = 11;
    const std::vector<double> near{2, 2, 2}, far1{9, 9, 9}, far2{-4, -4, -4};
    const std::vector<const std::vector<double>*> curves{&near, &far1, &far2};
    r.SelectNearest(2, curves, MeanCurve(curves));
    EXPECT_EQ(r.RightSel, 9) << "the first step of the row can be chosen";
    // Ties go to the earliest.
    const std::vector<const std::vector<double>*> tie{&a, &c, &b};
    r.SelectNearest(2, tie, MeanCurve(tie));
    EXPECT_EQ(r.RightSel, 11);

    // One or two steps: no mean choice; a choice within the row stays, one beyond it goes to the first.
    TStepRows two = rowsOf(8, {{2, 1}, {2, 2}});
    two.RightSel = 10;
    const std::vector<const std::vector<double>*> pair{&a, &c};
    two.SelectNearest(2, pair, {});
    EXPECT_EQ(two.RightSel, 10);
    two.RightSel = 12;
    two.SelectNearest(2, pair, {});
    EXPECT_EQ(two.RightSel, 9);
    two.RightSel = -1;
    two.SelectNearest(2, pair, {});
    EXPECT_EQ(two.RightSel, 9);
}

TEST(StepRows, CurvesFromTheStepRecords)
{
    // Force from surface and mean pressure: kPa divides by ten, the other units also weigh by g.
    const std::vector<std::array<float, 6>> records{{10, 50, 20, 0, 0, 0}, {4, 30, 5, 0, 0, 0}};
    const StepCurves kpa = CurvesOfStep(records, 1);
    EXPECT_DOUBLE_EQ(kpa[CurveForce][0], 20.0);
    const StepCurves g = CurvesOfStep(records, 0);
    EXPECT_NEAR(g[CurveForce][1], 4 * 5 * 0.09807 / 10, 1e-9);
    EXPECT_EQ(g[CurveSurface], (std::vector<double>{10, 4}));
    EXPECT_EQ(g[CurvePmax], (std::vector<double>{50, 30}));
    EXPECT_EQ(g[CurvePmoy], (std::vector<double>{20, 5}));
    // Means reach the longest curve, averaging what each index has.
    const std::vector<double> s{2, 4}, l{4, 8, 6};
    EXPECT_EQ(MeanCurve({&s, &l}), (std::vector<double>{3, 6, 6}));
    EXPECT_EQ(StepColours(4).size(), 5u);
    EXPECT_EQ(StepColours(8)[7], QColor(0, 0, 128));
    EXPECT_EQ(StepColours(8).back(), QColor(Qt::black));
}

TEST(PassRows, CurvesLeaveOutTheLastRecordAndForceIsTheSixthValue)
{
    const std::vector<WalkRecord> records{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {0, 0, 0, 0, 0, 99}};
    EXPECT_EQ(PassCurve(records, 0), (std::vector<double>{6, 12}));
    EXPECT_EQ(PassCurve(records, 1), (std::vector<double>{1, 7}));
    EXPECT_EQ(PassCurve(records, 2), (std::vector<double>{2, 8}));
    EXPECT_EQ(PassCurve(records, 3), (std::vector<double>{3, 9}));
}

TEST(PassRows, TheNearestPassAndRemovingOne)
{
    // "Moy" sums the left and right means; each pass's two curves are measured against it.
    const std::vector<std::vector<double>> left{{10, 10}, {30, 30}, {12, 12}}, right{{10, 10}, {30, 30}, {12, 12}};
    const TPassMeans m = PassMeans(left, right);
    ASSERT_EQ(m.sum.size(), 2u);
    EXPECT_NEAR(m.sum[0], 2 * 52.0 / 3, 1e-9);
    EXPECT_EQ(NearestPass(left, right, m.sum), 1);
    // Two passes, the first nearer to the sum: the first is chosen.
    EXPECT_EQ(NearestPass({{30}, {10}}, {{30}, {10}}, PassMeans({{30}, {10}}, {{30}, {10}}).sum), 0);
    EXPECT_EQ(NearestPass({{5}}, {{5}}, {}), 0) << "one pass";

    TPassList passes;
    for (int id = 1; id <= 7; ++id)
        EXPECT_EQ(passes.File(id, {}, {}), id <= 6) << "a seventh pass is not filed";
    EXPECT_TRUE(passes.Remove(1));
    EXPECT_EQ(passes.Count(), 5);
    EXPECT_EQ(passes.Id(1), 3) << "the third pass becomes the second";
    EXPECT_EQ(passes.Id(5), 0);
    EXPECT_FALSE(passes.Remove(5));
}

TEST(MultitrackLayoutRules, BoxesKeepTheWalkwayShape)
{
    // Wide window: the height limits the boxes, which are three times as wide as high.
    const TMultitrackLayout wide = MultitrackLayout(1800, 900, 830, 30, 16, 2);
    EXPECT_EQ(wide.chart.height(), 288);
    EXPECT_EQ(wide.boxWidth, 3 * wide.boxHeight);
    EXPECT_EQ(wide.panels[1].x(), 2 * wide.margin + wide.boxWidth);
    EXPECT_EQ(wide.panels[3].y(), wide.boxHeight + 16 + 90);
    // Narrow window: the width limits them, with a margin of 30; the compact walkway is 2:1.
    const TMultitrackLayout narrow = MultitrackLayout(800, 1000, 930, 30, 16, 4);
    EXPECT_EQ(narrow.margin, 30);
    EXPECT_EQ(narrow.boxWidth, (800 - 120) / 3);
    EXPECT_EQ(narrow.boxHeight, narrow.boxWidth / 2);
}
