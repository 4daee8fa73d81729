// Cutting the board's blocks into walkway images, turning a walk that starts on the right, and the
// step window.
#include "library/walkway/acquilu.h"

#include "library/base/settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace norv::walkway;

// The plate size and image count are set before SizeImageStream, which allocates from them. After
// BuildMaxImages the maximum image follows the recorded ones, at index `images`.
std::unique_ptr<TAcquiLU> MakeWalk(int columns, int rows, int images)
{
    auto a = std::make_unique<TAcquiLU>();
    a->TypeAcq = norv::engine::kAcqWalkway;
    a->Plate.NbCapX = std::uint16_t(columns);
    a->Plate.NbCapY = std::uint16_t(rows);
    a->Plate.DimCapX = 5;
    a->Plate.DimCapY = 5;
    a->DimImage = std::uint16_t(columns * rows);
    a->NbImages = std::uint16_t(images);
    a->SizeImageStream();
    return a;
}

// One info record: zone bounds, its byte count and the data length it takes.
void AddRecord(std::vector<std::uint8_t>& info, int c0, int c1, int r0, int r1, int count, int length)
{
    // Count and length are stored low byte first: a count of 300 becomes 44 then 1. Columns come
    // before rows, both bounds inclusive.
    const std::uint8_t rec[kInfoRecordSize] = {0, 0, std::uint8_t(c0), std::uint8_t(c1), std::uint8_t(r0),
                                               std::uint8_t(r1), std::uint8_t(count), std::uint8_t(count >> 8),
                                               std::uint8_t(length), std::uint8_t(length >> 8), 0, 0};
    info.insert(info.end(), rec, rec + kInfoRecordSize);
}

TEST(AcquiLU, BlocksAreCutIntoImagesAndBadZonesLeaveEmptyImages)
{
    auto a = MakeWalk(8, 4, 3);
    std::vector<std::uint8_t> info;
    AddRecord(info, 2, 3, 1, 2, 4, 4);   // a 2 x 2 zone
    AddRecord(info, 3, 2, 0, 0, 1, 1);   // reversed columns: -2, the next image is still cut
    AddRecord(info, 0, 0, 3, 3, 1, 1);
    // The first record takes 1 to 4 row by row, so 4 lands at row 2, column 3. The refused record
    // still uses up its one byte, the 9; without that the third image would receive 9 instead of
    // 7.
    const std::vector<std::uint8_t> data = {1, 2, 3, 4, 9, 7};
    EXPECT_EQ(a->CutImages(info, data), 1);
    EXPECT_EQ(a->Image(0)[1 * 8 + 2], 1);
    EXPECT_EQ(a->Image(0)[2 * 8 + 3], 4);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(a->Image(1)[k], 0);
    EXPECT_EQ(a->Image(2)[3 * 8], 7);
}

