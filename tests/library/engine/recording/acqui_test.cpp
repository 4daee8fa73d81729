// The recording object: stream layout, maximum images and the geometry of its images.
#include "engine/acquitestutil.h"

#include "library/engine/recording/imageutils.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace {

using norv::engine::TAcqui;
using namespace norv::engine;
using norv::test::At;
using norv::test::Bytes;
using norv::test::MakeRecording;
using norv::test::Set;
using norv::test::ThresholdGuard;

class AcquiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resultsBuilt_ = 0;
        savedHook_ = TAcqui::ResultsHook;
        TAcqui::ResultsHook = [](TAcqui&) { ++resultsBuilt_; };
    }
    void TearDown() override { TAcqui::ResultsHook = savedHook_; }

    static inline int resultsBuilt_ = 0;
    TAcqui::ResultsHookFn savedHook_ = nullptr;
    ThresholdGuard threshold_{30};
};

TEST_F(AcquiTest, StreamHoldsTheImagesAndTheMaximumImagesOfTheKind)
{
    struct Case {
        std::uint8_t kind;
        int images;
        qsizetype bytes;
    };
    const Case cases[] = {{kAcqStatic, 3, 12}, {kAcqStatic, 0, 4},  {kAcqDynamic, 3, 20}, {kAcqPosturo, 3, 16},
                          {kAcqFrame, 1, 4},   {kAcqCoupled, 3, 16}, {kAcqWalkway, 3, 16}, {kAcqPlatform, 3, 0}};
    for (const Case& c : cases) {
        auto a = MakeRecording(c.kind, 2, 2, c.images);
        EXPECT_EQ(a->Images.size(), c.bytes) << "kind " << int(c.kind);
        EXPECT_EQ(a->StreamImageCount(), int(c.bytes / 4));
        EXPECT_EQ(a->Image(a->StreamImageCount()), nullptr);
    }
}

TEST_F(AcquiTest, MaximumImagesOfAnOddDynamicCount)
{
    // Five images: foot 1 is images 0-1, foot 2 images 2-3; image 4 belongs to no maximum.
    auto a = MakeRecording(kAcqDynamic, 2, 2, 5);
    for (int k = 0; k < 5; ++k) {
        Set(*a, k, 0, 0, std::uint8_t(10 * (k + 1)));
        Set(*a, k, 1, 1, std::uint8_t(60 - 10 * k));
    }
    a->BuildMaxImages();
    EXPECT_EQ(At(*a, 5, 0, 0), 20);
    EXPECT_EQ(At(*a, 5, 1, 1), 60);
    EXPECT_EQ(At(*a, 6, 0, 0), 40);
    EXPECT_EQ(At(*a, 6, 1, 1), 40);

    auto p = MakeRecording(kAcqPosturo, 2, 2, 3);
    Set(*p, 2, 0, 1, 77);
    p->BuildMaxImages();
    EXPECT_EQ(At(*p, 3, 0, 1), 77);

    // A static recording has no maximum image, and a stream without room for one is left alone.
    auto s = MakeRecording(kAcqStatic, 2, 2, 2);
    const auto before = Bytes(*s);
    s->BuildMaxImages();
    EXPECT_EQ(Bytes(*s), before);
    auto f = MakeRecording(kAcqFrame, 2, 2, 1);
    f->BuildMaxImages();
    EXPECT_EQ(f->Images.size(), 4);
}

