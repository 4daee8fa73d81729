// Regions and centres of pressure of one image, and the results pass over a recording.
#include "engine/results/resultstestutil.h"

#include "library/base/config.h"
#include "library/engine/results/rounding.h"
#include "sim/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>

namespace {

using namespace norv::engine;
using norv::test::Block;
using norv::test::MakePrintRecording;
using norv::test::Print;
using norv::test::PrintCell;
using norv::test::ThresholdGuard;

TEST(ResultsRegion, CentreOfPressureSurfaceAndPressuresOfKnownPrints)
{
    ThresholdGuard threshold(10);
    struct Case {
        const char* name;
        std::vector<PrintCell> cells;
        bool valid;
        float column, row;
        int surface; // cell count below four cells, else cm² on the 8 mm pitch
        std::int32_t load;
    };
    const Case cases[] = {
        {"empty", {}, false, 0, 0, 0, 0},
        {"load sum 1 is no result", {{3, 3, 1}}, false, 0, 0, 0, 0},
        {"at the threshold counts as empty", {{5, 5, 10}}, false, 0, 0, 0, 0},
        {"one cell", {{2, 3, 100}}, true, 3, 2, 1, 100},
        {"weighted pair", {{0, 0, 50}, {0, 4, 150}}, true, 3, 0, 2, 200},
        {"threshold cell ignored", {{5, 5, 10}, {1, 1, 20}}, true, 1, 1, 1, 20},
        // 4 cells x 64 mm² = 2.56 cm², rounded to 3
        {"square of four", {{2, 2, 100}, {2, 3, 100}, {3, 2, 100}, {3, 3, 100}}, true, 2.5f, 2.5f, 3, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = MakePrintRecording(kAcqStatic, 8, 8, 1);
        for (const PrintCell& p : c.cells)
            Print(*a, 0, {p});
        TResults r(a.get());
        r.CalcImage(0);
        EXPECT_EQ(r.Valid, c.valid ? 1 : 0);
        EXPECT_EQ(r.CoP.Valid, c.valid ? 1 : 0);
        if (c.valid) {
            EXPECT_FLOAT_EQ(r.CoP.Column, c.column);
            EXPECT_FLOAT_EQ(r.CoP.Row, c.row);
        }
        EXPECT_EQ(r.Surface, c.surface);
        EXPECT_EQ(r.LoadSum, c.load);
        if (c.cells.size() < 4) {
            EXPECT_EQ(r.MeanPressure, 0);
            EXPECT_EQ(r.MaxPressure, 0);
        }
    }
}

TEST(ResultsRegion, PressuresFollowTheWeightAndThePitch)
{
    ThresholdGuard threshold(0);
    // 64 kg; 4 cells of 64 mm²: s = 2.56 cm².
    auto a = MakePrintRecording(kAcqStatic, 8, 8, 1, 8.0f, 64.0);
    Print(*a, 0, {{2, 2, 100}, {2, 3, 50}, {3, 2, 50}, {3, 3, 50}});
    TResults r(a.get());
    r.CalcImage(0);
    const double mean = 64.0 * 250 * 1000 / 2.56;
    EXPECT_DOUBLE_EQ(r.MeanPressure, mean);
    EXPECT_DOUBLE_EQ(r.MaxPressure, mean * 100 * 4 / 250);
    EXPECT_FLOAT_EQ(r.WeightFactor, float(64.0 * 100000 / 64));
}

TEST(ResultsRegion, SurfaceInSquareCentimetresWithThePlatePitch)
{
    ThresholdGuard threshold(5);
    // A 48 x 48 plate of 7.5 mm sensors: one cell is 0.5625 cm².
    struct Case {
        int cells;
        int surface;
    };
    const Case cases[] = {{3, 3}, {4, 2}, {8, 4 /* 4.5 rounds to even */}, {10, 6}, {100, 56}, {48 * 48, 1296}};
    for (const Case& c : cases) {
        auto a = MakePrintRecording(kAcqStatic, 48, 48, 1, 7.5f);
        for (int i = 0; i < c.cells; ++i)
            a->Image(0)[i] = 60;
        TResults r(a.get());
        r.CalcImage(0);
        EXPECT_EQ(r.Surface, c.surface) << c.cells << " cells";
    }
}

// The surface's rounding without a call gives std::nearbyint's value: ties to even, the largest
// doubles with a fraction, whole numbers beyond them, and what it hands on to the library.
TEST(ResultsRegion, SurfaceRoundingMatchesTheLibrarysNearbyint)
{
    const double cases[] = {0,   0.49999999999999994, 0.5, 1.5, 2.5, 3.5000000000000004, 7.62 * 7.62 * 0.01 * 37,
                            1e9 + 0.5, 4503599627370495.5, 4503599627370496.0, 9007199254740993.0, -2.5, -0.0,
                            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const double v : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << v);
        const double expected = std::nearbyint(v);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(NearbyInt(v)));
        else
            EXPECT_EQ(NearbyInt(v), expected);
    }
}

