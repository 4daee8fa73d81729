// Zones of one image: load shares above and below a row, the two sides of a dynamic foot's path,
// the twelve extended zones and the two-zone split.
#include "engine/results/resultstestutil.h"

#include "library/base/config.h"
#include "library/engine/results/footsides.h"
#include "library/engine/results/resultlinks.h"
#include "library/engine/results/sidesums.h"
#include "library/face/norvbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using namespace norv::engine;
using norv::test::Block;
using norv::test::CurrentRecording;
using norv::test::MakePrintRecording;
using norv::test::ThresholdGuard;

using norv::test::HostList;

class ResultsZones : public ::testing::Test {
protected:
    void SetUp() override
    {
        norv::lib::gUnitFactorArea = 1;
        norv::lib::gUnitFactorPressure = 1;
    }
    ThresholdGuard threshold_{10};
};

TEST_F(ResultsZones, LoadSharesAboveAndBelowTheLineMakeOneHundred)
{
    // 8 x 8: the left foot's front (load 400) and rear (200), the right foot's rear (400).
    auto a = MakePrintRecording(kAcqStatic, 8, 8, 1);
    Block(*a, 0, 1, 2, 1, 2, 100);
    Block(*a, 0, 5, 6, 1, 2, 50);
    Block(*a, 0, 5, 6, 5, 6, 100);
    struct Case {
        int part, split;
        float loadA, loadB, shareA, shareB;
    };
    const Case cases[] = {
        {0, 4, 40, 60, 40, 60},
        {1, 4, 40, 20, 200.0f / 3, 100.0f / 3},
        {2, 4, 0, 40, 0, 100},
        {0, 0, 0, 100, 0, 100}, // all the load behind the line
        {0, 8, 100, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "part " << c.part << " split " << c.split);
        RepartitionRecord ra, rb;
        TResults r(a.get());
        r.CalcRepartition(0, c.part, 8, 8, c.split, &ra, &rb);
        EXPECT_FLOAT_EQ(ra.Load, c.loadA);
        EXPECT_FLOAT_EQ(rb.Load, c.loadB);
        EXPECT_FLOAT_EQ(ra.Share, c.shareA);
        EXPECT_FLOAT_EQ(rb.Share, c.shareB);
        EXPECT_FLOAT_EQ(ra.Share + rb.Share, 100);
        if (c.loadA == 0) {
            EXPECT_EQ(ra.Surface, 0);
        }
    }
}

TEST_F(ResultsZones, RepartitionExportsOnTheLoadedRecording)
{
    CurrentRecording a(MakePrintRecording(kAcqStatic, 8, 8, 1));
    Block(*a, 0, 5, 6, 1, 6, 100); // all behind the middle line
    CalcResults(*a);
    NBRepartRec front{9, 9, 9}, rear{};
    EXPECT_EQ(NBResultDet(42, 1, 0, &front, &rear), 1);
    EXPECT_EQ(front.surface, 0);
    EXPECT_EQ(front.load, 0);
    EXPECT_EQ(front.share, 0);
    EXPECT_FLOAT_EQ(rear.share, 100);
    EXPECT_FLOAT_EQ(rear.surface, 8); // 12 cells of 0.64 cm²
    // a line at three quarters of the height: row 6 splits the print
    EXPECT_EQ(NBResultRepart(42, 1, 0, 0.75f, &front, &rear), 1);
    EXPECT_FLOAT_EQ(front.share, 50);
    EXPECT_EQ(NBResultDet(42, 2, 0, &front, &rear), -5);
    EXPECT_EQ(NBResultDet(43, 1, 0, &front, &rear), -1); // nothing can load another recording
}

// A dynamic recording of 8 x 8 with two images per foot: foot 1's first image is a bar at columns
// 3 and 4, its second one a bar at column 6.
std::unique_ptr<TAcqui> DynamicBars()
{
    auto a = MakePrintRecording(kAcqDynamic, 8, 8, 4);
    Block(*a, 0, 2, 5, 3, 4, 100);
    Block(*a, 1, 2, 5, 6, 6, 80);
    a->BuildMaxImages();
    CalcResults(*a);
    return a;
}