TEST_F(AcquiTest, ScaleToMax)
{
    struct Cell {
        int image, index, value;
    };
    struct Case {
        const char* name;
        std::uint8_t kind;
        int images;
        std::vector<Cell> cells;
        int target;
        float factor;
        std::vector<Cell> expected;
    };
    const Case cases[] = {
        {"all zero", kAcqStatic, 2, {}, 255, 1.0f, {{0, 0, 0}, {1, 3, 0}}},
        // The maximum comes from image 0 alone; image 1's larger value rounds above 255.
        {"static", kAcqStatic, 2, {{0, 0, 100}, {1, 0, 150}, {1, 1, 40}}, 255, 255.0f / 100, {{0, 0, 255}, {1, 0, 255}, {1, 1, 102}}},
        // Every image gives the maximum; the maximum images are neither read nor changed.
        {"dynamic", kAcqDynamic, 2, {{0, 0, 50}, {1, 0, 100}, {2, 0, 200}}, 255, 255.0f / 100, {{0, 0, 127}, {1, 0, 255}, {2, 0, 200}}},
        // Halves round to even.
        {"ties", kAcqPosturo, 1, {{0, 0, 100}, {0, 1, 5}, {0, 2, 7}}, 50, 0.5f, {{0, 0, 50}, {0, 1, 2}, {0, 2, 4}}},
    };
    for (const Case& c : cases) {
        auto a = MakeRecording(c.kind, 2, 2, c.images);
        for (const Cell& cell : c.cells)
            a->Image(cell.image)[cell.index] = std::uint8_t(cell.value);
        EXPECT_FLOAT_EQ(a->ScaleToMax(c.target), c.factor) << c.name;
        for (const Cell& cell : c.expected)
            EXPECT_EQ(a->Image(cell.image)[cell.index], cell.value) << c.name << " image " << cell.image << " cell " << cell.index;
    }
    EXPECT_EQ(resultsBuilt_, 0);
}

TEST_F(AcquiTest, ShiftFootMovesOneSensorOrRefusesAtALoadedBorder)
{
    // 4 columns x 3 rows, one loaded cell at row 1, column 1 (and one at its border for refusals).
    struct Case {
        int direction;
        int row, column;        // where the cell lands
        int borderRow, borderColumn; // a cell on the border the move goes towards
    };
    const Case cases[] = {{0, 1, 0, 2, 0}, {1, 0, 1, 0, 3}, {2, 1, 2, 0, 3}, {3, 2, 1, 2, 0}};
    for (const Case& c : cases) {
        auto a = MakeRecording(kAcqPosturo, 4, 3, 2);
        Set(*a, 0, 1, 1, 90);
        // A value at the threshold on the border is no contact: it moves away or drops off.
        Set(*a, 1, c.borderRow, c.borderColumn, 30);
        resultsBuilt_ = 0;
        EXPECT_EQ(a->ShiftFoot(0, c.direction), 1) << c.direction;
        EXPECT_EQ(At(*a, 0, c.row, c.column), 90) << c.direction;
        EXPECT_EQ(std::accumulate(a->Image(0), a->Image(0) + 12, 0), 90);
        EXPECT_EQ(At(*a, 2, c.row, c.column), 90) << "maximum image follows";
        EXPECT_EQ(resultsBuilt_, 1);

        // Contact on that border in any image of the selector: nothing changes.
        Set(*a, 1, c.borderRow, c.borderColumn, 31);
        const auto before = Bytes(*a);
        resultsBuilt_ = 0;
        EXPECT_EQ(a->ShiftFoot(0, c.direction), -1) << c.direction;
        EXPECT_EQ(Bytes(*a), before);
        EXPECT_EQ(resultsBuilt_, 0);
    }
}

TEST_F(AcquiTest, ShiftFootMovesOnlyTheImagesOfTheSelectedFoot)
{
    auto a = MakeRecording(kAcqDynamic, 3, 3, 4);
    for (int k = 0; k < 4; ++k)
        Set(*a, k, 1, 1, std::uint8_t(40 + k));
    // Foot 1 touches the right border, which does not hold back foot 2.
    Set(*a, 0, 0, 2, 99);
    EXPECT_EQ(a->ShiftFoot(2, 2), 1);
    EXPECT_EQ(At(*a, 0, 1, 1), 40);
    EXPECT_EQ(At(*a, 1, 1, 1), 41);
    EXPECT_EQ(At(*a, 2, 1, 2), 42);
    EXPECT_EQ(At(*a, 3, 1, 2), 43);
    EXPECT_EQ(At(*a, 4, 0, 2), 99);
    EXPECT_EQ(At(*a, 5, 1, 2), 43);
    EXPECT_EQ(a->ShiftFoot(1, 2), -1);
}

