// Foot indices on hand-made prints: the forefoot's first row, arch classes, the gait line, the
// CPEI and the ten-zone map; the exports leave the loaded recording as it was.
#include "engine/results/resultstestutil.h"
#include "library/engine/results/cushion.h"
#include "library/engine/results/footindices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace norv::engine;
using norv::test::Block;
using norv::test::CurrentRecording;
using norv::test::MakePrintRecording;
using norv::test::ThresholdGuard;

struct Img {
    int w;
    int h;
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(std::size_t(w * h), 0);
    void block(int r0, int r1, int c0, int c1, std::uint8_t v = 100)
    {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                cells[std::size_t(r * w + c)] = v;
    }
    std::uint8_t at(int r, int c) const { return cells[std::size_t(r * w + c)]; }
};

TEST(Cushion, FirstRowSkipsASeparateToeBlock)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> loadedRows; // inclusive row ranges at 100
        int expected;
    };
    const Case cases[] = {
        {"print on row 0", {{0, 20}}, -2},
        {"no toe block", {{2, 20}}, 1},
        {"three toe rows, one gap", {{2, 4}, {6, 20}}, 5},
        {"five toe rows, next row at s + 6", {{2, 6}, {8, 20}}, 7},
        {"gap reaching s + 6", {{2, 6}, {9, 20}}, 1},
        {"block of six rows", {{2, 7}, {9, 20}}, 1},
        {"empty", {}, -2},
    };
    for (const Case& c : cases) {
        Img img{10, 24};
        for (auto [r0, r1] : c.loadedRows)
            img.block(r0, r1, 1, 3);
        TCushion cushion(img.cells.data(), img.w, img.h, 40);
        EXPECT_EQ(cushion.FirstRow(1), c.expected) << c.what;
        EXPECT_EQ(cushion.Threshold, 5) << c.what;
    }
    // Light contact before the forefoot does not start it.
    Img light{10, 24};
    light.block(1, 2, 1, 3, 50);
    light.block(4, 20, 1, 3);
    EXPECT_EQ(TCushion(light.cells.data(), 10, 24, 40).FirstRow(1), 3);
}

// A foot on each half of a 20 x 40 plate, rows 5..34 and a light edge on row 4 (the row before
// the forefoot's first row): forefoot and heel five columns wide, and a midfoot (rows 15..24, the
// band the index counts) whose cells per row are given. The plate is taller than wide, so rows
// past the column count matter.
Img ArchPrint(const std::vector<int>& leftMid, const std::vector<int>& rightMid)
{
    Img img{20, 40};
    for (int side = 0; side < 2; ++side) {
        const auto column = [&](int c) { return side == 0 ? c : 19 - c; };
        const std::vector<int>& mid = side == 0 ? leftMid : rightMid;
        for (int r = 4; r <= 34; ++r) {
            const int n = r >= 15 && r <= 24 ? mid[std::size_t(r - 15)] : 5;
            for (int k = 0; k < n; ++k)
                img.cells[std::size_t(r * 20 + column(2 + k))] = r == 4 ? 50 : 100;
        }
    }
    return img;
}

