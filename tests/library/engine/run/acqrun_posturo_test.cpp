// Posturology sequences on the pressure plate and coupled runs, end to end through the exports:
// a sequence recorded in the radio board's memory at the platform rate and thinned, over USB and
// over Wi-Fi; the parameters the host sets without the dialog; the sampling threads' failure texts.
#include "engine/run/acqruntestsupport.h"

#include "library/engine/run/acqrun.h"
#include "library/forms/libforms.h"
#include "library/base/settings.h"
#include "library/link/bxen15.h"
#include "library/posturo/acqthreads.h"

#include <QLineEdit>
#include <cstring>

using namespace norv;
using norv::test::RunFixture;

namespace {

using PosturoRun = RunFixture;

} // namespace

TEST_F(PosturoRun, ASequenceIsRecordedInTheBoardAtThePlatformRateAndThinnedOverUsbAndOverWifi)
{
    // 10 images a second for 1 s; the board records at the platform rate (40 Hz on this plate).
    for (bool wifi : {false, true}) {
        SCOPED_TRACE(wifi ? "Wi-Fi" : "USB");
        radioBoard(wifi, sim::SceneKind::StaticStance);
        ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
        NBSetParamAcq(2, 1, 10);
        after(300, [] { NBValidate(); });
        const int id = NBCreate(2, 70, nullptr, 1, 0);
        ASSERT_GT(id, 0);
        EXPECT_EQ(NBType(id), 2);
        EXPECT_EQ(NBNbImg(id), 10);
        EXPECT_EQ(NBGetFreq(id), 10);
        const int rate = lib::gSettings.posFreq;
        EXPECT_EQ(rate, 40);
        EXPECT_EQ(board->frequency(), rate);

        // Image i is the board's image k x i, k the ratio of the rates.
        sim::SceneGenerator scene(board->config().scene);
        std::vector<std::uint8_t> sent(2304);
        const auto images = stored(id);
        ASSERT_EQ(images.size(), std::size_t(10) * 2304);
        for (int i = 0; i < 10; ++i) {
            scene.renderFrame(rate / 10 * i, rate, sent.data());
            const auto got = test::CentreOf(images.data() + std::size_t(i) * 2304, 48, 48);
            const auto want = test::CentreOf(sent.data(), 48, 48);
            ASSERT_TRUE(got.loaded) << i;
            EXPECT_NEAR(got.column, want.column, 0.5) << i;
            EXPECT_NEAR(got.row, want.row, 0.5) << i;
        }

        NBExit();
        link::gPlate->Close();
        link::gBXEN15.reset();
        ftdi::installBackend(nullptr);
        server.reset();
    }
}

TEST_F(PosturoRun, TheDialogsDefaultsOnTheRadioBoardFillTheirDuration)
{
    // The seeded settings with a short duration: the dialog offers 5 s at 40 Hz averaged by 50,
    // which is one image a second, and the board records 40 images for each one kept.
    radioBoard(false, sim::SceneKind::StaticStance, "\n[POSTURO]\nDuration=5\nFreq=100\nNBImgMax=512\n");
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    EXPECT_EQ(lib::gParamPos->EditNbImage->text(), "5");
    after(300, [] { NBValidate(); });
    const int id = NBCreate(2, 70, nullptr, 0, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(NBNbImg(id), 5);
    EXPECT_EQ(NBGetFreq(id), 1);
    EXPECT_EQ(NBGetTime(id, NBNbImg(id)), 5000);
    EXPECT_EQ(board->frequency(), 40);
}

TEST_F(PosturoRun, TheHostSetsTheParametersWithoutTheDialogs)
{
    radioBoard(false, sim::SceneKind::StaticStance);
    ASSERT_EQ(start(), 1);
    NBSetParamAcq(2, 30, 40);
    const auto& pos = lib::gParamPos->rules();
    EXPECT_EQ(pos.imageCount, 1200);
    EXPECT_EQ(pos.factor, 10);
    EXPECT_EQ(pos.frequency, 40);
    EXPECT_EQ(pos.duration, 30);
    EXPECT_EQ(lib::gParamPos->EditScan->text(), "10");
    NBSetParamAcq(5, 2, 100);
    const auto& dyn = lib::gParamDyn->rules();
    EXPECT_EQ(dyn.imageCount, 200);
    EXPECT_EQ(dyn.frequency, 100);
    EXPECT_EQ(lib::gParamDyn->EditDuree->text(), "2");

    lib::gAcqPosturo = std::make_unique<posturo::TAcqPosturo>();
    lib::gAcqPosturo->LastLoad = 71.5f;
    lib::gAcqPosturo->SwayLat = -1.25f;
    lib::gAcqPosturo->SwayAP = 2.0f;
    std::int32_t a = 0, b = 0, c = 0;
    const std::int32_t r = NBGetInfoAcqui(&a, &b, &c);
    float values[3];
    const std::int32_t bits[3] = {a, b, c};
    std::memcpy(values, bits, sizeof values);
    EXPECT_EQ(values[0], 71.5f);
    EXPECT_EQ(values[1], -1.25f);
    EXPECT_EQ(values[2], 2.0f);
    EXPECT_EQ(r, c);
    lib::gAcqPosturo.reset();
}

TEST(SamplingFailureTexts, EachStepSaysWhatFailed)
{
    using engine::SamplingStep;
    const struct {
        int code;
        const char *coupledStart, *coupledStop, *platformStart, *platformStop;
    } cases[] = {
        {-8, "Erreur inattendue: -8", "Erreur timer", "Erreur inattendue", "Erreur inattendue"},
        {-6, "Erreur traitement data", "Erreur traitement data", "Erreur inattendue", "Erreur traitement data"},
        {-5, "Erreur Paramètres incorrects", "Erreur Paramètres incorrects", "Erreur Paramètres incorrects",
         "Erreur Paramètres incorrects"},
        {-4, "Erreur init plate POSTURO 1", "Erreur init plate POSTURO 2", "Erreur init plate POSTURO 1",
         "Erreur init plate POSTURO 2"},
        {-3, "Erreur init plate PODO", "Erreur init plate PODO", "Erreur inattendue", "Erreur inattendue"},
        {-2, "Erreur inattendue: -2", "Erreur inattendue: -2", "Erreur inattendue", "Erreur inattendue"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::SamplingFailureText(SamplingStep::CoupledStart, c.code), QString(c.coupledStart));
        EXPECT_EQ(engine::SamplingFailureText(SamplingStep::CoupledStop, c.code), QString(c.coupledStop));
        EXPECT_EQ(engine::SamplingFailureText(SamplingStep::PlatformStart, c.code), QString(c.platformStart));
        EXPECT_EQ(engine::SamplingFailureText(SamplingStep::PlatformStop, c.code), QString(c.platformStop));
    }
}
