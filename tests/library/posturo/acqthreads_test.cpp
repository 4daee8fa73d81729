// The sampling threads against the simulated platform on a pseudo-terminal: the pacing table, runs
// of the platform alone and coupled runs without the plate, their ends (done, "Terminer",
// "Annuler", a silent platform) and the parameters they refuse.
#include "library/base/globals.h"
#include "library/face/lifecycle.h"
#include "library/forms/libforms.h"
#include "library/posturo/acqthreads.h"
#include "library/posturo/samplingplan.h"
#include "sim/posturosim.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace norv::posturo {
namespace {

TEST(SamplingPlan, CoupledPacingTable)
{
    // The target is duration x frequency / 1000, with halves rounded to the even number. The
    // interval is what each image leaves free: 20 Hz aside, 5 and 10 Hz count 45 ms an image and
    // 40 Hz counts 25 ms, with 1 ms as the least. USB reads 13 bytes for each image of the read
    // period (20 x 13 = 260); serial asks for 2048 whatever the period, and its 2.5 factor is cut
    // to a whole number, so 1 becomes 2.
    const struct {
        int duration, frequency;
        bool usb, test;
        int target, readPeriod, interval, readSize;
    } cases[] = {
        {30000, 10, true, false, 300, 20, 55, 260},   // (30000 - 300 x 45) / 300
        {30000, 10, false, false, 300, 50, 55, 2048}, // a serial platform reads 2.5 times less often
        {20000, 40, true, false, 800, 30, 1, 390},    // (20000 - 800 x 25) / 800 = 0 becomes 1
        {20000, 40, false, false, 800, 75, 1, 2048},
        {5000, 5, true, true, 25, 1, 155, 13},        // a test run reads every image
        {5000, 5, false, true, 25, 2, 155, 2048},
        {102400, 5, true, false, 512, 20, 155, 260},
        {250, 10, true, false, 2, 20, 80, 260},        // 2.5 rounds to 2
        {350, 10, true, false, 4, 20, 42, 260},        // 3.5 rounds to 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " ms at " << c.frequency << " Hz");
        const CoupledPlan p = PlanCoupled(c.duration, c.frequency, c.usb, c.test, 45, 25);
        EXPECT_EQ(p.TargetCount, c.target);
        EXPECT_EQ(p.ReadPeriod, c.readPeriod);
        EXPECT_EQ(p.Interval, c.interval);
        EXPECT_EQ(p.ReadSize, c.readSize);
    }
    // The platform alone works in steps of 200 ms. 40 Hz gives 8 samples in that time, 8 x 13 =
    // 104 bytes, and 5 Hz gives one.
    EXPECT_EQ(PlanPosturo(30000, 10, false).Interval, 200);
    EXPECT_EQ(PlanPosturo(30000, 5, true).ReadSize, 13);
    EXPECT_EQ(PlanPosturo(30000, 40, true).ReadSize, 104);
}

TEST(SamplingPlan, ReplanningKeepsTheSleepWithinItsBounds)
{
    // 300 images in 30 s; after 100 images in 10 s at 40 ms each: (20000 - 200 x 40) / 200 = 60.
    EXPECT_EQ(ReplanInterval(30000, 10000, 300, 100, 40, 55), 60);
    // Behind time: the sleep would be negative, it stays.
    EXPECT_EQ(ReplanInterval(30000, 29000, 300, 100, 40, 55), 55);
    // Far ahead: 800 ms or more is not taken either.
    EXPECT_EQ(ReplanInterval(100000, 0, 100, 99, 1, 55), 55);
    // No image is left, so there is no count to divide the remaining time by and the current sleep
    // stays.
    EXPECT_EQ(ReplanInterval(30000, 10000, 300, 300, 40, 55), 55);
    // A run may pass its duration by 3000 ms; it is overdue from the next millisecond.
    EXPECT_FALSE(RunOverdue(10000, 13000));
    EXPECT_TRUE(RunOverdue(10000, 13001));
}

// Swaps the global platform for a fresh one and puts the old one back afterwards. platform() has
// to open the simulated port before a thread made with make() is started.
class SamplingThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        lib::SetProgramFolder(dir_.path());
        saved_ = std::move(gPlatePosturo);
        gPlatePosturo = std::make_unique<TPlatePosturo>();
        lib::gProgress = std::make_unique<lib::TfmProgress>();
        // A run that ends by itself is seen by this flag leaving 0, so it has to be 0 at the
        // start.
        lib::gCancel = 0;
    }
    void TearDown() override
    {
        // The threads go first because they use the progress window, the global platform and the
        // simulator released after them.
        threads_.clear();
        lib::gProgress.reset();
        gPlatePosturo = std::move(saved_);
        sim_.reset();
        lib::gCancel = 1;
    }

    void platform(int type, sim::PlatformParams params = {})
    {
        params.typePlate = type;
        // The simulator has to be started before its port path is taken and opened.
        sim_ = std::make_unique<sim::PlatformSim>(params);
        ASSERT_TRUE(sim_->start());
        auto& p = *gPlatePosturo;
        p.TypePlate = type;
        p.PortPath = sim_->portPath();
        p.PortPresent = true;
        // The pauses do nothing here, so opening and commanding the port costs no real time.
        p.Pause = [](int) {};
        ASSERT_TRUE(p.OpenPort());
        p.Offset0 = 1200;
        p.Offset1 = 1100;
        p.Offset2 = 1300;
        p.Coef0 = 50;
        p.Coef1 = 52;
        p.Coef2 = 48;
    }

    template <typename T>
    T& make()
    {
        // The returned reference is valid until threads_ is cleared. The list holds
        // shared_ptr<void> to mix thread types; each pointer keeps the deleter of its own type, so
        // the right destructor still runs.
        auto thread = std::make_unique<T>();
        T& ref = *thread;
        threads_.push_back(std::move(thread));
        return ref;
    }

    // Waits for `done` with a deadline; false when it never came.
    static bool waitFor(const std::function<bool()>& done, int ms = 60000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Each sample is an x and a y float, 8 bytes together: 320 bytes make 40 pairs.
    static int pairs(const QByteArray& stream) { return int(stream.size() / qsizetype(2 * sizeof(float))); }

    QTemporaryDir dir_;
    std::unique_ptr<TPlatePosturo> saved_;
    std::unique_ptr<sim::PlatformSim> sim_;
    std::vector<std::shared_ptr<void>> threads_;
};