TEST_F(ResultsZones, MedialZonesSplitTheCellsOnEitherSideOfThePath)
{
    CurrentRecording a(DynamicBars());
    // The cell's nearest centre of pressure decides: column 3 lies left of 3.5 (zone 1), column 4
    // right of it (zone 2).
    NBMedialRec z1{}, z2{};
    ASSERT_EQ(NBResultMedial(42, 1, 1, 1, 8, &z1, &z2), 1);
    EXPECT_FLOAT_EQ(z1.surface, 3); // 4 cells: 2.56 cm² rounded
    EXPECT_FLOAT_EQ(z2.surface, 3);
    EXPECT_FLOAT_EQ(z1.loadPressure, z2.loadPressure);
    EXPECT_FLOAT_EQ(z1.meanPressure, float(400 * double(a->DynFactor) / 3 * 1000));
    // The second image's bar is its own path: everything in zone 2, and zone 1 has no cells, so
    // no pressure either.
    ASSERT_EQ(NBResultMedial(42, 2, 1, 1, 8, &z1, &z2), 1);
    EXPECT_EQ(z1.surface, 0);
    EXPECT_EQ(z1.meanPressure, 0);
    EXPECT_EQ(z1.maxPressure, 0);
    EXPECT_EQ(z1.loadPressure, 0);
    EXPECT_FLOAT_EQ(z2.surface, 3);

    // The sides are kept between calls only while the foot keeps its path: the second image's bar
    // now spans columns 6 and 7, so column 6 lies left of its own centre.
    Block(*a, 1, 2, 5, 7, 7, 80);
    a->BuildMaxImages();
    CalcResults(*a);
    ASSERT_EQ(NBResultMedial(42, 2, 1, 1, 8, &z1, &z2), 1);
    EXPECT_FLOAT_EQ(z1.surface, 3);
    EXPECT_FLOAT_EQ(z2.surface, 3);

    EXPECT_EQ(NBResultMedial(42, 9, 1, 1, 8, &z1, &z2), -5);
    EXPECT_EQ(NBResultMedial(42, 1, 1, 0, 8, &z1, &z2), -2);  // rows off the plate
    EXPECT_EQ(NBResultMedial(42, 1, 1, 5, 5, &z1, &z2), -2);
    a->TypeAcq = kAcqPosturo;
    EXPECT_EQ(NBResultMedial(42, 1, 1, 1, 8, &z1, &z2), -3);
}

// The side of a point as the medio-lateral analysis has always defined it: the first image of the
// foot whose centre of pressure is nearest by hypot, else the foot's first image.
int NearestPathSide(const TAcqui& a, int foot, double column, double row)
{
    const int n = a.NbImages;
    const int first = foot == 1 ? 0 : n / 2;
    const int last = std::min<int>(foot == 1 ? n / 2 : n, int(a.Results.size()));
    double best = double(a.Plate.NbCapX) * a.Plate.DimCapX;
    int nearest = first;
    for (int k = first; k < last; ++k) {
        const TResultPoint& p = a.Results[std::size_t(k)].CoP;
        if (p.Column == 0)
            continue;
        if (const double d = std::hypot(column - p.Column, row - p.Row); d < best) {
            best = d;
            nearest = k;
        }
    }
    const float x = a.Results[std::size_t(nearest)].CoP.Column;
    return (column < x) == (foot == 1) ? 1 : 2;
}

