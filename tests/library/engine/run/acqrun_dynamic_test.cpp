// Dynamic runs end to end through the exports: each foot recorded in the radio board's memory and
// downloaded, over USB and over Wi-Fi; each foot read image by image from a driver board; the
// operator's prompts and a refused foot; the host's cancel; a download that stalls; a refused
// parameter dialog.
#include "engine/run/acqruntestsupport.h"

#include "library/base/config.h"
#include "library/forms/libforms.h"
#include "library/base/settings.h"
#include "library/link/bxen15.h"
#include "library/link/driverboardrequests.h"
#include "library/engine/results/cushion.h"

#include <algorithm>

using namespace norv;
using norv::test::RunFixture;

namespace {

using DynamicRun = RunFixture;

std::uint32_t Registered(const char* name) { return winmsg::registerWindowMessage(name); }

} // namespace

TEST_F(DynamicRun, EachFootIsRecordedInTheBoardAndDownloadedOverUsbAndOverWifi)
{
    constexpr int kFrequency = 50;
    constexpr int kPerFoot = 50;
    for (bool wifi : {false, true}) {
        SCOPED_TRACE(wifi ? "Wi-Fi" : "USB");
        seen.clear();
        radioBoard(wifi, sim::SceneKind::RollingStep, "[Main]\nBROADCAST=1\n");
        ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
        NBSetParamAcq(1, 1, kFrequency);
        std::uint16_t delay = 77;
        const int id = NBCreate(1, 70, &delay, 1, 0);
        ASSERT_GT(id, 0);
        EXPECT_EQ(delay, 0) << "no video: VP 0";
        EXPECT_EQ(NBType(id), 1);
        EXPECT_EQ(NBGetFreq(id), kFrequency);
        // Per foot, the step the board recorded, cut after the foot left the plate.
        const int perFoot = NBNbImg(id);
        EXPECT_GT(perFoot, kPerFoot / 2);
        EXPECT_LE(perFoot, kPerFoot);
        std::vector<std::uint8_t> sent(2304);
        const auto images = stored(id);
        ASSERT_EQ(images.size(), std::size_t(2 * perFoot) * 2304);
        for (int foot = 0; foot < 2; ++foot) {
            // The left foot's recording, then the right's.
            sim::SceneParams params = board->config().scene;
            params.firstFoot = foot == 0 ? sim::Foot::Left : sim::Foot::Right;
            const sim::SceneGenerator scene(params);
            for (int k = 0; k < perFoot; ++k) {
                scene.renderFrame(k, kFrequency, sent.data());
                const auto got = test::CentreOf(images.data() + std::size_t(foot * perFoot + k) * 2304, 48, 48);
                const auto want = test::CentreOf(sent.data(), 48, 48);
                ASSERT_EQ(got.loaded, want.loaded) << "foot " << foot + 1 << " image " << k;
                EXPECT_NEAR(got.column, want.column, 0.5) << "foot " << foot + 1 << " image " << k;
                EXPECT_NEAR(got.row, want.row, 0.5) << "foot " << foot + 1 << " image " << k;
            }
        }

        // Per foot: recording starts, the impact, recording ends; around both, the video marks.
        EXPECT_EQ(count(Registered("zr_start_acquisition")), 2);
        EXPECT_EQ(count(Registered("zr_impact")), 2);
        EXPECT_EQ(count(Registered("zr_stop_acquisition")), 2);
        EXPECT_EQ(count(Registered("zr_start_exevid")), 1);
        EXPECT_EQ(count(Registered("zr_stop_exevid")), 1);
        EXPECT_EQ(count(lib::kMsgStartRecording), 0) << "no video box ticked: nothing posted";

        NBExit();
        link::gPlate->Close();
        link::gBXEN15.reset();
        ftdi::installBackend(nullptr);
        server.reset();
    }
    EXPECT_TRUE(boxes_.isEmpty()) << qPrintable(boxes_.join('|'));
}