TEST(Cushion, ArchClassesAndTheirCombination)
{
    const std::vector<int> index21{3, 3, 3, 3, 3, 3, 3, 3, 2, 2}; // 28 of 133 cells
    const std::vector<int> wide(10, 5);                            // 50 of 155: 32
    const std::vector<int> narrow(10, 1);                          // 10 of 115: 9
    const std::vector<int> gap{1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
    struct Case {
        const char* what;
        std::vector<int> left, right;
        int index1, index2, class1, class2, combined;
    };
    const Case cases[] = {
        {"index 21 on each side", index21, index21, 21, 21, 2, 0, 0},
        {"flat", wide, wide, 32, 32, 0, 0, 0},
        {"hollow", narrow, narrow, 9, 9, 2, 2, 2},
        {"gap left, hollow right", gap, narrow, 0, 9, 1, 2, 2},
        {"gap on both", gap, gap, 0, 0, 1, 1, 1},
        {"gap left, flat right", gap, wide, 0, 32, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const Img img = ArchPrint(c.left, c.right);
        TCushion cushion(img.cells.data(), img.w, img.h, 40);
        int i1 = -1;
        int i2 = -1;
        const auto classes = cushion.CalcArch(&i1, &i2);
        EXPECT_EQ(i1, c.index1) << c.what;
        EXPECT_EQ(i2, c.index2) << c.what;
        EXPECT_EQ(classes, std::make_pair(c.class1, c.class2)) << c.what;
        EXPECT_EQ(TCushion::CombineFlags(classes), c.combined) << c.what;
    }
}

TEST(Cushion, NBCalcArchOnTheLoadedRecording)
{
    const Img img = ArchPrint(std::vector<int>(10, 1), std::vector<int>(10, 5));
    auto a = MakePrintRecording(kAcqStatic, 20, 40, 1);
    std::copy(img.cells.begin(), img.cells.end(), a->Image(0));
    CurrentRecording current(std::move(a));
    EXPECT_EQ(NBCalcArch(42), 0);

    // A print from row 0 has no first row.
    Block(*current, 0, 0, 4, 2, 6, 100);
    EXPECT_EQ(NBCalcArch(42), 2);

    for (std::uint8_t kind : {kAcqDynamic, kAcqWalkway, kAcqPosturo, kAcqCoupled}) {
        current->TypeAcq = kind;
        EXPECT_EQ(NBCalcArch(42), -3) << int(kind);
    }
}

// A left foot of 20 x 30 plate: columns 2..7, rows 3..26.
Img RectFoot()
{
    Img img{20, 30};
    img.block(3, 26, 2, 7);
    return img;
}

TEST(Cushion, GaitLineOfARectangularFoot)
{
    const Img img = RectFoot();
    TCushion c(img.cells.data(), img.w, img.h, 40);
    ASSERT_TRUE(c.CalcGaitLine(1));
    EXPECT_EQ(c.FootFirstRow[0], 2);
    EXPECT_EQ(c.FootLastRow[0], 26);
    EXPECT_EQ(c.HeelCutRow[0], 10); // 26 - round(24 x 0.65)
    EXPECT_EQ(c.InnerPoint[0].Column, 7);
    EXPECT_EQ(c.InnerPoint[0].Row, 13); // nearest row above the middle row 14
    EXPECT_EQ(c.OuterPoint[0].Column, 2);
    EXPECT_EQ(c.OuterPoint[0].Row, 13);
    EXPECT_FLOAT_EQ(c.ForefootCentre[0].Column, 5);
    EXPECT_FLOAT_EQ(c.ForefootCentre[0].Row, 13);
    EXPECT_EQ(c.HeelRect[0].Top, 19);
    EXPECT_EQ(c.HeelRect[0].Left, 2);
    EXPECT_EQ(c.HeelRect[0].Right, 7);
    EXPECT_FLOAT_EQ(c.HeelCentre[0].Column, 4.5);
    EXPECT_FLOAT_EQ(c.HeelCentre[0].Row, 22.5);

    Img empty{20, 30};
    TCushion none(empty.cells.data(), 20, 30, 40);
    EXPECT_FALSE(none.CalcGaitLine(1));
    const TResultPoint centre = none.FindForefootPoint(2, true);
    EXPECT_EQ(centre.Column, 10);
    EXPECT_EQ(centre.Row, 15);
}

TResultPoint P(float column, float row)
{
    TResultPoint p;
    p.Set(column, row);
    return p;
}

TEST(Cushion, CpeiByHand)
{
    const Img img = RectFoot();
    TCushion c(img.cells.data(), img.w, img.h, 40);
    // CoP line row = -7 column + 46 through the first and last points; the middle point, 16 / sqrt(50)
    // cells from it, is the one near the forefoot row. Foot width 5 cells: 10000 x 2.2627 / 5.
    int value = 0;
    ASSERT_TRUE(c.CalcCpei(1, {P(3, 25), P(7, 13), P(6, 4), P(0, 0)}, 8.0f, &value));
    EXPECT_NEAR(value, 4525, 1);

    // A foot one column wide: inner and outer points coincide on the perpendicular.
    Img thin{20, 30};
    thin.block(3, 26, 4, 4);
    TCushion t(thin.cells.data(), 20, 30, 40);
    value = 0;
    EXPECT_FALSE(t.CalcCpei(1, {P(2, 2), P(4, 13), P(12, 12)}, 8.0f, &value));
    EXPECT_EQ(value, kCpeiNoWidth);

    // Without a centre of pressure, nothing is written.
    value = 7;
    EXPECT_FALSE(c.CalcCpei(1, {P(0, 3), P(0, 4)}, 8.0f, &value));
    EXPECT_EQ(value, 7);
}

TEST(Cushion, CpeiExportPlacesACopyOfTheFoot)
{
    ThresholdGuard threshold(5);
    // Foot 1 of a dynamic recording stands at columns 8..13; the placement moves it to columns
    // 2..7 (m = (10 - 6) / 2 = 2), where the hand-computed case above applies, CoPs included.
    auto a = MakePrintRecording(kAcqDynamic, 20, 30, 4);
    Block(*a, 0, 3, 26, 8, 13, 100);
    Block(*a, 1, 3, 26, 8, 13, 100);
    a->BuildMaxImages();
    a->Results.assign(6, TResults{});
    a->Results[0].CoP = P(9, 25);
    a->Results[1].CoP = P(12, 4);
    EXPECT_EQ(FindFootStart(*a, 1), -6);
    const auto before = norv::test::Bytes(*a);
    CurrentRecording current(std::move(a));
    const int32_t value = NBCalcCpei(42, 1);
    // CoP line through (6, 4) and (3, 25) after the move, M the first point.
    const Img img = RectFoot();
    TCushion c(img.cells.data(), img.w, img.h, 40);
    int expected = 0;
    c.CalcCpei(1, {P(3, 25), P(6, 4)}, 8.0f, &expected);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(norv::test::Bytes(*current), before);

    EXPECT_EQ(current->Foot, 1) << "the foot asked about becomes the current one";
    EXPECT_EQ(NBCalcCpei(42, 2), -4); // foot 2 has no print
    EXPECT_EQ(current->Foot, 2);
    EXPECT_EQ(NBCalcCpei(42, 3), -3);
    EXPECT_EQ(current->Foot, 2) << "a foot that does not exist is not taken";
    current->TypeAcq = kAcqStatic;
    EXPECT_EQ(NBCalcCpei(42, 1), -3);
    EXPECT_EQ(current->Foot, 2);
}

TEST(Cushion, TenZoneMap)
{
    // Toes on rows 1..2, the foot on rows 4..26 of columns 2..7.
    Img img{20, 30};
    img.block(1, 2, 3, 7);
    img.block(4, 26, 2, 7);
    TCushion c(img.cells.data(), img.w, img.h, 40);
    ASSERT_TRUE(c.CalcGaitLine(1));
    ASSERT_EQ(c.FootFirstRow[0], 3);
    std::vector<std::uint8_t> zones(std::size_t(c.Cells));
    ASSERT_TRUE(c.SegmentMax9(1, zones.data()));
    const auto zone = [&](int r, int col) { return zones[std::size_t(r * 20 + col)]; };
    EXPECT_EQ(c.PointCount, 10 + 23 * 6);
    EXPECT_EQ(zone(1, 7), 0); // toes, inner side of the axis (column 6 on row 1)
    EXPECT_EQ(zone(1, 3), 1);
    EXPECT_EQ(zone(6, 7), 2); // forefoot bands from the inner edge outwards
    EXPECT_EQ(zone(6, 2), 6);
    EXPECT_EQ(zone(15, 2), 7); // midfoot: outer side only
    EXPECT_EQ(zone(15, 7), kNoZone);
    EXPECT_EQ(zone(25, 2), 9); // heel
    EXPECT_EQ(zone(25, 7), 8);
    EXPECT_EQ(zone(0, 0), kNoZone);
    for (int r = 0; r < 30; ++r)
        for (int col = 0; col < 20; ++col)
            if (img.at(r, col) > 5)
                EXPECT_TRUE(zone(r, col) < kMax9Zones || (zone(r, col) == kNoZone && r > 3 && r < 20))
                    << r << "," << col;
    EXPECT_EQ(c.AttackPoint[0].Row, 26);
}

} // namespace