TEST_F(SamplingThreadTest, PlatformAloneRunsToItsCountOnBothKinds)
{
    // The serial platform streams 10 Hz for a 5 Hz run and every second sample is dropped.
    const struct {
        // The command carries the streamed rate in hexadecimal: 0A is 10 Hz and 14 is 20 Hz.
        int type, frequency;
        const char* command;
    } cases[] = {{kTypeUsb, 10, "AC0A\r"}, {kTypeSerial, 5, "AC0A\r"}, {kTypeUsb, 20, "AC14\r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        platform(c.type, {.scene = sim::PlatformScene::Still});
        auto& t = make<TAcqPosturo>();
        t.Frequency = c.frequency;
        t.Duration = 2000;
        lib::gProgress->Cancelled = 0;
        ASSERT_EQ(t.Start(), 1);
        EXPECT_TRUE(waitFor([&] { return sim_->received().contains(c.command); }));
        // Stop() before the target is reached would store a shorter run, so the full count is
        // awaited first.
        ASSERT_TRUE(waitFor([&] { return t.Available >= t.TargetCount; }));
        ASSERT_EQ(t.Stop(), 1);
        // Two seconds give 2 x frequency pairs: 10 for the 5 Hz serial run, although 20 samples
        // were streamed.
        EXPECT_EQ(pairs(t.SampleStream), 2 * c.frequency);
        EXPECT_EQ(t.Duration, 2000);
        // A still patient at the centre.
        const auto* xy = reinterpret_cast<const float*>(t.SampleStream.constData());
        EXPECT_NEAR(xy[0], 0.0f, 0.5f);
        EXPECT_NEAR(xy[1], 0.0f, 0.5f);
        EXPECT_NEAR(t.LastLoad, 70.0f, 0.5f);
        EXPECT_FALSE(sim_->streaming()) << "halted";
        // The thread is destroyed before the port it reads is closed; the next pass then opens a
        // new platform.
        threads_.clear();
        gPlatePosturo->ClosePort();
    }
}

TEST_F(SamplingThreadTest, RefusedParametersTouchNothing)
{
    platform(kTypeUsb);
    auto& post = make<TAcqPosturo>();
    auto& coupled = make<TAcqCouplage>();
    coupled.UsePlate = false;
    const struct {
        // 10 Hz for 40 ms is 0.4 sample, which rounds to none. The upper limits are on the
        // duration: 102401 ms at 5 Hz still rounds to 512 images, the count the pacing table gives
        // for 102400 ms.
        int frequency, duration, posturo, coupled;
    } cases[] = {
        {0, 30000, -5, -5},
        {10, 40, -5, -5},       // no sample at all
        {25, 2000, -5, -5},     // a rate the platform does not stream
        {5, 102401, 1, -5},     // past the coupled limit only
        {5, 409601, -5, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz " << c.duration << " ms");
        sim_->clearReceived();
        post.Frequency = coupled.Frequency = c.frequency;
        post.Duration = coupled.Duration = c.duration;
        EXPECT_EQ(post.Start(), c.posturo);
        // An accepted run has to end before the coupled thread is tried on the same platform. What
        // it sent is then cleared, so the "AC" check below sees the coupled start alone.
        if (c.posturo == 1)
            post.Stop();
        else
            EXPECT_FALSE(sim_->received().contains("AC")) << "nothing streamed";
        sim_->clearReceived();
        EXPECT_EQ(coupled.Start(), c.coupled);
        EXPECT_FALSE(sim_->received().contains("AC"));
    }
    gPlatePosturo->PortPresent = false;
    post.Frequency = 10;
    post.Duration = 1000;
    EXPECT_EQ(post.Start(), -2);
}

TEST_F(SamplingThreadTest, TerminerStoresTheRunAtItsTrueLengthAnnulerStoresNothing)
{
    platform(kTypeUsb);
    auto& t = make<TAcqPosturo>();
    t.Frequency = 10;
    t.Duration = 30000;
    ASSERT_EQ(t.Start(), 1);
    ASSERT_TRUE(waitFor([&] { return t.Available >= 8; }));
    lib::gProgress->btnStopClick();
    ASSERT_EQ(t.Stop(), 1);
    const int kept = t.Available;
    EXPECT_GE(kept, 8);
    EXPECT_LT(kept, 300);
    EXPECT_EQ(pairs(t.SampleStream), kept);
    // At 10 Hz a sample lasts 100 ms, so 8 samples kept would give a duration of 800 ms in place
    // of 30000.
    EXPECT_EQ(t.Duration, kept * 100);

    // The previous Stop() shortened the duration and the button left its mark in Cancelled, so
    // both are reset before the second run.
    t.Duration = 30000;
    lib::gProgress->Cancelled = 0;
    ASSERT_EQ(t.Start(), 1);
    ASSERT_TRUE(waitFor([&] { return t.Available >= 3; }));
    lib::gProgress->btnCancelClick();
    EXPECT_EQ(t.Stop(), -7);
    EXPECT_TRUE(gPlatePosturo->Samples.empty()) << "the samples are dropped";
}

TEST_F(SamplingThreadTest, ASilentPlatformEndsTheRunOnceItIsOverdue)
{
    // The clock jumps 7 s at every reading, so a 5 s run is overdue at its first re-planning.
    platform(kTypeUsb);
    sim_->setFaults({.silent = true});
    // The counter is shared by the copies of this lambda, so time keeps rising from the first run
    // to the second. A 5000 ms run is overdue past 8000 ms, which two steps of 7000 exceed.
    auto clock = [n = std::make_shared<std::atomic<long long>>(0)] { return std::int64_t((*n)++ * 7000); };
    auto& coupled = make<TAcqCouplage>();
    coupled.UsePlate = false;
    coupled.Frequency = 10;
    coupled.Duration = 5000;
    coupled.Clock = clock;
    ASSERT_EQ(coupled.Start(), 1);
    ASSERT_TRUE(waitFor([&] { return lib::gCancel != 0; }, 15000));
    EXPECT_EQ(coupled.ErrorCode, -8);
    EXPECT_EQ(coupled.Stop(), -8);
    EXPECT_EQ(coupled.ImageCount, 21) << "images go on while samples are late; the re-planning after the read ends it";

    // The first run left the flag set; without this reset the wait below would end at once.
    lib::gCancel = 0;
    lib::gProgress->Cancelled = 0;
    auto& post = make<TAcqPosturo>();
    post.Frequency = 10;
    post.Duration = 5000;
    post.Clock = clock;
    ASSERT_EQ(post.Start(), 1);
    ASSERT_TRUE(waitFor([&] { return lib::gCancel != 0; }, 15000));
    EXPECT_EQ(post.Stop(), -8);
    EXPECT_TRUE(post.SampleStream.isEmpty());
}

TEST_F(SamplingThreadTest, CoupledWithoutThePlateTakesEmptyImagesAndItsSamples)
{
    platform(kTypeUsb);
    auto& t = make<TAcqCouplage>();
    t.UsePlate = false;
    t.Frequency = 20;
    t.Duration = 2000;
    ASSERT_EQ(t.Start(), 1);
    // 20 Hz for 2 s makes 40 images. The wait asks for one sample more, 41, to show that the
    // stored stream and the raw cells are cut to the 40 images.
    ASSERT_TRUE(waitFor([&] { return t.ImageCount >= 40 && gPlatePosturo->SampleCount >= 41; }));
    ASSERT_EQ(t.Stop(), 1);
    EXPECT_EQ(t.ImageCount, 40);
    EXPECT_EQ(pairs(t.SampleStream), 40);
    EXPECT_EQ(gPlatePosturo->RawChannel0.size(), 40u) << "the drift log's raw cells";

    // In a test run the samples are decoded as they come, for the live view.
    t.TestMode = true;
    // The same thread object is started a second time. LiveSamples() is read while the run is
    // still going, before Stop().
    ASSERT_EQ(t.Start(), 1);
    ASSERT_TRUE(waitFor([&] { return pairs(t.LiveSamples()) >= 5; }));
    EXPECT_EQ(t.Stop(), 1);
}

} // namespace
} // namespace norv::posturo