TEST_F(AcquiTest, QuarterTurnsOnASquarePlate)
{
    auto a = MakeRecording(kAcqPosturo, 5, 5, 2);
    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i)
        a->Images[i] = char(random() % 256);
    const auto original = Bytes(*a);

    std::vector<std::uint8_t> turned(25);
    CopyTransposedA(a->Image(0), turned.data(), 5, 5);
    EXPECT_EQ(a->RotateFoot(0, 2), 1);
    EXPECT_TRUE(std::equal(turned.begin(), turned.end(), a->Image(0)));
    EXPECT_EQ(At(*a, 0, 0, 4), original[0]) << "top-left goes to top-right";

    EXPECT_EQ(a->RotateFoot(0, 0), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(a->Image(0), a->Image(0) + 50), std::vector<std::uint8_t>(original.begin(), original.begin() + 50));
    for (int k = 0; k < 4; ++k)
        a->RotateFoot(0, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(a->Image(0), a->Image(0) + 50), std::vector<std::uint8_t>(original.begin(), original.begin() + 50));
    EXPECT_EQ(resultsBuilt_, 6);
}

TEST_F(AcquiTest, QuarterTurnOnAPlateThatIsNotSquareTurnsAboutTheCentre)
{
    // Wide (6 x 4) and tall (4 x 6) plates: the 4 x 4 centre square turns, the rest is lost.
    for (const auto& [w, h] : {std::pair{6, 4}, std::pair{4, 6}}) {
        auto a = MakeRecording(kAcqStatic, w, h, 1);
        for (int i = 0; i < w * h; ++i)
            a->Images[i] = char(i + 1);
        const int r0 = (h - 4) / 2;
        const int c0 = (w - 4) / 2;
        const std::uint8_t topLeft = At(*a, 0, r0, c0);
        std::vector<std::uint8_t> centre;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                centre.push_back(At(*a, 0, r0 + r, c0 + c));

        a->RotateFoot(0, 1);
        EXPECT_EQ(At(*a, 0, r0, c0 + 3), topLeft) << w << "x" << h;
        a->RotateFoot(0, 0);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const bool inCentre = r >= r0 && r < r0 + 4 && c >= c0 && c < c0 + 4;
                EXPECT_EQ(At(*a, 0, r, c), inCentre ? centre[(r - r0) * 4 + c - c0] : 0) << w << "x" << h << " " << r << "," << c;
            }
    }
}

TEST_F(AcquiTest, HalfTurnAndMirrorOnlyForPlatePosturologyOfType13)
{
    for (const auto& [kind, type] : {std::pair{kAcqStatic, 13}, std::pair{kAcqPosturo, 10}}) {
        auto a = MakeRecording(kind, 4, 3, 1, type);
        Set(*a, 0, 0, 0, 50);
        const auto before = Bytes(*a);
        EXPECT_EQ(a->Rotate180(), -1);
        EXPECT_EQ(a->MirrorHorizontal(), -1);
        EXPECT_EQ(Bytes(*a), before);
    }
    auto a = MakeRecording(kAcqPosturo, 4, 3, 1, 13);
    Set(*a, 0, 0, 0, 50);
    Set(*a, 0, 1, 1, 60); // middle row of an odd height
    EXPECT_EQ(a->Rotate180(), 1);
    EXPECT_EQ(At(*a, 0, 2, 3), 50);
    EXPECT_EQ(At(*a, 0, 1, 2), 60);
    EXPECT_EQ(At(*a, 1, 2, 3), 50) << "maximum image follows";
    EXPECT_EQ(a->MirrorHorizontal(), 1);
    EXPECT_EQ(At(*a, 0, 2, 0), 50);
    EXPECT_EQ(At(*a, 0, 1, 1), 60);
    EXPECT_EQ(resultsBuilt_, 2);
}