TEST_F(DynamicRun, TheOperatorIsAskedForEachFootAndARefusedFootIsRecordedAgain)
{
    // The video box of the dialog ticked: the run is synchronised with the host's video.
    radioBoard(false, sim::SceneKind::RollingStep, "[DYNAMIC]\nVideo=1\n");
    ASSERT_EQ(start(), 1);
    NBSetParamAcq(1, 1, 50);
    QStringList asked;
    int confirmations = 0;
    ui::ScopedAnswerer answers([&](const ui::Box& b) {
        asked << b.text;
        if (b.text == "L'acquisition est-elle correcte ?")
            return ++confirmations == 1 ? ui::Cancel : ui::Ok;
        return ui::Ok;
    });
    std::uint16_t delay = 0;
    const int id = NBCreate(1, 70, &delay, 0, 1);
    ASSERT_GT(id, 0);
    EXPECT_EQ(delay, 1) << "VP of a video-synchronised run";
    // The messages are posted: the last ones arrive once the host's loop runs again.
    EXPECT_TRUE(test::waitFor([this] { return count(lib::kMsgStopVideo) == 1; }, 30000));
    EXPECT_EQ(count(lib::kMsgStartVideo), 1);
    EXPECT_EQ(count(lib::kMsgStartRecording), 3);
    EXPECT_EQ(count(lib::kMsgImpact), 3);
    EXPECT_EQ(count(lib::kMsgStopRecording), 3);
    EXPECT_EQ(count(lib::kMsgStopVideo), 1);
    EXPECT_EQ(asked, (QStringList{"Attente pied gauche", "L'acquisition est-elle correcte ?", "Attente pied gauche",
                                  "L'acquisition est-elle correcte ?", "Attente pied droit",
                                  "L'acquisition est-elle correcte ?"}));
}

