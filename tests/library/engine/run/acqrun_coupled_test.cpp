// Coupled and platform-alone recordings end to end through the exports, with a driver board on its
// simulator and the platform simulator behind the serial port: what is stored, and that a test run,
// a cancel (the window's or the host's) and a silent platform store nothing.
#include "engine/run/acqruntestsupport.h"

#include "library/base/datamodule.h"
#include "library/base/settings.h"
#include "library/engine/drift/drift.h"
#include "library/forms/libforms.h"
#include "library/posturo/acqthreads.h"
#include "platform/os/paths.h"
#include "sim/posturosim.h"
#include "sim/simulatedplatform.h"

#include <QFile>
#include <cmath>
#include <cstring>

using namespace norv;

namespace {

constexpr const char* kPlatform = "[PlatePosturo]\nSimulator=1\nTypePlate=2\n";

class CoupledRun : public test::RunFixture {
protected:
    void TearDown() override
    {
        RunFixture::TearDown();
        sim::releaseSimulatedPlatform();
        if (posturo::gPlatePosturo)
            posturo::gPlatePosturo->ClosePort();
    }

    // A driver board and the platform, the library in coupled or posturology mode.
    void startWith(bool posturology)
    {
        driverBoard(kPlatform);
        ASSERT_EQ(start(posturology ? 7 : 3), 1) << qPrintable(link::gPlate->DetectMessage);
        if (!posturology)
            ASSERT_EQ(NBInitPlate(0), 1);
    }

    int couplage(const char* situation, std::uint8_t plateOff = 0)
    {
        after(300, [] { NBValidate(); });
        return NBCreateCouplage(2000, 20, "P1", situation, 1, 42, 175, 70.0f, plateOff);
    }

    int winPost(const char* situation)
    {
        after(300, [] { NBValidate(); });
        return NBCreateWinPost(2000, 10, "P1", situation, 1, 42, 175);
    }

    QStringList driftLog() const
    {
        QFile f(os::join(folder(), engine::kDriftLogName));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    }
};

TEST_F(CoupledRun, StoresItsImagesAndSamplesTogetherWithTheLoadCellFigures)
{
    startWith(false);
    const int id = couplage("01");
    ASSERT_GT(id, 0) << boxes_.join('|').toStdString();
    EXPECT_EQ(NBType(id), 4);
    EXPECT_EQ(NBNbImg(id), 10) << "40 images kept at five a second";
    EXPECT_EQ(rows("Posturo"), 1);
    const engine::TAcqui& a = *engine::gAcqui;
    EXPECT_EQ(a.SituationDigit, 1);
    EXPECT_EQ(a.Taille, 175);
    ASSERT_GE(a.PostSamples.size(), 40 * 32);
    // Every image's sample: the plate's centres, then the platform's pair from the swaying scene.
    float sample[8];
    std::memcpy(sample, a.PostSamples.constData() + 39 * 32, sizeof sample);
    EXPECT_GT(sample[0], 0.0f);
    EXPECT_TRUE(std::isfinite(sample[6]) && std::fabs(sample[6]) < 20.0f && std::fabs(sample[7]) < 30.0f);
    EXPECT_NE(sample[6], 0.0f);

    // The drift log's line carries the platform's offsets and its cells' figures.
    const QStringList log = driftLog();
    ASSERT_GE(log.size(), 9);
    const QStringList fields = log.last().split(';');
    ASSERT_GT(fields.size(), 6);
    EXPECT_EQ(fields[3], "1200") << "videG";
    EXPECT_GT(fields[4].toInt(), 1200) << "minG";

    // Reloaded: the images through the export, the series through its row.
    EXPECT_EQ(stored(id).size(), std::size_t(10) * 2304);
    const QByteArray recorded = a.PostSamples;
    engine::gAcqui->PostSamples.clear();
    EXPECT_GE(engine::gAcqui->LoadPosturo(a.VP, lib::gMain->TPosturo, 0x80), 0);
    EXPECT_EQ(engine::gAcqui->PostSamples, recorded);
}

TEST_F(CoupledRun, ATestRunACancelAndAWrongCallStoreNothing)
{
    startWith(false);
    EXPECT_EQ(couplage("TEST"), -1);
    after(900, [] { lib::gProgress->btnCancelClick(); });
    EXPECT_EQ(couplage("01"), -5);
    // The host's cancel ends the run as the window's does.
    after(900, [] { NBCancel(); });
    EXPECT_EQ(couplage("01"), -5);
    EXPECT_EQ(NBCreateCouplage(2000, 20, "P1", "X", 1, 42, 175, 70.0f, 0), -1) << "no digit second";
    EXPECT_EQ(NBCreateWinPost(2000, 10, "P1", "01", 1, 42, 175), -1) << "coupled mode";
    EXPECT_EQ(NBScanCouplageSpeed(0), -1);
    EXPECT_EQ(rows("Posturo"), 0);
    EXPECT_EQ(rows("Data"), 0);
}

TEST_F(CoupledRun, WithoutThePlateTheImagesAreEmpty)
{
    startWith(false);
    const int id = couplage("02", 1);
    ASSERT_GT(id, 0);
    for (const std::uint8_t v : stored(id))
        ASSERT_EQ(v, 0);
}

TEST_F(CoupledRun, ASilentPlatformEndsWithAClearMessageAndNothingStored)
{
    startWith(false);
    // The thread's clock runs fast, so the run is overdue at its first re-planning.
    auto& thread = dynamic_cast<posturo::TAcqCouplage&>(*lib::gAcqCouplage);
    thread.Clock = [n = std::make_shared<std::atomic<long long>>(0)] { return std::int64_t((*n)++ * 3000); };
    after(400, [] { sim::simulatedPlatform()->setFaults({.silent = true}); });
    EXPECT_EQ(couplage("01"), -5);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith("Erreur timer")) << boxes_[0].toStdString();
    EXPECT_TRUE(boxes_[0].contains("plate-forme"));
    EXPECT_EQ(rows("Posturo"), 0);
}