TEST(ResultsRegion, HalvesAndMaximaOfTheRegion)
{
    ThresholdGuard threshold(10);
    auto a = MakePrintRecording(kAcqStatic, 8, 8, 1);
    // front rows 0..3, rear rows 4..7; ties keep the first cell in row-major order
    Print(*a, 0, {{1, 5, 200}, {1, 2, 200}, {0, 6, 120}, {6, 3, 90}, {5, 7, 90}});
    TResults r(a.get());
    r.CalcImage(0);
    EXPECT_EQ(r.MaxValue, 200);
    EXPECT_FLOAT_EQ(r.MaxPoint.Column, 2);
    EXPECT_FLOAT_EQ(r.MaxPoint.Row, 1);
    EXPECT_EQ(r.FrontMaxValue, 200);
    EXPECT_FLOAT_EQ(r.FrontMax.Column, 2);
    EXPECT_EQ(r.RearMaxValue, 90);
    EXPECT_FLOAT_EQ(r.RearMax.Column, 7);
    EXPECT_FLOAT_EQ(r.RearMax.Row, 5);
    // left half: columns 0..3
    EXPECT_FLOAT_EQ(r.CoPLeft.Column, (200 * 3 + 90 * 4) / 290.0f - 1);
    EXPECT_FLOAT_EQ(r.CoPRight.Column, (200 * 6 + 120 * 7 + 90 * 8) / 410.0f - 1);

    TResults left(a.get());
    left.CalcLeft(0);
    EXPECT_EQ(left.LoadSum, 290);
    TResults right(a.get());
    right.CalcRight(0);
    EXPECT_EQ(right.LoadSum, 410);
}

// Every field the one pass writes, bit for bit, against the three separate cell-by-cell passes
// (the left half's centre, the right half's, the whole plate's region).
void ExpectSameAsSeparatePasses(TAcqui& a, int image)
{
    const int w = a.Plate.NbCapX;
    const int h = a.Plate.NbCapY;
    TResults one(&a);
    one.CalcImage(image);
    TResults parts(&a);
    parts.CalcCoP(image, 1, {1, 1, h, w / 2});
    parts.CalcCoP(image, 2, {1, w / 2 + 1, h, w - w / 2});
    parts.CalcRegion(image, {1, 1, h, w});
    EXPECT_EQ(one.Valid, parts.Valid);
    EXPECT_EQ(one.LoadSum, parts.LoadSum);
    EXPECT_EQ(one.Surface, parts.Surface);
    EXPECT_EQ(one.MaxValue, parts.MaxValue);
    EXPECT_EQ(one.FrontMaxValue, parts.FrontMaxValue);
    EXPECT_EQ(one.RearMaxValue, parts.RearMaxValue);
    EXPECT_EQ(one.MeanPressure, parts.MeanPressure);
    EXPECT_EQ(one.MaxPressure, parts.MaxPressure);
    EXPECT_EQ(one.WeightFactor, parts.WeightFactor);
    const std::pair<const TResultPoint*, const TResultPoint*> points[] = {
        {&one.CoP, &parts.CoP},           {&one.CoPLeft, &parts.CoPLeft},   {&one.CoPRight, &parts.CoPRight},
        {&one.MaxPoint, &parts.MaxPoint}, {&one.FrontMax, &parts.FrontMax}, {&one.RearMax, &parts.RearMax}};
    for (auto [x, y] : points) {
        EXPECT_EQ(x->Valid, y->Valid);
        EXPECT_EQ(x->Column, y->Column);
        EXPECT_EQ(x->Row, y->Row);
    }
}

