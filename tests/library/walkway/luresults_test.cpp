// The analysis of a walk: steps, first foot, gait parameters, per-image results and gait line.
#include "walkway/walkgen.h"

#include "library/walkway/luresults.h"

#include <gtest/gtest.h>

namespace {

using namespace norv::walkway;
using norv::test::FourStepWalk;
using norv::test::SyntheticWalk;

using Bounds = StepBounds;

TEST(LuResults, FourStepWalkGivesStepsImagesAndGaitParameters)
{
    auto synthetic = FourStepWalk();
    TLuResults r;
    ASSERT_EQ(r.Calculate(synthetic.View()), 1);
    EXPECT_EQ(r.ResultId, 7);
    EXPECT_EQ(r.FirstFoot, kFootLeft);
    EXPECT_EQ(r.MedianRow, 11);
    EXPECT_EQ(r.StepCount, 4);
    EXPECT_EQ(r.StepFirstCol, (Bounds{5, 32, 55, 80}));
    EXPECT_EQ(r.StepLastCol, (Bounds{24, 51, 74, 99}));
    EXPECT_EQ(r.StepFirstRow, (Bounds{3, 15, 3, 15}));
    EXPECT_EQ(r.StepLastRow, (Bounds{8, 20, 8, 20}));
    // An image lasts 10 ms, so starts at 0, 7 and 12 give step times of 70 and 50, and the cycles
    // are 12 and 11 images. The end is the first image without the step, so contact is simply end
    // minus start: 100 and 90.
    EXPECT_EQ(r.StepFirstImage, (Bounds{0, 7, 12, 18}));
    EXPECT_EQ(r.StepEndImage, (Bounds{10, 16, 22, 28}));
    EXPECT_EQ(r.StepTime, (TimePair{70, 50}));
    EXPECT_EQ(r.CycleTime, (TimePair{120, 110}));
    // Single support is the gap between two steps of the same foot: 12 - 10 and 18 - 16, two
    // images each. Double support adds the two overlaps in a cycle, 3 + 4 images and then 4 + 4.
    EXPECT_EQ(r.SingleSupportTime, (TimePair{20, 20}));
    EXPECT_EQ(r.DoubleSupportTime, (TimePair{70, 80}));
    EXPECT_EQ(r.ContactTime, (TimePair{100, 90}));
    EXPECT_EQ(r.ContactSpan, (TimePair{220, 210}));
    // Columns are 5 mm apart and lengths run from first column to first column: (32 - 5) * 5 = 135
    // and (55 - 32) * 5 = 115.
    EXPECT_EQ(r.StepLength, (TimePair{135, 115}));
    EXPECT_EQ(r.CycleLength, (TimePair{250, 240}));
    // The distance runs from the first column of the first step to the last of the last one, (99 -
    // 5) * 5 = 470 mm, over 28 images or 280 ms. Millimetres per millisecond are metres per
    // second.
    EXPECT_NEAR(r.Speed, 470.0 / 280.0, 1e-5);
    EXPECT_NEAR(r.Cadence, 60000.0 / 70.0, 1e-3);
    EXPECT_EQ(r.ImageResults.size(), 31u);
}

TEST(LuResults, ThreeStepsLeaveTheSecondFourStepValuesAtZero)
{
    auto synthetic = FourStepWalk(3);
    TLuResults r;
    ASSERT_EQ(r.Calculate(synthetic.View()), 1);
    EXPECT_EQ(r.StepCount, 3);
    // Both step times need only three steps. The second value of the pairs below needs the fourth
    // and must stay 0 instead of being worked out from unset bounds.
    EXPECT_EQ(r.StepTime, (TimePair{70, 50}));
    EXPECT_EQ(r.CycleTime, (TimePair{120, 0}));
    EXPECT_EQ(r.SingleSupportTime, (TimePair{20, 0}));
    EXPECT_EQ(r.DoubleSupportTime, (TimePair{70, 0}));
    EXPECT_EQ(r.ContactSpan, (TimePair{220, 0}));
    EXPECT_EQ(r.CycleLength, (TimePair{250, 0}));
}

TEST(LuResults, RightFootFirstSwapsEveryPairSoTheLeftComesFirst)
{
    auto synthetic = FourStepWalk(4, true);
    TLuResults r;
    ASSERT_EQ(r.Calculate(synthetic.View()), 1);
    EXPECT_EQ(r.FirstFoot, kFootRight);
    EXPECT_EQ(r.FootOfStep(0), kFootRight);
    EXPECT_EQ(r.FootOfStep(1), kFootLeft);
    // The bounds stay in walking order, right foot first. Only the pairs are swapped: the first
    // step time, 70, belongs to the right foot here and so comes second.
    EXPECT_EQ(r.StepFirstRow, (Bounds{15, 3, 15, 3}));
    EXPECT_EQ(r.StepTime, (TimePair{50, 70}));
    EXPECT_EQ(r.CycleTime, (TimePair{110, 120}));
    EXPECT_EQ(r.ContactTime, (TimePair{90, 100}));
    EXPECT_EQ(r.StepLength, (TimePair{115, 135}));
    EXPECT_EQ(r.CycleLength, (TimePair{240, 250}));
}

TEST(LuResults, StepDetectionFallsBackOnColumnRuns)
{
    struct Case {
        const char* name;
        std::vector<norv::test::Footprint> prints;
        std::uint8_t firstFoot;
        int medianRow;
        int steps;
        Bounds firstCols, lastCols;
    };
    const std::vector<Case> cases = {
        // Both feet start in the same column: the lower side is taken as step 0.
        {"same start column", {{5, 24, 3, 8, 0, 10}, {5, 24, 15, 20, 0, 10}}, kFootRight, 11, 2,
         {5, 5, -1, -1}, {24, 24, -1, -1}},
        // A foot across the median band; a 5-column run is dropped, runs 5 columns apart merge.
        {"loaded median band",
         {{5, 24, 3, 20, 0, 10}, {30, 34, 10, 12, 5, 8}, {50, 69, 3, 8, 8, 18}, {75, 90, 3, 8, 12, 20}},
         kFootUnknown, -1, 2, {4, 49, -1, -1}, {24, 90, -1, -1}},
        // Method 1 finds a 51-column step: the runs give the steps, its foot and median row stay.
        {"step wider than 43 columns", {{5, 55, 3, 8, 0, 10}, {70, 89, 15, 20, 6, 16}}, kFootLeft, 11, 2,
         {4, 69, -1, -1}, {55, 89, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticWalk synthetic(128, 24, 30);
        for (const auto& f : c.prints)
            synthetic.Stamp(f);
        TLuResults r;
        ASSERT_EQ(r.Calculate(synthetic.View()), 1);
        // An unknown foot in the table means that the case makes no claim about it, so the check
        // is skipped.
        if (c.firstFoot != kFootUnknown) {
            EXPECT_EQ(r.FirstFoot, c.firstFoot);
        }
        EXPECT_EQ(r.MedianRow, c.medianRow);
        EXPECT_EQ(r.StepCount, c.steps);
        // Steps found from column runs start one column before the first loaded one: prints at 50
        // and 70 give 49 and 69. Their last columns are exact.
        EXPECT_EQ(r.StepFirstCol, c.firstCols);
        EXPECT_EQ(r.StepLastCol, c.lastCols);
    }
}

TEST(LuResults, NoStepGivesOneWholePlateStepWithoutRows)
{
    SyntheticWalk synthetic(128, 24, 12);
    TLuResults r;
    ASSERT_EQ(r.Calculate(synthetic.View()), 1);
    EXPECT_EQ(r.StepCount, 1);
    EXPECT_EQ(r.StepFirstCol[0], 0);
    EXPECT_EQ(r.StepLastCol[0], 127);
    EXPECT_EQ(r.StepFirstImage[0], 0);
    EXPECT_EQ(r.StepEndImage[0], 11);
    EXPECT_EQ(r.StepFirstRow[0], -1);
    // Forces are percentages of MaxForce, so it is 1 and not 0 when nothing was loaded, which
    // keeps the division defined.
    EXPECT_EQ(r.MaxForce, 1.0f);
    for (const TImgRes& image : r.ImageResults)
        EXPECT_EQ(image.LoadSum, 0);
}

TEST(LuResults, ResultsAreKeptPerRecordingAndAStaticRecordingIsRefused)
{
    auto synthetic = FourStepWalk();
    TLuResults r;
    ASSERT_EQ(r.Calculate(synthetic.View(7)), 1);
    auto other = FourStepWalk(2);
    // The identifier alone decides whether the results are kept. The images differ here, but
    // nothing compares them, so a changed recording needs a new identifier to be analysed again.
    EXPECT_EQ(r.Calculate(other.View(7)), 1);
    EXPECT_EQ(r.StepCount, 4);   // same identifier: nothing recomputed
    ASSERT_EQ(r.Calculate(other.View(8)), 1);
    EXPECT_EQ(r.StepCount, 2);
    auto still = other.View(9);
    still.kind = 0;
    EXPECT_EQ(r.Calculate(still), -1);
}

TEST(ImgRes, CentreSurfaceAndPressuresOverTheStepRectangles)
{
    // 4 x 2 plate of 1 cm² cells; the rectangle reaches past the last column, which reads nothing.
    const std::uint8_t image[] = {0, 10, 30, 0, 0, 0, 0, 0};
    TImgRes r;
    // The bounds are passed as first row, last row, first column, last column, four steps each,
    // with -1 for a step that is absent. Step 0 covers rows 0 to 1 and columns 0 to 9 of a
    // 4-column plate.
    r.Compute(image, {4, 2, 10.f, 10.f}, 2.0, {0, -1, -1, -1}, {1, -1, -1, -1}, {0, -1, -1, -1}, {9, -1, -1, -1});
    EXPECT_EQ(r.Valid, 1);
    EXPECT_EQ(r.LoadSum, 40);
    // Cells count at their centres: (1.5 * 10 + 2.5 * 30) / 40 = 2.25, and a load only in row 0
    // gives 0.5.
    EXPECT_FLOAT_EQ(r.CopX, 2.25f);
    EXPECT_FLOAT_EQ(r.CopY, 0.5f);
    EXPECT_EQ(r.MaxValue, 30);
    EXPECT_EQ(r.MaxCol, 2);
    EXPECT_EQ(r.Surface, 2);
    // Two cells carry 40, a mean of 20, and the factor 2.0 times 1000 makes that 40000; the
    // largest cell, 30, gives 60000. The step's own maximum further down remains the unscaled 30.
    EXPECT_DOUBLE_EQ(r.MeanPressure, 40000.0);
    EXPECT_DOUBLE_EQ(r.MaxPressure, 60000.0);
    EXPECT_EQ(r.StepLoad[0], 40);
    EXPECT_EQ(r.Cop[0].Valid, 1);
    EXPECT_FLOAT_EQ(r.StepSurface[0], 2.f);
    EXPECT_FLOAT_EQ(r.StepMaxPressure[0], 30.f);
    EXPECT_EQ(r.Cop[1].Valid, 0);
}

TEST(LuResults, GaitLineFollowsTheStepCentreAndNeedsTwelveColumns)
{
    auto synthetic = FourStepWalk();
    TLuResults r;
    ASSERT_EQ(r.Calculate(synthetic.View()), 1);
    // Rows 3..8: the centre row is 6; steps after the first are raised by 0.6.
    for (int step : {0, 2}) {
        // The step is 20 columns wide, so the loop below checks 20 entries and leaves the extra
        // last one alone.
        std::vector<float> line(21, -1.f);
        line.back() = 0;
        ASSERT_EQ(r.ExtractGaitLine(step, line), 1);
        for (int i = 0; i < 20; ++i)
            EXPECT_FLOAT_EQ(line[std::size_t(i)], step == 0 ? 6.f : 5.4f) << "step " << step << " column " << i;
    }
    // Eleven entries are too few for a line, and step numbers outside 0 to 3 are refused with the
    // same -1.
    std::vector<float> shortLine(11, -1.f);
    EXPECT_EQ(r.ExtractGaitLine(0, shortLine), -1);
    std::vector<float> line(21, -1.f);
    EXPECT_EQ(r.ExtractGaitLine(-1, line), -1);
    EXPECT_EQ(r.ExtractGaitLine(4, line), -1);
}

} // namespace