TEST_F(CoupledRun, PlatformAloneIsStoredAfterTheOperatorValidates)
{
    startWith(true);
    int during = 0;
    after(900, [&] { during = NBCreateWinPost(2000, 10, "P1", "01", 1, 42, 175); });
    const int id = winPost("01");
    ASSERT_GT(id, 0) << boxes_.join('|').toStdString();
    EXPECT_EQ(during, -3) << "a run is going on";
    EXPECT_EQ(rows("Posturo"), 1);
    const QByteArray recorded = engine::gAcqui->PostSamples;
    EXPECT_EQ(recorded.size(), 20 * 8);
    // Reloaded as it was recorded (0x80: the current series).
    engine::gAcqui->PostSamples.clear();
    EXPECT_GE(engine::gAcqui->LoadPosturo(id, lib::gMain->TPosturo, 0x80), 0);
    EXPECT_EQ(engine::gAcqui->PostSamples, recorded);

    EXPECT_EQ(winPost("TEST"), -5);
    after(300, [] { NBCancel(); });
    EXPECT_EQ(NBCreateWinPost(2000, 10, "P1", "01", 1, 42, 175), -3) << "the operator cancelled";
    EXPECT_EQ(NBCreateCouplage(2000, 20, "P1", "01", 1, 42, 175, 70.0f, 0), -1) << "posturology mode";
    EXPECT_EQ(rows("Posturo"), 1);
}

TEST_F(CoupledRun, PlatformAloneDrawsItsTraceLiveAndGivesTheSwayOfTheLastSample)
{
    startWith(true);
    lib::gSettings.visuRealTime = true;
    box.image().fill(Qt::black);
    // The angles are read as a host would while the run goes on.
    float during = 0;
    for (int ms = 400; ms <= 4000; ms += 100)
        after(ms, [&] {
            std::int32_t load = 0, lat = 0, ap = 0;
            NBGetInfoAcqui(&load, &lat, &ap);
            float latDegrees = 0, apDegrees = 0;
            std::memcpy(&latDegrees, &lat, sizeof lat);
            std::memcpy(&apDegrees, &ap, sizeof ap);
            during = std::max(during, std::abs(latDegrees) + std::abs(apDegrees));
        });
    const int id = winPost("01");
    lib::gSettings.visuRealTime = false;
    timers.clear();
    ASSERT_GT(id, 0) << boxes_.join('|').toStdString();
    EXPECT_GT(during, 0.0f) << "sway angles are given while the run goes on";
    const QImage& picture = box.image();
    const QRgb background = picture.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn += picture.pixel(x, y) != background;
    EXPECT_GT(drawn, 50) << "the trace and its axes were drawn during the run";
}

} // namespace

