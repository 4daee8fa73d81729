// Turning a foot: the cell mapping of an angle, and NBRotateFoot on stored recordings.
#include "engine/storage/storagetestutil.h"

#include "library/engine/draw/footrotation.h"
#include "library/face/norvbox.h"

#include <numeric>
#include <vector>

namespace {

using namespace norv;
using namespace norv::engine;
using norv::test::kPlate8;

std::vector<std::uint8_t> Turn(const std::vector<std::uint8_t>& image, int w, int h, int degrees)
{
    std::vector<std::uint8_t> out(image.size());
    RotationMap(std::max(w, h), degrees).Apply(image.data(), w, h, out.data());
    return out;
}

// Distinct values 1..n*n, all above the threshold.
std::vector<std::uint8_t> Numbered(int n)
{
    std::vector<std::uint8_t> v(std::size_t(n) * n);
    std::iota(v.begin(), v.end(), std::uint8_t(1));
    return v;
}

TEST(RotationMap, QuarterTurnsMoveCellsAndBack)
{
    test::ThresholdGuard floor(1);
    for (int n : {4, 5, 8}) {
        const auto image = Numbered(n);
        const auto right = Turn(image, n, n, 90);
        const auto left = Turn(image, n, n, -90);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const std::uint8_t v = image[std::size_t(r) * n + c];
                EXPECT_EQ(right[std::size_t(c) * n + (n - 1 - r)], v) << n << ": " << r << "," << c;
                EXPECT_EQ(left[std::size_t(n - 1 - c) * n + r], v) << n << ": " << r << "," << c;
            }
        EXPECT_EQ(Turn(right, n, n, -90), image) << n;
        EXPECT_EQ(Turn(Turn(right, n, n, 90), n, n, 180), image) << n;
        EXPECT_EQ(Turn(image, n, n, 360), image) << n;
    }
}

TEST(RotationMap, SaturatedCellsSurviveAndLowCellsAreCleared)
{
    test::ThresholdGuard floor(10);
    std::vector<std::uint8_t> image{255, 9, 10, 0, 200, 0, 0, 0, 0};
    const auto turned = Turn(image, 3, 3, 90);
    // (0,0) -> (0,2), (0,1) -> (1,2), (0,2) -> (2,2), (1,1) stays.
    EXPECT_EQ(turned, (std::vector<std::uint8_t>{0, 0, 255, 0, 200, 0, 0, 0, 10}));
    // A small angle keeps the centre and nothing below the floor.
    const auto tilted = Turn(image, 3, 3, 10);
    EXPECT_EQ(tilted[4], 200);
    for (std::uint8_t v : tilted)
        EXPECT_TRUE(v == 0 || v >= 10);
}

TEST(RotationMap, PlatesThatAreNotSquareTurnInASquareOfTheLargerSide)
{
    test::ThresholdGuard floor(1);
    // 6 columns x 2 rows inside a 6 x 6 square: row 0 of the plate turns onto column 5.
    std::vector<std::uint8_t> image(12, 0);
    image[0] = 50; // (0,0)
    image[6 + 3] = 70; // (1,3)
    const auto turned = Turn(image, 6, 2, 90);
    // (0,0) -> (0,5); (1,3) -> (3,4), outside the 2 rows: lost. Nothing reads outside the plate.
    EXPECT_EQ(turned[5], 50);
    EXPECT_EQ(std::count_if(turned.begin(), turned.end(), [](std::uint8_t v) { return v != 0; }), 1);
}

class RotateFoot : public test::StorageFixture {
protected:
    std::int32_t Store(std::uint8_t kind, int images)
    {
        auto a = test::MakeRecording(kind, 8, 8, images, kPlate8);
        a->Frequence = 100;
        for (int i = 0; i < images; ++i) {
            test::Set(*a, i, 1, 2, std::uint8_t(60 + i)); // foot 1 and foot 2 alike
            test::Set(*a, i, 6, 6, 100);
        }
        a->BuildMaxImages();
        return a->SaveToTable(data());
    }
};

TEST_F(RotateFoot, InMemoryTurnsTheMaximumImagesOnly)
{
    lib::gNoiseThreshold = 1;
    const std::int32_t id = Store(kAcqDynamic, 4);
    ASSERT_GT(id, 0);
    ASSERT_GE(NBLoadData(id, nullptr), 0);
    const QByteArray before = acqui().Images;
    EXPECT_EQ(NBRotateFoot(id, 0, 0, 0), -1);
    EXPECT_EQ(acqui().Images, before);

    EXPECT_EQ(NBRotateFoot(id, 90, 0, 0), -1);
    EXPECT_EQ(test::At(acqui(), 4, 2, 8 - 1 - 1), 61); // foot 1's maximum: (1,2) -> (2,6)
    EXPECT_EQ(test::At(acqui(), 5, 1, 2), 63);         // foot 2's untouched
    EXPECT_EQ(test::At(acqui(), 0, 1, 2), 60);         // images untouched
    EXPECT_EQ(Count("Data"), 1);
}

TEST_F(RotateFoot, FailuresChangeNothing)
{
    const std::int32_t id = Store(kAcqStatic, 1);
    ASSERT_GE(NBLoadData(id, nullptr), 0);
    const QByteArray before = acqui().Images;
    EXPECT_EQ(NBRotateFoot(id, 90, 90, 0), kRotateRefused); // a static print has no two maxima
    EXPECT_EQ(acqui().Images, before);
    EXPECT_EQ(NBRotateFoot(id + 1000, 90, 90, 1), kRotateNotLoaded);
    EXPECT_EQ(Count("Data"), 1);
}

TEST_F(RotateFoot, WholeTurnIsStoredAsANewRecording)
{
    lib::gNoiseThreshold = 1;
    const std::int32_t id = Store(kAcqDynamic, 4);
    // Angles 0: no image turns, the copy is rescaled to 255.
    const std::int32_t same = NBRotateFoot(id, 0, 0, 1);
    ASSERT_GT(same, id);
    ASSERT_GE(NBLoadData(same, nullptr), 0);
    EXPECT_EQ(test::At(acqui(), 0, 6, 6), 255);

    const std::int32_t turned = NBRotateFoot(id, -90, 90, 1);
    ASSERT_GT(turned, same);
    EXPECT_EQ(Count("Data"), 3);
    ASSERT_EQ(NBLoadData(turned, nullptr), 4);
    // Foot 1 by -90: (6,6) -> (1,6); foot 2 by 90: (6,6) -> (6,1).
    EXPECT_EQ(test::At(acqui(), 0, 1, 6), 255);
    EXPECT_EQ(test::At(acqui(), 0, 6, 6), 0);
    EXPECT_EQ(test::At(acqui(), 2, 6, 1), 255);
    // The loaded row stays as it was.
    ASSERT_GE(NBLoadData(id, nullptr), 0);
    EXPECT_EQ(test::At(acqui(), 0, 6, 6), 100);
}

} // namespace