// The one pass over an image gives what the three separate passes give, on plates narrower than
// its strips, on widths that end inside a strip, up to the tallest and widest plates it reads
// itself and beyond them; sparse and dense prints, ties for the highest cell.
TEST(ResultsRegion, OnePassMatchesSeparatePasses)
{
    std::mt19937 random(7);
    const std::pair<int, int> sizes[] = {{8, 8},   {7, 5},    {48, 48}, {64, 64},  {9, 16}, {1, 3},
                                         {40, 40}, {17, 33},  {16, 1},  {33, 255}, {256, 4}, {257, 3},
                                         {20, 256}, {64, 300}};
    for (const int threshold : {0, 20, 254}) {
        ThresholdGuard guard{std::uint8_t(threshold)};
        for (auto [w, h] : sizes) {
            auto a = MakePrintRecording(kAcqStatic, w, h, 1);
            for (int trial = 0; trial < 12; ++trial) {
                const int fill = trial % 3 + 1; // one cell in 3, in 2, every cell
                for (int i = 0; i < w * h; ++i)
                    a->Image(0)[i] = random() % fill == 0 ? std::uint8_t(random() % (trial < 6 ? 256 : 4) + (trial < 6 ? 0 : 252)) : 0;
                SCOPED_TRACE(testing::Message() << w << "x" << h << " threshold " << threshold << " trial " << trial);
                ExpectSameAsSeparatePasses(*a, 0);
            }
        }
    }
}

// A simulated walk and a simulated stance, image by image, as the results pass reads them.
TEST(ResultsRegion, OnePassMatchesSeparatePassesOnSimulatedRecordings)
{
    ThresholdGuard guard(12);
    for (const auto kind : {norv::sim::SceneKind::RollingStep, norv::sim::SceneKind::StaticStance}) {
        for (const int side : {48, 64}) {
            norv::sim::SceneParams params;
            params.rows = params.columns = side;
            params.kind = kind;
            const norv::sim::SceneGenerator scene(params);
            constexpr int kImages = 60;
            auto a = MakePrintRecording(kAcqDynamic, side, side, kImages);
            for (int k = 0; k < kImages; ++k)
                scene.renderFrame(k, 50, a->Image(k));
            for (int k = 0; k < kImages; ++k) {
                SCOPED_TRACE(testing::Message() << side << " image " << k);
                ExpectSameAsSeparatePasses(*a, k);
            }
        }
    }
}

TEST(ResultsRegion, ImagesOutsideTheStreamOrPlateGiveNoResult)
{
    auto a = MakePrintRecording(kAcqStatic, 8, 8, 1);
    Block(*a, 0, 0, 7, 0, 7, 100);
    TResults r(a.get());
    r.CalcImage(1); // a static recording has no image 2
    EXPECT_EQ(r.Valid, 0);
    // a rectangle partly off the plate reads only its part on the plate
    r.CalcRegion(0, {7, 7, 10, 10});
    EXPECT_EQ(r.LoadSum, 400);
    // a plate larger than the images is not read at all
    a->Plate.NbCapX = 9;
    r.CalcImage(0);
    EXPECT_EQ(r.Valid, 0);
}

TEST(ResultsPass, MaxLoadAndRescalingOfAStaticRecording)
{
    ThresholdGuard threshold(10);
    norv::lib::gUnitFactorPressure = 1;
    auto a = MakePrintRecording(kAcqPosturo, 8, 8, 3);
    Block(*a, 0, 1, 2, 1, 2, 50);  // load 200
    Block(*a, 1, 1, 3, 1, 3, 100); // load 900
    a->BuildMaxImages();
    TResults raw(a.get());
    raw.CalcImage(1);
    CalcResults(*a);
    ASSERT_EQ(a->Results.size(), 4u); // three images and the maximum image
    EXPECT_EQ(a->MaxLoadImage, 2);
    EXPECT_EQ(a->MaxLoadSum, 900);
    EXPECT_DOUBLE_EQ(a->Results[1].MeanPressure, raw.MeanPressure / 900);
    EXPECT_DOUBLE_EQ(a->Results[1].MaxPressure, raw.MaxPressure / 900);
    EXPECT_EQ(a->Results[2].Valid, 0);
    // the maximum image carries its axis lines
    EXPECT_EQ(a->Results[3].QuadCoP[kFrontLeft].Valid, 1);
}

