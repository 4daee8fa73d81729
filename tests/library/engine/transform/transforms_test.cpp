// Corrections of the current recording through the exports: moves and turns on the raw images of a
// compensated recording, one foot kept, the feet separated, an intermediate sequence stored.
#include "engine/storage/storagetestutil.h"

#include "library/face/norvbox.h"

#include <cmath>

using namespace norv;
using engine::TAcqui;
using norv::test::At;
using norv::test::Set;
using norv::test::StorageFixture;

namespace {

// Each test stores a recording, loads it as the current one and changes it through the exports.
// The bar tells raw images from compensated ones: its 100 reads 255 in memory once compensated,
// while the row keeps 100.
class Transforms : public StorageFixture {
protected:
    // A static 8 x 8 recording with a bar in row `row`: 100 in columns 2 to 4, 49 in column 5.
    std::int32_t StoreBar(int row)
    {
        auto a = Recording(engine::kAcqStatic, norv::test::kPlate8, 8, 1);
        // Recording fills every byte with a pattern; left in place, BarRow would stop at row 0,
        // whose column 3 holds 21.
        a->Images.fill('\0');
        for (int c = 2; c <= 5; ++c)
            Set(*a, 0, row, c, c == 5 ? 49 : 100);
        return a->SaveToTable(data());
    }
    // The row that holds the bar in a stream of 8 x 8 images, or -1.
    static int BarRow(const QByteArray& stream, int image = 0)
    {
        // Column 3 lies inside the bar, so one byte per row is enough: a bar in row 2 of image 0
        // is met at byte 2 * 8 + 3 = 19.
        for (int r = 0; r < 8; ++r)
            if (std::uint8_t(stream[image * 64 + r * 8 + 3]) != 0)
                return r;
        return -1;
    }
    std::int32_t LoadCompensated(std::int32_t id)
    {
        // The mark must be in the row before the load, which compensates by it. The checks below
        // are EXPECT because gtest's ASSERT needs a void function.
        SetColumn(id, "I1", 1);
        EXPECT_EQ(NBLoadData(id, nullptr), 1);
        EXPECT_EQ(acqui().Compensated, 1);
        return id;
    }
};

} // namespace

TEST_F(Transforms, TwoMovesOfACompensatedRecordingAreTwoMoves)
{
    const std::int32_t id = LoadCompensated(StoreBar(2));
    // Each move shifts by one row, 2 to 3 to 4; a second move starting again from the stored row
    // would end in row 3.
    ASSERT_EQ(NBMove(0, 3), 1);
    ASSERT_EQ(NBMove(0, 3), 1);
    EXPECT_EQ(BarRow(acqui().Images), 4);
    EXPECT_EQ(At(acqui(), 0, 4, 3), 255) << "still compensated in memory";
    ASSERT_EQ(NBSaveModif(), 1);
    const QByteArray stored = Column(id, "Data").toByteArray();
    EXPECT_EQ(BarRow(stored), 4);
    EXPECT_EQ(std::uint8_t(stored[4 * 8 + 3]), 100) << "raw in the row";
}

TEST_F(Transforms, TheRawImagesComeFromTheRecordingsOwnRow)
{
    const std::int32_t id = LoadCompensated(StoreBar(2));
    const std::int32_t other = StoreBar(6);
    // No raw copy in memory and the table's cursor on another row.
    acqui().StoredImages.clear();
    acqui().StoredImagesId = -1;
    // The other recording's bar is in row 6, so a move up taken from the cursor's row would give 5
    // instead of 1.
    ASSERT_TRUE(data().locate("ID_Acq", other));
    ASSERT_EQ(NBMove(0, 1), 1);
    EXPECT_EQ(BarRow(acqui().Images), 1);
    EXPECT_EQ(At(acqui(), 0, 1, 3), 255);
    EXPECT_EQ(NBCenter(id, 0), 1);
    const int centred = BarRow(acqui().Images);
    EXPECT_TRUE(centred == 3 || centred == 4) << centred;
}