TEST_F(ResultsZones, SideSumsTakeEveryLoadedCellOnItsSideWhateverTheLanes)
{
    // Widths around the 16- and 32-byte lanes, runs that start and end inside them, values at the
    // threshold and at 255; sides found on the way (fresh) and kept from an earlier image.
    struct Shape {
        int w, h;
    };
    for (const Shape shape : {Shape{5, 7}, Shape{13, 9}, Shape{16, 6}, Shape{48, 48}, Shape{64, 11}}) {
        auto a = MakePrintRecording(kAcqDynamic, shape.w, shape.h, 6);
        std::uint32_t seed = 12345;
        auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
        for (int k = 0; k < 6; ++k)
            for (int r = 0; r < shape.h; ++r)
                for (int c = 0; c < shape.w; ++c) {
                    const int pick = int(next() % 8);
                    norv::test::Set(*a, k, r, c, std::uint8_t(pick == 0 ? 255 : pick == 1 ? 10 : pick == 2 ? 11 : next() % 256));
                }
        a->BuildMaxImages();
        CalcResults(*a);
        const std::size_t w = std::size_t(shape.w), cells = w * std::size_t(shape.h);
        for (const std::uint8_t threshold : {0, 10, 254, 255})
            for (const auto [begin, end] : {std::pair{std::size_t(0), cells}, std::pair{w, cells - w}, std::pair{w + 3, cells - 1}})
                for (int foot : {1, 2}) {
                    SCOPED_TRACE(testing::Message() << shape.w << " x " << shape.h << " threshold " << int(threshold)
                                                    << " cells " << begin << ".." << end << " foot " << foot);
                    FootSides reference(*a, foot), kept(*a, foot);
                    for (int k = 0; k < 6; ++k) {
                        const std::uint8_t* img = a->Image(k);
                        SideSums want;
                        for (std::size_t i = begin; i < end; ++i)
                            if (img[i] > threshold) {
                                const int z = reference.SideOfCell(int(i % w), int(i / w)) - 1;
                                ++want.Cells[z];
                                want.Load[z] += img[i];
                                want.Highest[z] = std::max(want.Highest[z], img[i]);
                            }
                        for (const ScanLanes lanes : {ScanLanes::Narrow, ScanLanes::Best}) {
                            FootSides fresh(*a, foot);
                            for (FootSides* sides : {&fresh, &kept}) {
                                const SideSums got = SumSides(img, begin, end, threshold, *sides, lanes);
                                for (int z = 0; z < 2; ++z) {
                                    EXPECT_EQ(got.Cells[z], want.Cells[z]) << "image " << k << " side " << z + 1;
                                    EXPECT_EQ(got.Load[z], want.Load[z]) << "image " << k << " side " << z + 1;
                                    EXPECT_EQ(got.Highest[z], want.Highest[z]) << "image " << k << " side " << z + 1;
                                }
                            }
                        }
                    }
                }
    }
}

TEST_F(ResultsZones, DrawingZonesKeptPerFootMatchTheNearestPathPoint)
{
    // Two recordings drawn in turn at the drawing's finer grids, then one whose path moves: each
    // point's kept zone is the side of the path point nearest to it.
    auto curved = [](int images, double shift) {
        auto a = MakePrintRecording(kAcqDynamic, 12, 10, images);
        for (int k = 0; k < images; ++k) {
            const int step = k % (images / 2);
            const double cx = (k < images / 2 ? 3 : 8) + shift + 1.5 * std::sin(step * 0.7);
            const int cy = 1 + step * 8 / (images / 2);
            for (int r = std::max(0, cy - 1); r <= cy + 1; ++r)
                for (int c = 0; c < 12; ++c)
                    if (std::abs(c - cx) < 2)
                        norv::test::Set(*a, k, r, c, std::uint8_t(60 + r * 9 + c));
        }
        a->BuildMaxImages();
        CalcResults(*a);
        return a;
    };
    auto first = curved(24, 0), second = curved(30, 0.6);
    for (int round = 0; round < 2; ++round)
        for (const int scale : {1, 2, 4, 1})
            for (auto* a : {first.get(), second.get()})
                for (int foot : {1, 2}) {
                    SCOPED_TRACE(testing::Message() << "scale " << scale << " foot " << foot << " images " << a->NbImages);
                    const FootSides reference(*a, foot);
                    const auto zoneOf = ZonesOfImage(*a, 3, foot, scale);
                    for (int r = 0; r < 10 * scale; ++r)
                        for (int c = 0; c < 12 * scale; ++c)
                            ASSERT_EQ(zoneOf(c, r), reference.SideOf(c / double(scale), r / double(scale))) << c << "," << r;
                }
    for (int k = 0; k < 12; ++k)
        for (int c = 0; c < 12; ++c)
            norv::test::Set(*first, k, 5, c, c < 6 ? 0 : 200);
    CalcResults(*first);
    const FootSides moved(*first, 1);
    const auto zoneOf = ZonesOfImage(*first, 0, 1, 2);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 24; ++c)
            ASSERT_EQ(zoneOf(c, r), moved.SideOf(c / 2.0, r / 2.0)) << c << "," << r;
}

