// The result lists of a walk: codes, step checks, gait parameters, zone curves.
#include "walkway/walkgen.h"

#include "library/walkway/luresults.h"

#include <gtest/gtest.h>

namespace {

using namespace norv::walkway;
using norv::test::FourStepWalk;
using norv::test::SyntheticWalk;

// Each test starts from a finished analysis of the four-step walk. The walk is a member as well,
// so the images behind the view live as long as the results, and a failed analysis stops the test
// before its body.
class LuResultLists : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(r.Calculate(synthetic.View()), 1); }
    SyntheticWalk synthetic = FourStepWalk();
    TLuResults r;
};

// An unloaded plate is still analysed successfully, but the analysis finds just one step. The
// refusal comes before the code is looked at, so even the unknown code 99 gives -1.
TEST(LuResultListsNoStep, FewerThanTwoStepsRefuseEveryCode)
{
    SyntheticWalk synthetic(128, 24, 12);
    TLuResults r;
    ASSERT_EQ(r.Calculate(synthetic.View()), 1);
    for (int code : {0, 1, 12, -1, -2, -3, -4, -5, -9, 99}) {
        LuItems items;
        EXPECT_EQ(r.ResultList(code, 0, items), -1) << code;
        EXPECT_TRUE(items.records.empty() && items.integers.empty());
    }
}

TEST_F(LuResultLists, StepsThatWereNotFoundGiveMinusTwo)
{
    for (int code : {0, 5, 30, -1, -2, -5, -9, -7}) {
        // Only steps 0 to 3 exist in this walk. The step is checked even for the unknown code -7,
        // which with a valid step is accepted.
        for (int step : {-1, 4, 9}) {
            LuItems items;
            EXPECT_EQ(r.ResultList(code, step, items), -2) << code << " step " << step;
            EXPECT_TRUE(items.records.empty());
        }
    }
}

TEST_F(LuResultLists, CurvesCoverTheirImages)
{
    LuItems foot;
    ASSERT_EQ(r.ResultList(0, 0, foot), 1);
    ASSERT_EQ(foot.records.size(), 31u);   // every image and the maximum image
    // The first foot over the whole walk: step 0 then its partner step 2; every image is at most
    // 100 % of MaxForce.
    EXPECT_GT(foot.records[5].Surface, 0);
    EXPECT_EQ(foot.records[11].Surface, 0);
    EXPECT_GT(foot.records[15].Surface, 0);
    // The bound leaves out the last record, the maximum image, because it combines loads from
    // different moments and may exceed 100 %.
    for (std::size_t i = 0; i + 1 < foot.records.size(); ++i)
        EXPECT_LE(foot.records[i].Force, 100.0f + 1e-3f) << i;

    LuItems unknownCode;
    ASSERT_EQ(r.ResultList(-7, 0, unknownCode), 1);
    EXPECT_EQ(unknownCode.records.size(), 31u);

    LuItems maxImage;
    ASSERT_EQ(r.ResultList(30, 1, maxImage), 1);
    ASSERT_EQ(maxImage.records.size(), 1u);
    EXPECT_FLOAT_EQ(maxImage.records[0].Surface, r.ImageResults[30].StepSurface[1]);
    // The footprint covers 20 columns by 6 rows, 120 cells, each with a load of 50.
    EXPECT_EQ(maxImage.records[0].LoadSum, 120 * 50);
    EXPECT_EQ(maxImage.records[0].Force, 850.0f);

    LuItems step;
    ASSERT_EQ(r.ResultList(-1, 1, step), 1);
    EXPECT_EQ(step.records.size(), 10u);   // images 7..16 inclusive
}

TEST_F(LuResultLists, GaitParametersAndSpeedAsIntegers)
{
    LuItems gait;
    ASSERT_EQ(r.ResultList(-3, 0, gait), 1);
    ASSERT_EQ(gait.integers.size(), 18u);
    EXPECT_EQ(gait.integers[0], 70);
    EXPECT_EQ(gait.integers[1], 50);
    EXPECT_EQ(gait.integers[15], 240);
    // The angle is passed as hundredths, rounded to the nearest integer.
    EXPECT_EQ(gait.integers[16], std::int32_t(std::nearbyint(r.FootAngle[0] * 100.0)));
    LuItems speed;
    ASSERT_EQ(r.ResultList(-4, 0, speed), 1);
    // Both values are scaled by 100: a speed of 470 / 280 = 1.679 becomes 168, and a cadence of
    // 60000 / 70 = 857.14 becomes 85714.
    EXPECT_EQ(speed.integers, (std::vector<std::int32_t>{168, 85714}));
}

TEST_F(LuResultLists, ZonesSplitAroundTheGaitLine)
{
    // Left foot on rows 3..8, gait line on row 6: rows 3..5 outer, row 6 on the line, 7..8 inner.
    ASSERT_EQ(r.SplitZones(0), 1);
    ASSERT_EQ(r.Zones.size(), 3u);
    // With 20 columns, three outer rows give 60 cells, the line row 20 and two inner rows 40.
    EXPECT_EQ(r.Zones[kZoneOuter].size(), 60u);
    EXPECT_EQ(r.Zones[kZoneLine].size(), 20u);
    EXPECT_EQ(r.Zones[kZoneInner].size(), 40u);

    LuItems ratio;
    ASSERT_EQ(r.ResultList(-5, 0, ratio), 1);
    ASSERT_EQ(ratio.records.size(), 12u);   // images 0..10 and their mean
    // Outer over inner is 60 / 40 = 1.5. Image 10 is no longer loaded and gives 0, yet the mean
    // stays 1.5, so it is not counted; ten images of 1.5 divided by eleven would give about 1.36.
    EXPECT_FLOAT_EQ(ratio.records[0].Surface, 1.5f);
    EXPECT_FLOAT_EQ(ratio.records[10].Surface, 0.f);
    EXPECT_FLOAT_EQ(ratio.records[11].Surface, 1.5f);

    LuItems difference;
    ASSERT_EQ(r.ResultList(-2, 0, difference), 1);
    ASSERT_EQ(difference.records.size(), 11u);
    // The difference is 60 - 40 = 20 cells of 0.25 cm² each, so 5 cm².
    EXPECT_FLOAT_EQ(difference.records[0].Surface, 20 * 0.25f);
    EXPECT_FALSE(r.GaitLineShares);
    LuItems shares;
    ASSERT_EQ(r.ResultList(-9, 0, shares), 1);
    EXPECT_TRUE(r.GaitLineShares);
    EXPECT_FLOAT_EQ(shares.records[0].Surface, 20 * 0.25f);   // each side gains the line's 20 cells
}

TEST(LuZoneCurve, AStepEndingAfterTheLastImageSkipsThatPosition)
{
    SyntheticWalk synthetic(128, 24, 20);
    synthetic.Stamp({5, 24, 3, 8, 0, 10}).Stamp({32, 51, 15, 20, 7, 20});
    TLuResults r;
    ASSERT_EQ(r.Calculate(synthetic.View()), 1);
    // The second step is loaded until the recording stops, so its end is 20 although the last
    // image is 19. Images 7 to 20 would be 14 positions; the one without an image is left out.
    ASSERT_EQ(r.StepEndImage[1], 20);
    LuItems difference;
    ASSERT_EQ(r.ResultList(-2, 1, difference), 1);
    EXPECT_EQ(difference.records.size(), 13u);   // images 7..19
}

} // namespace