TEST(AcquiLU, ShortBlocksAndOutOfPlateZonesAreRefused)
{
    struct Case {
        const char* name;
        int c0, c1, r0, r1, count;
        std::size_t dataBytes, infoBytes;
        int result;
    };
    // Each case breaks one rule on an 8 x 4 plate: 5 bytes where 8 are announced, an info record
    // of 11 bytes instead of 12, row 4, column 8, or 40 bytes for 32 cells.
    const Case cases[] = {
        {"truncated data block", 0, 3, 0, 1, 8, 5, 12, -5},
        {"truncated info block", 0, 1, 0, 0, 2, 2, 11, -5},
        {"row outside the plate", 0, 1, 3, 4, 4, 4, 12, -3},
        {"column outside the plate", 7, 8, 0, 0, 2, 2, 12, -4},
        {"more bytes than cells", 0, 7, 0, 3, 40, 40, 12, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = MakeWalk(8, 4, 1);
        std::vector<std::uint8_t> info;
        AddRecord(info, c.c0, c.c1, c.r0, c.r1, c.count, c.count);
        info.resize(c.infoBytes);
        const std::vector<std::uint8_t> data(c.dataBytes, 5);
        a->WalkImage = 0;
        EXPECT_EQ(a->ExtractImage(info, data), c.result);
        for (int k = 0; k < 32; ++k)
            EXPECT_EQ(a->Image(0)[k], 0);
        // CutImages passes a truncated block on as -5, but the zone errors -3, -4 and -6 all come
        // out as -1.
        EXPECT_EQ(a->CutImages(info, data), c.result == -5 ? -5 : -1);
    }
}

TEST(AcquiLU, AWalkStartingOnTheRightIsTurned)
{
    // The threshold is a global shared with other tests. It is set to 0 so that the small loads
    // used here count, and restored at the end.
    const std::uint8_t saved = norv::lib::gNoiseThreshold;
    norv::lib::gNoiseThreshold = 0;
    for (bool right : {false, true}) {
        auto a = MakeWalk(8, 4, 2);
        a->Image(0)[1 * 8 + (right ? 6 : 1)] = 40;
        a->Image(1)[2 * 8 + 4] = 20;
        a->BuildMaxImages();
        a->TurnIfStartRight();
        // Turning is a half turn: row r, column c goes to row 3 - r, column 7 - c. So (1, 6) moves
        // to (2, 1) and (2, 4) to (1, 3), while a walk starting on the left stays as it was.
        EXPECT_EQ(a->Image(0)[right ? 2 * 8 + 1 : 1 * 8 + 1], 40) << right;
        EXPECT_EQ(a->Image(1)[right ? 1 * 8 + 3 : 2 * 8 + 4], 20) << right;
        EXPECT_EQ(a->Image(2)[right ? 2 * 8 + 1 : 1 * 8 + 1], 40) << right;   // maximum image rebuilt
    }
    norv::lib::gNoiseThreshold = saved;
}

TEST(AcquiLU, StepWindowIsClampedInsideThePlateAndTurned)
{
    // A step at the plate's first column and a step reaching its last column.
    auto a = MakeWalk(70, 4, 1);
    a->Image(0)[1 * 70 + 0] = 9;
    a->Image(0)[2 * 70 + 69] = 8;
    TLuResults& r = a->LuResults;
    r.StepCount = 2;
    r.StepFirstCol = {0, 60, -1, -1};
    r.StepLastCol = {9, 69, -1, -1};
    r.StepFirstRow = {0, 0, -1, -1};
    r.StepLastRow = {3, 3, -1, -1};
    std::vector<std::uint8_t> out(4096, 0xAA);
    // Centring a 10-column step would start the window 27 columns before column 0, so the start is
    // held at 0 and the load appears in window column 0.
    ASSERT_EQ(a->ExtractStepWindow(0, 0, out.data()), 1);
    EXPECT_EQ(out[63 * 64 + 1], 9);   // window row 1, column 0
    ASSERT_EQ(a->ExtractStepWindow(0, 1, out.data()), 1);
    // Width 10: the window starts 27 columns before 60, so column 69 is window column 36.
    EXPECT_EQ(out[(63 - 36) * 64 + 2], 8);
    EXPECT_EQ(a->ExtractStepWindow(0, 7, out.data()), 1);   // an unknown step is step 0
    // After the step 1 window this cell held plate column 33, which is empty, so the 9 can only
    // come from step 0 being extracted again.
    EXPECT_EQ(out[63 * 64 + 1], 9);
    // Index 0 is the only recorded image and 1 the maximum image, so 2 is past the end.
    EXPECT_EQ(a->ExtractStepWindow(2, 0, out.data()), -1);
}

TEST(AcquiLU, ReduceToKeepsItsWindowInsideTheBoard)
{
    const std::uint8_t saved = norv::lib::gNoiseThreshold;
    norv::lib::gNoiseThreshold = 0;
    struct Case {
        const char* name;
        int columns, loaded, width, windowColumn;
    };
    // The window starts one column before the load, at 9 for a load in column 10. For column 190 a
    // start at 189 would overrun, so it moves back to 200 - 64 = 136 and the load sits in column
    // 54. A 100-column board in a 128-column window starts at 0, with the extra columns empty.
    const Case cases[] = {
        {"one column of margin", 200, 10, 64, 1},
        {"window pushed back from the right edge", 200, 190, 64, 190 - 136},
        {"board narrower than the window", 100, 92, 128, 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = MakeWalk(c.columns, 64, 1);
        a->TypeAcq = norv::engine::kAcqPosturo;
        a->Image(0)[5 * c.columns + c.loaded] = 33;
        a->BuildMaxImages();
        ASSERT_EQ(a->ReduceTo(c.width, nullptr), 1);
        EXPECT_EQ(a->Plate.NbCapX, c.width);
        EXPECT_EQ(a->DimImage, c.width * 64);
        // One recorded image plus the maximum image, and both must be reduced in the same way.
        ASSERT_EQ(a->StreamImageCount(), 2);
        for (int image : {0, 1})
            for (int k = 0; k < c.width * 64; ++k)
                EXPECT_EQ(a->Image(image)[k], k == 5 * c.width + c.windowColumn ? 33 : 0) << k;
    }
    norv::lib::gNoiseThreshold = saved;
}

} // namespace