TEST_F(DynamicRun, EachFootIsReadImageByImageFromADriverBoard)
{
    constexpr int kFrequency = 20;
    driverBoard();
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    NBSetParamAcq(1, 1, kFrequency);
    const int id = NBCreate(1, 70, nullptr, 1, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(NBType(id), 1);
    EXPECT_EQ(NBGetFreq(id), kFrequency);
    const int perFoot = NBNbImg(id);
    EXPECT_GT(perFoot, 0);
    EXPECT_LE(perFoot, kFrequency);
    // The subject walks a step across the plate: the left foot's load runs along the rows from the
    // heel's side of the plate to the toes'.
    const auto images = stored(id);
    test::CentreOfPressure heel, toes;
    for (int k = 0; k < perFoot; ++k)
        if (const auto c = test::CentreOf(images.data() + std::size_t(k) * 48 * 48, 48, 48); c.loaded)
            (heel.loaded ? toes : heel) = c;
    ASSERT_TRUE(heel.loaded && toes.loaded);
    EXPECT_GT(toes.column - heel.column, 8.0);
    EXPECT_NEAR(toes.row, heel.row, 4.0);
    std::int32_t perImage1 = 0, perImage2 = 0;
    ASSERT_EQ(NBGetDureeImgDyn(&perImage1, &perImage2), 1);
    EXPECT_GT(perImage1, 0);
    EXPECT_GT(perImage2, 0);
}

TEST_F(DynamicRun, ADriverBoardThatRefusesEveryScanStoresNothingAndSaysSo)
{
    // Blocking reads: the refused scan comes back as a read of nothing.
    auto vhm = driverBoard("[cpu]\noverlap=0\n");
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    NBSetParamAcq(1, 1, 20);
    const int before = rows("Data");
    vhm->failWhen([](const sim::SimRequest& r) { return r.request.code == std::uint32_t(link::RequestCode::InitAcquisition); });
    boxes_.clear();
    after(8000, [] { NBCancel(); }); // a run that never ends would be cancelled here
    EXPECT_LT(NBCreate(1, 70, nullptr, 1, 0), 0);
    EXPECT_EQ(rows("Data"), before);
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_TRUE(boxes_.last().contains("ne répond plus")) << qPrintable(boxes_.last());
}

TEST_F(DynamicRun, ACancelledOrStalledRunStoresNothingAndTheNextOneStarts)
{
    radioBoard(false, sim::SceneKind::RollingStep, "[Main]\nBROADCAST=1\n");
    ASSERT_EQ(start(), 1);
    NBSetParamAcq(1, 1, 50);
    const int before = rows("Data");

    // The host cancels while the first foot is being recorded.
    after(300, [] { NBCancel(); });
    EXPECT_EQ(NBCreate(1, 70, nullptr, 1, 0), -5);
    EXPECT_EQ(rows("Data"), before);

    // The board falls silent once the first foot is recorded: the second foot cannot start.
    bool silenced = false;
    onMessage = [&](std::uint32_t msg) {
        if (msg == Registered("zr_start_acquisition") && lib::gCancel == 0 && engine::gAcqui->Foot == 2 && !silenced) {
            silenced = true;
            board->silenceFor(1000);
        }
    };
    EXPECT_EQ(NBCreate(1, 70, nullptr, 1, 0), -5);
    EXPECT_TRUE(silenced);
    EXPECT_EQ(rows("Data"), before);
    onMessage = nullptr;
    test::waitFor([] { return false; }, 1100);

    // A download that stops halfway is reported to the operator and not stored.
    boxes_.clear();
    board->injectFault(sim::RadioFault::CutDownload);
    EXPECT_EQ(NBCreate(1, 70, nullptr, 1, 0), -5);
    EXPECT_EQ(rows("Data"), before);
    EXPECT_TRUE(log().contains("déchargement incomplet"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].contains("images sur 50")) << qPrintable(boxes_[0]);

    EXPECT_GT(NBCreate(1, 70, nullptr, 1, 0), 0);
    EXPECT_EQ(rows("Data"), before + 1);
}

TEST_F(DynamicRun, ARefusedDialogRecordsNothingAndLeavesTheSwitchesAsTheyWere)
{
    radioBoard(false, sim::SceneKind::RollingStep);
    ASSERT_EQ(start(), 1);
    NBConfig(lib::kSwitchHeelLines, 1);
    NBConfig(lib::kSwitchCoPTracePlate, 1);
    NBSetPositioneur(1);
    // 10 s at 100 Hz is over the dialog's limit of 200 images: its OK is refused.
    NBSetParamAcq(1, 10, 100);
    EXPECT_EQ(NBCreate(1, 70, nullptr, 0, 0), -1);
    EXPECT_EQ(boxes_, QStringList{"Le nombre d'images est limité à 200"});
    EXPECT_EQ(lib::gHeelLines, 1);
    EXPECT_EQ(lib::gCoPTracePlate, 1);
    EXPECT_EQ(lib::gSettings.positioneur, 1);
    EXPECT_EQ(rows("Data"), 0);
    EXPECT_EQ(lib::gCancel, 1) << "the next run may start";
}

// What a practitioner reads on the simulated subject: two feet that mirror each other, an arch
// that leaves a lateral band, and a gait line that bends out and back as a real step's does.
TEST_F(DynamicRun, TheSimulatedFeetMirrorEachOtherWithAnArchAndACurvedGaitLine)
{
    sim::SceneParams stance;
    stance.kind = sim::SceneKind::StaticStance;
    std::vector<std::uint8_t> image(2304);
    sim::SceneGenerator(stance).render(0.0, image.data()); // no sway at 0: the weight shared
    long difference = 0, total = 0;
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 24; ++c) {
            const int left = image[std::size_t(r * 48 + c)], right = image[std::size_t(r * 48 + 47 - c)];
            difference += std::abs(left - right);
            total += left + right;
        }
    EXPECT_LT(double(difference) / double(total), 0.12) << "the right foot mirrors the left";
    engine::TCushion cushion(image.data(), 48, 48, 40);
    int index1 = 0, index2 = 0;
    const auto classes = cushion.CalcArch(&index1, &index2);
    EXPECT_EQ(classes, std::make_pair(2, 2)) << index1 << " " << index2;
    for (const int index : {index1, index2}) {
        EXPECT_GE(index, 8);
        EXPECT_LE(index, 21);
    }

    radioBoard(false, sim::SceneKind::RollingStep);
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    NBSetParamAcq(1, 1, 100);
    const int id = NBCreate(1, 70, nullptr, 1, 0);
    ASSERT_GT(id, 0);
    // The subject crossed the plate to the right: a quarter turn to the left stands both feet up.
    ASSERT_EQ(NBRotateLeft(1), 1);
    ASSERT_EQ(NBRotateLeft(2), 1);
    ASSERT_GT(NBSaveModif(), 0);
    const int cpei1 = NBCalcCpei(id, 1), cpei2 = NBCalcCpei(id, 2);
    for (const int cpei : {cpei1, cpei2}) { // x 100: a normal foot's CPEI lies about 14 to 21 %
        EXPECT_GE(cpei, 1400);
        EXPECT_LE(cpei, 2200);
    }
    EXPECT_NEAR(cpei1, cpei2, 400) << "both feet roll alike";
}

TEST_F(DynamicRun, ARateTheRadioBoardCannotRunIsRefusedAndARecordingCarriesTheRateItRan)
{
    radioBoard(false, sim::SceneKind::RollingStep);
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    NBSetParamAcq(1, 1, 50);
    // 400 Hz was once taken, recorded at 100 Hz and stored as 400 Hz: a time axis four times wrong.
    NBSetParamAcq(1, 1, 400);
    EXPECT_EQ(lib::gParamDyn->rules().frequency, 50);
    EXPECT_EQ(lib::gParamDyn->rules().imageCount, 50);
    EXPECT_TRUE(log().contains("400 Hz")) << qPrintable(log());

    // A rate reaching the run another way (a setting below the board's range) is stored as run.
    lib::gParamDyn->rules().frequency = 10;
    lib::gParamDyn->rules().imageCount = 10;
    const int id = NBCreate(1, 70, nullptr, 1, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(NBGetFreq(id), 100);
    EXPECT_GT(NBNbImg(id), 10);
    EXPECT_LE(NBNbImg(id), 100);
}