TEST_F(AcquiTest, CentringRecordsTheMoveActuallyMade)
{
    // 3 columns x 8 rows; the print of image 0 covers rows 1-2, so centring asks for 2 moves down.
    struct Case {
        const char* name;
        int blockerRow; // a loaded cell of image 1, -1 for none
        int shift;
        int printRow;   // first row of the print afterwards
    };
    const Case cases[] = {{"free", -1, 2, 3}, {"one move refused", 6, 1, 2}, {"every move refused", 7, 0, 1}};
    for (const Case& c : cases) {
        auto a = MakeRecording(kAcqStatic, 3, 8, 2);
        Set(*a, 0, 1, 1, 80);
        Set(*a, 0, 2, 1, 80);
        if (c.blockerRow >= 0)
            Set(*a, 1, c.blockerRow, 0, 80);
        a->RowShift = 99;
        a->CenterRows(0);
        EXPECT_EQ(a->RowShift, c.shift) << c.name;
        EXPECT_EQ(At(*a, 0, c.printRow, 1), 80) << c.name;
        EXPECT_EQ(At(*a, 0, c.printRow + 1, 1), 80) << c.name;
    }

    // Columns: the print at columns 5-6 of 8 moves two columns left.
    auto a = MakeRecording(kAcqStatic, 8, 3, 1);
    Set(*a, 0, 1, 5, 80);
    Set(*a, 0, 1, 6, 80);
    a->CenterColumns(0);
    EXPECT_EQ(a->ColShift, -2);
    EXPECT_EQ(At(*a, 0, 1, 3), 80);
    EXPECT_EQ(At(*a, 0, 1, 4), 80);

    // A dynamic recording is centred foot by foot on that foot's maximum image; foot 0 does nothing.
    auto d = MakeRecording(kAcqDynamic, 3, 8, 2);
    Set(*d, 0, 1, 1, 80);
    Set(*d, 1, 6, 1, 80);
    d->BuildMaxImages();
    d->RowShift = 99;
    const auto before = Bytes(*d);
    d->CenterRows(0);
    EXPECT_EQ(Bytes(*d), before);
    EXPECT_EQ(d->RowShift, 99);
    d->CenterRows(1);
    EXPECT_EQ(d->RowShift, 2);
    EXPECT_EQ(At(*d, 0, 3, 1), 80);
    EXPECT_EQ(At(*d, 2, 3, 1), 80);
    EXPECT_EQ(At(*d, 1, 6, 1), 80);
}

TEST_F(AcquiTest, ClearHalf)
{
    // Five columns: the halves are columns 0-1 and 2-3; column 4 belongs to neither.
    auto d = MakeRecording(kAcqDynamic, 5, 2, 2);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 10; ++i)
            d->Image(k)[i] = 50;
    d->ClearHalf(2);
    EXPECT_EQ(std::vector<std::uint8_t>(d->Image(0), d->Image(0) + 5), (std::vector<std::uint8_t>{50, 50, 0, 0, 50}));
    EXPECT_EQ(At(*d, 1, 1, 3), 50) << "foot 2 keeps its right half";
    d->ClearHalf(1);
    EXPECT_EQ(std::vector<std::uint8_t>(d->Image(1) + 5, d->Image(1) + 10), (std::vector<std::uint8_t>{0, 0, 50, 50, 50}));
    EXPECT_EQ(At(*d, 0, 1, 0), 50) << "foot 1 keeps its left half";
    EXPECT_EQ(resultsBuilt_, 2);

    auto s = MakeRecording(kAcqStatic, 4, 1, 2);
    for (int i = 0; i < 8; ++i)
        s->Images[i] = 50;
    s->ClearHalf(1);
    EXPECT_EQ(Bytes(*s), (std::vector<std::uint8_t>{0, 0, 50, 50, 0, 0, 50, 50}));
}

TEST_F(AcquiTest, ContactScans)
{
    auto a = MakeRecording(kAcqStatic, 6, 2, 1);
    Set(*a, 0, 0, 4, 31);
    Set(*a, 0, 1, 1, 30);
    int column = -1;
    EXPECT_TRUE(a->RowHasContact(0, 0, 0, &column));
    EXPECT_EQ(column, 4);
    EXPECT_FALSE(a->RowHasContact(0, 1, 0));
    EXPECT_TRUE(a->RowHasContact(0, 2, 0));
    EXPECT_FALSE(a->RowHasContact(0, 0, 1)) << "a value at the threshold is no contact";
    EXPECT_TRUE(a->ColumnHasContact(0, 4));
    EXPECT_FALSE(a->ColumnHasContact(0, 1));
    EXPECT_FALSE(a->RowHasContact(1, 0, 0)) << "no such image";
    EXPECT_FALSE(a->ColumnHasContact(0, 6));
}

} // namespace
