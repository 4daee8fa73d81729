// The recorders on the plates that the library reads image by image: a dynamic foot paced at one
// image period (counted on the multiplexer's picture requests), and a posturology sequence on a
// driver board.
#include "engine/run/acqruntestsupport.h"

#include "library/link/driverboardrequests.h"

#include "library/engine/run/recorders.h"
#include "library/base/globals.h"
#include "library/base/hpcounter.h"

using namespace norv;
using norv::test::RunFixture;

namespace {

using Recorders = RunFixture;

} // namespace

TEST_F(Recorders, AFootIsReadOncePerImagePeriodWhateverItsDuration)
{
    installFakeMux();
    writeSettings("[PLATE]\nInterface=USB\nNAME=SNX4848S\n");
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    link::TPlate& plate = *link::gPlate;
    ASSERT_EQ(plate.StartAcquisition(50, 0, false, 0), 1);

    // 400 ms at 20 Hz: 8 images, one every 50 ms (not one every 400 / 20 = 20 ms).
    constexpr int kFrequency = 20;
    constexpr int kDurationMs = 400;
    constexpr int kImages = kFrequency * kDurationMs / 1000;
    engine::TAcqui a;
    a.Plate.Assign(plate);
    a.DimImage = plate.CellCount;
    a.TypeAcq = engine::kAcqDynamic;
    a.NbImages = 2 * kImages;
    a.Frequence = kFrequency;
    a.Foot = 1;
    a.SizeImageStream();
    lib::gCancel = 0;
    const int before = fakeMux<std::int32_t (*)()>("fakemuxPictureAsks");
    lib::gHPCounter->Start();
    EXPECT_EQ(engine::AcqMonoDyn(a, plate, kDurationMs, a.Image(0), false, false), engine::kFootDone);
    lib::gCancel = 1;
    // The pauses were counted on the library's millisecond counter, which the last one restarted.
    EXPECT_LT(lib::gHPCounter->ElapsedMs(), kDurationMs / 2);
    const int reads = fakeMux<std::int32_t (*)()>("fakemuxPictureAsks") - before;
    // The start detection's read, then at most one read per image period.
    EXPECT_GE(reads, 2);
    EXPECT_LE(reads, 1 + kImages);
    EXPECT_GE(a.MsPerImage1, kDurationMs / kImages);
    // Every image of the foot holds the plate's print.
    for (int k = 0; k < kImages; ++k) {
        const auto centre = test::CentreOf(a.Image(k), 48, 48);
        EXPECT_TRUE(centre.loaded) << k;
    }
    plate.StopAcquisition();
}

TEST_F(Recorders, APosturologySequenceOnADriverBoardIsStored)
{
    driverBoard();
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    NBSetParamAcq(2, 1, 10);
    after(300, [] { NBValidate(); });
    std::uint16_t delay = 5;
    const int id = NBCreate(2, 70, &delay, 1, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(delay, 0);
    EXPECT_EQ(NBType(id), 2);
    EXPECT_EQ(NBNbImg(id), 10);
    EXPECT_EQ(NBGetFreq(id), 10);
    const auto images = stored(id);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(test::CentreOf(images.data() + std::size_t(i) * 2304, 48, 48).loaded) << i;
}

TEST_F(Recorders, APosturologySequenceOnADriverBoardThatRefusesEveryScanStoresNothingAndSaysSo)
{
    // Blocking reads: the refused scan comes back as a read of nothing. Such a sequence was once
    // stored as empty images.
    auto vhm = driverBoard("[cpu]\noverlap=0\n");
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    NBSetParamAcq(2, 1, 10);
    const int before = rows("Data");
    boxes_.clear();
    // The board falls silent once the preview is validated.
    after(300, [vhm] {
        vhm->failWhen([](const sim::SimRequest& r) { return r.request.code == std::uint32_t(link::RequestCode::InitAcquisition); });
        NBValidate();
    });
    after(8000, [] { NBCancel(); }); // a run that never ends would be cancelled here
    const int made = NBCreate(2, 70, nullptr, 1, 0);
    EXPECT_LE(made, 0);
    EXPECT_EQ(rows("Data"), before);
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_TRUE(boxes_.last().contains("ne répond plus")) << qPrintable(boxes_.last());
}