namespace {

TEST_F(CoupledRun, ARadioBoardRecordsItsLoadCellsWithItsImages)
{
    // 10 Hz asked: the board records at 20 Hz, every second image's sample is kept.
    radioBoard(false, sim::SceneKind::StaticStance);
    ASSERT_EQ(start(), 1) << qPrintable(link::gPlate->DetectMessage);
    // The program tares the load cells as the coupled kind is chosen, before the subject steps on.
    EXPECT_EQ(NBTestPFVide(), 0);
    after(300, [] { NBValidate(); });
    const int id = NBCreateCouplage(2000, 10, "P1", "03", 1, 42, 175, 70.0f, 0);
    ASSERT_GT(id, 0) << boxes_.join('|').toStdString();
    EXPECT_EQ(NBType(id), 4);
    EXPECT_EQ(rows("Posturo"), 1);
    const engine::TAcqui& a = *engine::gAcqui;
    EXPECT_EQ(a.Frequence, 10);
    // Five images a second, like a coupled capture of any plate: the program reads its length in
    // samples from them (images x frequency / 5).
    EXPECT_EQ(NBNbImg(id), 10);
    EXPECT_EQ(NBGetTime(id, NBNbImg(id)) * NBGetFreq(id) / 5, 2000);
    ASSERT_EQ(a.PostSamples.size(), 20 * 32);
    float sample[8];
    std::memcpy(sample, a.PostSamples.constData() + 19 * 32, sizeof sample);
    EXPECT_GT(sample[0], 0.0f) << "the plate's centre of pressure";
    EXPECT_TRUE(std::isfinite(sample[6]) && std::isfinite(sample[7]));
    // The load cells were tared on the empty plate: the standing subject's centre of pressure
    // sways by millimetres around the plate's middle instead of swinging from edge to edge.
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    for (int i = 0; i < 20; ++i) {
        std::memcpy(sample, a.PostSamples.constData() + i * 32, sizeof sample);
        for (int k = 0; k < 2; ++k)
            low[k] = std::min(low[k], sample[6 + k]), high[k] = std::max(high[k], sample[6 + k]);
    }
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(low[k], -60.0f);
        EXPECT_LT(high[k], 60.0f);
        EXPECT_GT(high[k] - low[k], 0.05f) << "a subject who moves";
        EXPECT_LT(high[k] - low[k], 30.0f) << "by millimetres";
    }

    // The protocol's second run, eyes closed: the subject sways wider from side to side.
    after(300, [] { NBValidate(); });
    ASSERT_GT(NBCreateCouplage(2000, 10, "P1", "04", 1, 42, 175, 70.0f, 0), 0) << boxes_.join('|').toStdString();
    float closedLow = 1e9f, closedHigh = -1e9f;
    for (int i = 0; i < 20; ++i) {
        std::memcpy(sample, engine::gAcqui->PostSamples.constData() + i * 32, sizeof sample);
        closedLow = std::min(closedLow, sample[6]), closedHigh = std::max(closedHigh, sample[6]);
    }
    EXPECT_GT(closedHigh - closedLow, 1.3f * (high[0] - low[0]));
}

TEST_F(CoupledRun, ThePlatesLiveCentreOfPressure)
{
    startWith(false);
    ASSERT_EQ(NBStartAcqContinue(), 1);
    float x = -1, y = -1, left = -1, right = -1;
    ASSERT_EQ(NBReadPodoCG(&x, &y, &left, &right), 1);
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 48.0f);
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, 48.0f);
    EXPECT_NEAR(left + right, 100.0f, 0.01f);
    EXPECT_GT(left, 0.0f);
    EXPECT_EQ(NBStopAcqContinue(), 1);
}

} // namespace

namespace {

// The simulated subject sways as a standing person does, and more with the eyes closed: the
// second run of a protocol.
TEST_F(CoupledRun, TheSimulatedSubjectSwaysMoreWithTheEyesClosed)
{
    startWith(true);
    const int open = winPost("01");
    ASSERT_GT(open, 0) << boxes_.join('|').toStdString();
    EXPECT_FALSE(sim::simulatedPlatform()->eyesClosed());
    const int closed = winPost("02");
    ASSERT_GT(closed, 0) << boxes_.join('|').toStdString();
    EXPECT_TRUE(sim::simulatedPlatform()->eyesClosed());
    const std::int32_t ids[8] = {open, closed, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(NBLoadMultiPost(ids), 1);
    float a[47] = {}, b[46] = {}, c[47] = {}, d[46] = {};
    ASSERT_EQ(NBCalculPost(open, 0, a, b), 1);
    ASSERT_EQ(NBCalculPost(closed, 0, c, d), 1);
    EXPECT_GT(a[0], 0.5f) << "a path of millimetres";
    EXPECT_GT(c[0], a[0]);
    EXPECT_GT(a[1], 0.0f) << "a confidence ellipse";
    EXPECT_GT(c[1], 1.5f * a[1]);
}

} // namespace