TEST(ResultsPass, EmptyRecordingsAndWalkways)
{
    auto a = MakePrintRecording(kAcqStatic, 8, 8, 1);
    CalcResults(*a);
    EXPECT_EQ(a->MaxLoadSum, 1);
    EXPECT_EQ(a->MaxLoadImage, 0);
    EXPECT_EQ(a->Results.size(), 1u);

    auto w = MakePrintRecording(kAcqWalkway, 8, 8, 5);
    Block(*w, 0, 1, 2, 1, 2, 50);
    CalcResults(*w);
    EXPECT_TRUE(w->Results.empty());
}

TEST(ResultsPass, DynamicFactorFromTheLoadCurve)
{
    ThresholdGuard threshold(0);
    norv::lib::gUnitFactorPressure = 1;
    // 8 images per foot; count 18: the curve takes images 5..8 as L[1..4].
    auto a = MakePrintRecording(kAcqDynamic, 8, 8, 16, 8.0f, 70.0);
    const int loads[] = {0, 0, 0, 0, 0, 10, 30, 60, 100};
    for (int k = 5; k <= 8; ++k)
        for (int c = 0; c < loads[k] / 10; ++c)
            a->Image(k)[c] = 10;
    a->BuildMaxImages();
    CalcResults(*a);
    // L = 10, 30, 60, 100, 0...; the in-place recurrence peaks at k = 3: d1 = 30, d2 = 50 -> 40
    // (then 36, 17, 32, 27 ... never above).
    EXPECT_FLOAT_EQ(a->DynFactor, float(70.0 / 40));
    // dynamic mean pressure: load x factor / surface x 1000
    const TResults& r = a->Results[8];
    EXPECT_DOUBLE_EQ(r.MeanPressure, 100 * double(a->DynFactor) / r.Surface * 1000);

    auto flat = MakePrintRecording(kAcqDynamic, 8, 8, 16);
    CalcResults(*flat);
    EXPECT_FLOAT_EQ(flat->DynFactor, 0.009f);
}

// The factor's steps are taken among the images as their points come; whatever the recording's
// length, they give what the recurrence gives over the finished curve.
TEST(ResultsPass, DynamicFactorOfRecordingsOfEveryLength)
{
    ThresholdGuard threshold(0);
    std::mt19937 random(5);
    for (int images : {16, 60, 150, 200, 404, 500, 1000}) {
        SCOPED_TRACE(images);
        auto a = MakePrintRecording(kAcqDynamic, 16, 16, images, 8.0f, 70.0);
        for (int k = 0; k < images; ++k)
            for (int c = 0, cells = int(random() % 200); c < cells; ++c)
                a->Image(k)[c] = std::uint8_t(1 + random() % 250);
        a->BuildMaxImages();
        CalcResults(*a);
        const int count = images + 2, quarter = count / 4, half = count / 2;
        std::array<double, 101> l{};
        for (int k = 1; k <= 100 && quarter + k < half; ++k)
            l[std::size_t(k)] = a->Results[std::size_t(quarter + k)].LoadSum;
        double m = 0;
        for (std::size_t k = 3; k <= 100; ++k) {
            const double d1 = l[k] - l[k - 1], d2 = l[k] - l[k - 2];
            l[k] = std::nearbyint(std::sqrt(std::abs(d2 * d2 - d1 * d1)));
            m = std::max(m, l[k]);
        }
        EXPECT_EQ(a->DynFactor, m == 0 ? 0.009f : float(70.0 / m));
    }
}

TEST(ResultsPass, ImageChangesRebuildTheResults)
{
    ThresholdGuard threshold(10);
    auto a = MakePrintRecording(kAcqPosturo, 8, 8, 2);
    Block(*a, 0, 3, 4, 3, 4, 80);
    CalcResults(*a);
    const float before = a->Results[0].CoP.Column;
    ASSERT_EQ(a->ShiftFoot(0, 2), 1); // one column to the right
    EXPECT_FLOAT_EQ(a->Results[0].CoP.Column, before + 1);
}

} // namespace