TEST_F(ResultsZones, MedialSeriesOfEightThousandImagesMatchesTheImageByImageFigures)
{
    constexpr int kImages = 8000, kSide = 48;
    CurrentRecording a(MakePrintRecording(kAcqDynamic, kSide, kSide, kImages));
    for (int k = 0; k < kImages; ++k) {
        if (k % 500 == 7)
            continue; // a lifted foot: no centre of pressure on the path
        const int step = k % (kImages / 2);
        const double cx = (k < kImages / 2 ? 15 : 33) + (step % 7) * 0.3;
        const double cy = 40 - 32.0 * step / (kImages / 2);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) {
                const double d = (c - cx) * (c - cx) / 49 + (r - cy) * (r - cy) / 100;
                if (d < 1)
                    norv::test::Set(*a, k, r, c, std::uint8_t(40 + 200 * (1 - d) + (r * 7 + c * 3 + k) % 11));
            }
    }
    a->BuildMaxImages();
    CalcResults(*a);
    const int count = kImages / 2 + 1; // the foot's images, then its maximum image
    for (int foot : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "foot " << foot);
        // The series first, while none of the foot's sides are known: its two halves find them
        // apart, each on its own thread.
        std::vector<NBMedialRec> z1(count), z2(count);
        ASSERT_EQ(NBResultMedialSeries(42, std::uint8_t(foot), 1, kSide, count, z1.data(), z2.data()), 1);
        FootSides sides(*a, foot);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                ASSERT_EQ(sides.SideOfCell(c, r), NearestPathSide(*a, foot, c, r)) << c << "," << r;
        // Each side's surface counted cell by cell on a few images.
        for (int n = 1; n <= count; n += 997) {
            const int k = n > kImages / 2 ? kImages + foot - 1 : (foot == 2 ? kImages / 2 : 0) + n - 1;
            int cells[3] = {};
            for (int r = 0; r < kSide; ++r)
                for (int c = 0; c < kSide; ++c)
                    if (norv::test::At(*a, k, r, c) > norv::lib::gNoiseThreshold)
                        ++cells[sides.SideOfCell(c, r)];
            NBMedialRec e1{}, e2{};
            ASSERT_EQ(NBResultMedial(42, n, std::uint8_t(foot), 1, kSide, &e1, &e2), 1);
            EXPECT_EQ(e1.surface, std::nearbyint(cells[1] * 0.64)) << n;
            EXPECT_EQ(e2.surface, std::nearbyint(cells[2] * 0.64)) << n;
        }
        for (int n = 1; n <= count; n += n < count - 100 ? 97 : 1) {
            NBMedialRec e1{}, e2{};
            ASSERT_EQ(NBResultMedial(42, n, std::uint8_t(foot), 1, kSide, &e1, &e2), 1);
            for (const auto& [got, want] : {std::pair{z1[n - 1], e1}, std::pair{z2[n - 1], e2}}) {
                EXPECT_EQ(got.surface, want.surface) << n;
                EXPECT_EQ(got.maxPressure, want.maxPressure) << n;
                EXPECT_EQ(got.meanPressure, want.meanPressure) << n;
                EXPECT_EQ(got.loadPressure, want.loadPressure) << n;
            }
        }
        EXPECT_GT(z1[count - 1].surface, 0);
        EXPECT_GT(z2[count - 1].surface, 0);
    }
    std::vector<NBMedialRec> z(2);
    EXPECT_EQ(NBResultMedialSeries(42, 1, 1, kSide, kImages + 3, z.data(), z.data()), -5);
    EXPECT_EQ(NBResultMedialSeries(42, 1, 0, kSide, 2, z.data(), z.data()), -2);
}

TEST_F(ResultsZones, ExtendedZonesKeepTheirFirstTwoHundredCells)
{
    auto a = MakePrintRecording(kAcqStatic, 48, 48, 1);
    Block(*a, 0, 29, 47, 0, 47, 100); // rows 30..48 (1-based), the whole width
    // Lines 3 and 4 nearly vertical at columns 20 and 10; bands of rows 1, 10, 20, 30, 48.
    TResults r(a.get());
    r.CalcZoneExt(0, 1, 1000, -20000, 1000, -10000, {1, 10, 20, 30, 48});
    ASSERT_EQ(r.ZoneList.size(), 12u);
    // foot 1: columns up to 10 zone 1, up to 20 zone 2, the rest zone 3
    EXPECT_EQ(r.ZoneList[0].Count, 10 * 19);
    EXPECT_EQ(r.ZoneList[1].Count, 10 * 19);
    const ZoneCells& z3 = r.ZoneList[2];
    EXPECT_EQ(z3.Count, 200); // 28 x 19 cells, the first 200 in scan order
    EXPECT_EQ(z3.Cells[0], 29 * 48 + 20);
    EXPECT_EQ(z3.Cells[199], 36 * 48 + 23);
    EXPECT_EQ(r.ZoneList[3].Count, 0);
    // the other foot: the zones mirror
    r.CalcZoneExt(0, 2, 1000, -20000, 1000, -10000, {1, 10, 20, 30, 48});
    EXPECT_EQ(r.ZoneList[2].Count, 200); // columns up to 20 -> zone 3
    EXPECT_EQ(r.ZoneList[1].Count, 0);
    EXPECT_EQ(r.ZoneList[0].Count, 200);

    std::vector<ResultRecord> items;
    EXPECT_EQ(r.GetZoneExt(2, 13, items), -1);
    ASSERT_EQ(r.GetZoneExt(2, 3, items), 1);
    ASSERT_EQ(items.size(), 1u); // a static recording: its one image
    EXPECT_FLOAT_EQ(items[0].Surface, 128); // 200 cells of 0.64 cm²
}