TEST_F(Transforms, AnUnreadableRowStopsTheTransform)
{
    // NBMove answers -1 to either change, while the turns and NBCenter tell the emptied Data (-2)
    // from the changed zipped mark (-3).
    const struct {
        const char* column;
        QVariant value;
        int move, rotate;
    } cases[] = {{"Data", QByteArray(), -1, -2}, {"zipped", "1", -1, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const std::int32_t id = LoadCompensated(StoreBar(2));
        const QByteArray before = acqui().Images;
        // Without the raw copy in memory the transform has to read the row, which is changed only
        // after the load has succeeded.
        acqui().StoredImages.clear();
        SetColumn(id, c.column, c.value);
        EXPECT_EQ(NBMove(0, 3), c.move);
        EXPECT_EQ(NBRotateLeft(0), c.rotate);
        EXPECT_EQ(NBRotateRight(0), c.rotate);
        EXPECT_EQ(NBCenter(id, 0), c.rotate);
        EXPECT_EQ(acqui().Images, before);
    }
    acqui().Valid = 0;
    EXPECT_EQ(NBMove(0, 0), -1);
    EXPECT_EQ(NBRotateLeft(0), -1);
    EXPECT_EQ(NBCenter(987, 0), -1);
}

TEST_F(Transforms, TheTurnOfTheSmallPosturologyPlateIsAHalfTurn)
{
    engine::gAcqui = norv::test::MakeRecording(engine::kAcqPosturo, 4, 4, 1, 13);
    acqui().Valid = 1;
    Set(acqui(), 0, 0, 1, 50);
    for (auto turn : {NBRotateLeft, NBRotateRight}) {
        ASSERT_EQ(turn(0), 1);
        // A half turn of 4 x 4 cells sends (r, c) to (3 - r, 3 - c), here (0, 1) to (3, 2); a
        // quarter turn would give (1, 3) or (2, 0). The second turn restores the image for the
        // other export.
        EXPECT_EQ(At(acqui(), 0, 3, 2), 50);
        ASSERT_EQ(turn(0), 1);
        EXPECT_EQ(At(acqui(), 0, 0, 1), 50);
    }
}

TEST_F(Transforms, OneFootIsKeptWithItsShareOfTheWeight)
{
    auto a = Recording(engine::kAcqStatic, norv::test::kPlate8, 8, 1);
    a->Images.fill('\0');
    Set(*a, 0, 3, 0, 150); // left half: 60 % of the load
    Set(*a, 0, 4, 6, 100);
    const std::int32_t id = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(id, nullptr), 1);
    ASSERT_EQ(NBMove(0, 1), 1);
    ASSERT_EQ(NBRecupOneFoot(1), 1);
    EXPECT_EQ(acqui().Foot, 1);
    // 150 of 250 is 60 %, so 71.5 becomes 42.9.
    EXPECT_NEAR(acqui().Poids, 71.5 * 0.6, 1e-3);
    int kept = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (At(acqui(), 0, r, c) != 0) {
                EXPECT_EQ(At(acqui(), 0, r, c), 150);
                ++kept;
            }
    EXPECT_EQ(kept, 1) << "the move undone, the right half cleared";

    // Reloading undoes; without a row both report failure.
    ASSERT_EQ(NBManageGlobalFoot(0), 1);
    EXPECT_EQ(acqui().Images, a->Images);
    ASSERT_EQ(NBDelete(id), 1);
    EXPECT_EQ(NBRecupOneFoot(2), -1);
    EXPECT_EQ(NBManageGlobalFoot(0), -1);
}

TEST_F(Transforms, SeparatingTheFeetOfAStaticImageClearsBothHalves)
{
    ASSERT_EQ(NBLoadData(StoreBar(2), nullptr), 1);
    ASSERT_EQ(NBManageGlobalFoot(1), 1);
    EXPECT_EQ(BarRow(acqui().Images), -1);
}

TEST_F(Transforms, AnIntermediateSequenceTakesEachFootsRange)
{
    auto a = Recording(engine::kAcqDynamic, norv::test::kPlate8, 8, 100);
    a->Images.fill('\0');
    // Image k holds k + 100, never 0: a non-zero cell marks a copied image, and rising values show
    // the order is kept.
    for (int k = 0; k < 100; ++k)
        Set(*a, k, 0, 0, std::uint8_t(k + 100));
    const std::int32_t source = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(source, nullptr), 100);

    std::int32_t count = 0, duration = 0;
    // Both feet get the span from the earlier start to the later end, 10..30 or 21 images, hence
    // 42 in all, or 420 ms at 100 Hz. Foot 2 counts from its own first image, number 50, so 15..30
    // are sources 65..80.
    const std::int32_t id = NBCreateIntermediateSeq(10, 20, 15, 30, &count, &duration);
    ASSERT_GT(id, source);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(duration, 420);
    ASSERT_EQ(NBLoadData(id, nullptr), 42);
    // Foot 1: sources 10..20 then 10 empty images; foot 2: 5 empty images then sources 65..80.
    auto source_of = [&](int k) { return At(acqui(), k, 0, 0); };
    for (int k = 0; k < 42; ++k) {
        const bool filled = k <= 10 || k >= 26;
        EXPECT_EQ(source_of(k) != 0, filled) << k;
        if (filled && k != 0 && k != 26)
            EXPECT_GT(source_of(k), source_of(k - 1)) << k;
    }

    // The 42-image copy is current by now. The ranges below are meant for the source, whose feet
    // have 50 images each, so 49 is the last valid index.
    ASSERT_EQ(NBLoadData(source, nullptr), 100);
    for (const auto& r : {std::array{0, 50, 0, 0}, std::array{-1, 2, 0, 0}, std::array{5, 4, 0, 0},
                          std::array{0, 2, 0, 50}})
        EXPECT_EQ(NBCreateIntermediateSeq(r[0], r[1], r[2], r[3], &count, &duration), -1)
            << r[0] << ".." << r[1] << ", " << r[2] << ".." << r[3];
}

TEST_F(Transforms, AnIntermediateSequenceOfAStaticRecording)
{
    auto a = Recording(engine::kAcqStatic, norv::test::kPlate8, 8, 1);
    const std::int32_t plain = a->SaveToTable(data());
    ASSERT_EQ(NBLoadData(plain, nullptr), 1);
    std::int32_t count = 0, duration = 0;
    EXPECT_EQ(NBCreateIntermediateSeq(0, 1, 0, 0, &count, &duration), -1) << "an end past the last image";
    // The copy of a compensated recording stores raw images and is marked compensated.
    LoadCompensated(StoreBar(2));
    const std::int32_t id = NBCreateIntermediateSeq(0, 0, 0, 0, &count, &duration);
    ASSERT_GT(id, 0);
    EXPECT_EQ(count, 1);
    // Compensated images stored under this mark would be compensated a second time by the load
    // below.
    EXPECT_EQ(Column(id, "I1").toInt(), 1);
    // Raw, rescaled: 49 of 100 (compensated it would be 7 of 10).
    EXPECT_NEAR(std::uint8_t(Column(id, "Data").toByteArray()[2 * 8 + 5]), 125, 1);
    ASSERT_EQ(NBLoadData(id, nullptr), 1);
    EXPECT_EQ(acqui().Compensated, 1);
}