TEST_F(ResultsZones, ZoneWithFourOrLessHasNoSurface)
{
    ThresholdGuard threshold(1);
    auto a = MakePrintRecording(kAcqPosturo, 8, 8, 1);
    a->Image(0)[2 * 8 + 1] = 2;
    a->Image(0)[2 * 8 + 2] = 2;
    a->MaxLoadSum = 10;
    TResults r(a.get());
    r.ZoneList.assign(12, ZoneCells{});
    r.ZoneList[0].Add(2 * 8 + 1);
    r.ZoneList[0].Add(2 * 8 + 2);
    r.ZoneList[0].Add(2 * 8 + 3);
    std::vector<ResultRecord> items;
    ASSERT_EQ(r.GetZoneExt(1, 1, items), 1);
    ASSERT_EQ(items.size(), 2u); // the image and the maximum image
    EXPECT_EQ(items[0].Surface, 0);
    EXPECT_EQ(items[0].MeanPressure, 0);
    a->Image(0)[2 * 8 + 3] = 2; // a sum of 6
    items.clear();
    r.GetZoneExt(1, 1, items);
    EXPECT_FLOAT_EQ(items[0].Surface, 2); // 3 cells: 1.92 cm²
    EXPECT_FLOAT_EQ(items[0].MeanPressure, float(64.0 * 6 * 1000 / 2 / 10));
}

TEST_F(ResultsZones, ExtendedZoneExport)
{
    CurrentRecording a(MakePrintRecording(kAcqStatic, 48, 48, 1));
    Block(*a, 0, 29, 47, 0, 47, 100);
    CalcResults(*a);
    HostList list;
    EXPECT_EQ(NBResultZoneExt(0, 0, 0, 0, 1000, -20000, 1000, -10000, 1, 10, 20, 30, 48, 1, &list.list), 1);
    ASSERT_EQ(list.list.count, 1);
    EXPECT_FLOAT_EQ(list[0].surface, 128);
    EXPECT_EQ(NBResultZoneExt(0, 0, 0, 0, 1000, -20000, 1000, -10000, 1, 10, 20, 30, 48, 13, &list.list), -4);
    EXPECT_EQ(NBResultZoneExt(0, 0, 0, 0, 1000, -20000, 1000, -10000, 1, 10, 20, 30, 48, 0, &list.list), -4);
    a->TypeAcq = kAcqFrame;
    EXPECT_EQ(NBResultZoneExt(0, 0, 0, 0, 1000, -20000, 1000, -10000, 1, 10, 20, 30, 48, 1, &list.list), -3);
    EXPECT_EQ(list.list.count, 1);
}

TEST_F(ResultsZones, TwoZoneSplitAcceptsFortyEightColumnsAndNoMore)
{
    for (int width : {48, 49}) {
        CurrentRecording a(MakePrintRecording(kAcqDynamic, width, 48, 4));
        Block(*a, 0, 2, 30, 10, 15, 100);
        a->BuildMaxImages();
        CalcResults(*a);
        HostList front, rear;
        const int result = NBCalcResults2Zones(1, 20, &front.list, &rear.list);
        if (width == 48) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(a->Foot, 1);
            ASSERT_EQ(front.list.count, 3); // foot 1's two images and its maximum image
            ASSERT_EQ(rear.list.count, 3);
            // 18 rows x 6 columns above row 20, 11 rows below
            EXPECT_FLOAT_EQ(front[2].surface, 69); // 108 cells of 0.64 cm²
            EXPECT_FLOAT_EQ(rear[2].surface, 42);  // 66 cells
            EXPECT_FLOAT_EQ(front[1].surface, 0);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(front.list.count, 0);
        }
    }
    CurrentRecording s(MakePrintRecording(kAcqStatic, 8, 8, 1));
    HostList l1, l2;
    EXPECT_EQ(NBCalcResults2Zones(1, 4, &l1.list, &l2.list), -1);
}

} // namespace
