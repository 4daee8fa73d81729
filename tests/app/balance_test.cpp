// The live balance: its rounding and running figures, the polling thread's interval and hold, and
// the window driven by the simulated plate in continuous acquisition.
#include "appenv.h"

#include "app/dialogs/acqcgpodo.h"
#include "app/dialogs/balance.h"
#include "library/face/lifecycle.h"
#include "library/link/plate.h"
#include "sim/simulatedplate.h"
#include "norvbox.h"
#include "platform/db/database.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolButton>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace norv::app;

namespace {

// Runs the event loop until `done` holds or ten seconds pass.
bool waitFor(const std::function<bool()>& done)
{
    // The window can only take new readings while events are processed, so sleeping here would
    // wait for nothing. The condition is tested before the deadline, so a result that arrives late
    // in the last round still counts.
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST(Balance, GaugesAndMeansRoundHalvesToEven)
{
    const struct {
        float share;
        int shown;
    } gauges[] = {{49.5f, 50}, {50.5f, 50}, {51.5f, 52}, {104.0f, 100}, {-2.0f, 0}, {0.4f, 0}};
    // Halves go to the even neighbour, so 49.5 and 50.5 both show 50 while 51.5 shows 52. Shares
    // outside the gauge are held to its ends: 104 shows 100 and -2 shows 0.
    for (const auto& g : gauges)
        EXPECT_EQ(GaugePercent(g.share), g.shown) << g.share;

    BalanceHistory h;
    EXPECT_FALSE(h.Add(0, 0)) << "no load adds nothing";
    EXPECT_TRUE(h.left.Empty());
    EXPECT_TRUE(h.Add(50, 50));
    EXPECT_TRUE(h.Add(51, 49));
    EXPECT_EQ(h.left.Mean(), 50) << "50.5 goes to the even neighbour";
    EXPECT_EQ(h.right.Mean(), 50) << "49.5 too";
    // The left share is limited to 100 before it is stored. The count of 3 below also shows that
    // the refused (0, 0) left no trace, since this is the fourth call.
    EXPECT_TRUE(h.Add(104, 0));
    EXPECT_EQ(h.left.max, 100) << "the history keeps what the gauge shows";
    EXPECT_EQ(h.right.min, 0);
    EXPECT_EQ(h.right.count, 3);

    // Only a reading with both feet at zero is refused. A zero on one side is a real value and
    // enters that foot's history.
    BalanceHistory one;
    EXPECT_TRUE(one.Add(0, 100)) << "one foot loaded: both histories grow";
    EXPECT_EQ(one.left.count, 1);
    EXPECT_EQ(one.left.last, 0);
    EXPECT_EQ(one.right.last, 100);
}

namespace {

// A plate whose reads the test holds and releases, recording the order of the calls.
struct HeldPlate : LibraryApi {
    // Guards the fields below, which the polling thread and the test both use. `changed` is
    // signalled with it held, when a call is noted or the reads are released.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    bool holdReads = false;
    float left = 30, right = 70;

    // Takes the lock itself, so it must not be called with the mutex already held: std::mutex
    // cannot be locked twice by one thread.
    void note(const char* call)
    {
        const std::lock_guard lock(mutex);
        calls.push_back(call);
        changed.notify_all();
    }
    int StartAcqContinue() override
    {
        note("start");
        return 1;
    }
    int StopAcqContinue() override
    {
        note("stop");
        return 1;
    }
    int ReadPodoCG(float& x, float& y, float& l, float& r) override
    {
        // Noted before the wait, so the test can tell that a read has begun and is being held. The
        // wait gives the mutex up meanwhile, and "read done" is added only once the read is
        // released, which makes the order of `calls` meaningful.
        note("read");
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !holdReads; });
        x = 24, y = 24, l = left, r = right;
        calls.push_back("read done");
        return 1;
    }
    bool saw(const std::string& call)
    {
        const std::lock_guard lock(mutex);
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

} // namespace

TEST(Balance, PollingIntervalIsTakenOnlyStrictlyBetween10And500)
{
    HeldPlate plate;
    TAcqCgPodo thread(plate);
    EXPECT_EQ(thread.Interval(), 500);
    // Both ends are excluded: 10 and 500 are refused with -2, 11 and 499 are taken with 0. The
    // cases share one thread object, so their order matters: the refused -5 must leave the 499 set
    // just before it.
    const struct {
        int asked, result, interval;
    } cases[] = {{10, -2, 500}, {500, -2, 500}, {11, 0, 11}, {499, 0, 499}, {-5, -2, 499}};
    for (const auto& c : cases) {
        EXPECT_EQ(thread.SetInterval(c.asked), c.result) << c.asked;
        EXPECT_EQ(thread.Interval(), c.interval) << c.asked;
    }
}

TEST(Balance, ContinuousAcquisitionStopsOnlyOnceTheReadInProgressIsOver)
{
    HeldPlate plate;
    TAcqCgPodo thread(plate);
    thread.SetInterval(11);
    // Set before the polling starts, or the first read could pass through before the test holds
    // it.
    plate.holdReads = true;
    thread.StartPolling();
    {
        std::unique_lock lock(plate.mutex);
        // Waits until the thread is inside a read. Only then does stopping have something to wait
        // for.
        ASSERT_TRUE(plate.changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::find(plate.calls.begin(), plate.calls.end(), "read") != plate.calls.end();
        }));
    }
    std::atomic<bool> stopped = false;
    // StopPolling blocks until the held read ends, and it is this test that releases it. Called on
    // the test's own thread, it would never return.
    std::thread stopper([&] {
        thread.StopPolling();
        stopped = true;
    });
    // Released only once the stop is asked, or a busy machine may let a second read start first.
    const QDeadlineTimer asked(10000);
    // Polling() turns false as soon as the stop is asked, while StopPolling is still waiting. The
    // two moments are therefore watched apart, here and through `stopped`.
    while (thread.Polling() && !asked.hasExpired())
        std::this_thread::yield();
    EXPECT_FALSE(thread.Polling());
    {
        // The stop is held while the read goes on; released, the read ends first.
        std::unique_lock lock(plate.mutex);
        EXPECT_FALSE(stopped.load());
        // Changed under the mutex, so the waiting read cannot test the old value and then miss the
        // signal.
        plate.holdReads = false;
        plate.changed.notify_all();
    }
    stopper.join();
    const std::lock_guard lock(plate.mutex);
    const auto readDone = std::find(plate.calls.begin(), plate.calls.end(), "read done");
    const auto stop = std::find(plate.calls.begin(), plate.calls.end(), "stop");
    ASSERT_NE(stop, plate.calls.end());
    // Both iterators point into the same vector, so comparing them compares the order of the
    // calls. A missing "read done" would give end() and fail as well.
    EXPECT_LT(readDone, stop);
    EXPECT_EQ(thread.Latest().leftPct, 30.0f);
    // The sequence counts the readings. A value of 1 shows that no second read slipped in between
    // the release and the stop.
    EXPECT_EQ(thread.Latest().sequence, 1u);
}

namespace {

// The library itself, with the continuous acquisition's stops counted.
struct CountingLibrary : LibraryApi {
    // Atomic, so the count holds whichever thread stops the acquisition. The call is passed on to
    // the library, so the simulated plate really stops.
    std::atomic<int> stops = 0;
    int StopAcqContinue() override
    {
        ++stops;
        return LibraryApi::StopAcqContinue();
    }
};

class LiveBalance : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.makeDatabase();
        env.write("NORVBOX.INI", "[PLATE]\nInterface=USB\nNAME=VHM48SNX\nCODE=15\nSimulator=1\n");
        // The library is given the database by its alias, so the alias and the database must exist
        // before NBInit.
        ASSERT_TRUE(norv::db::Aliases().add("ZRDATA", env.path("DATA")));
        norv::lib::SetProgramFolder(env.path(""));
        norv::db::closeConnection(env.path("DATA"));
        ASSERT_GE(NBInit(0, 77, "ZRDATA", 0), 0);
        // Reached only when NBInit succeeded, as a failed ASSERT leaves SetUp at once. TearDown
        // runs even then, and this flag keeps it from closing a library that never started.
        started = true;
    }
    void TearDown() override
    {
        if (started)
            NBExit();
        // The simulated electronics go before the library is unloaded, as the library's own tests do.
        if (norv::link::gPlate) {
            // Closed first, then overwritten with a fresh plate, so the next test does not inherit
            // its state. The gPlate object itself stays.
            norv::link::gPlate->Close();
            *norv::link::gPlate = norv::link::TPlate{};
        }
        norv::sim::releaseSimulatedPlate();
        norv::db::closeConnection(env.path("DATA"));
    }

    // Declared first and so destroyed last: the temporary folder and the answered boxes outlive
    // the library object below.
    norv::test::AppEnv env;
    CountingLibrary library;
    bool started = false;
};

} // namespace

TEST_F(LiveBalance, RunsPausesResetsAndClosesOnTheSimulatedPlate)
{
    TAcqCgPodo thread(library);
    auto* window = new TfmBalance(thread);
    EXPECT_EQ(fmBalance, window);
    // The window sets this interval itself, as a new polling thread starts at 500.
    EXPECT_EQ(thread.Interval(), 20);
    window->show();
    EXPECT_FALSE(window->btPause->isEnabled());

    window->btStart->click();
    // The prompt is answered by the test environment, so the click returns without a person. The
    // size is asserted first because the next line reads the first text.
    ASSERT_EQ(env.boxes.size(), 1);
    EXPECT_EQ(env.boxes[0], "Positionnez le patient en appui bi-podal !");
    EXPECT_FALSE(window->btStart->isEnabled());
    EXPECT_TRUE(window->btPause->isEnabled());
    EXPECT_FALSE(window->btPrint->isEnabled());
    ASSERT_TRUE(waitFor([&] { return window->History.left.count >= 3; })) << "no reading from the plate";
    // Each gauge rounds its own share, so the sum may miss 100 by one.
    EXPECT_NEAR(window->GaugeG->value() + window->GaugeD->value(), 100, 1);
    EXPECT_FALSE(window->sgResG->item(1, 1)->text().isEmpty());
    EXPECT_EQ(window->sgResD->item(0, 0)->text(), "Max");

    // Pause: the reading stops, "RAZ" and "Imprimer" wake; each reading was taken once.
    window->btPause->click();
    EXPECT_FALSE(window->Running());
    EXPECT_FALSE(thread.Polling());
    // One pause makes one stop. Closing the window later must bring the count to 2.
    EXPECT_EQ(library.stops.load(), 1);
    EXPECT_TRUE(window->btRAZ->isEnabled());
    EXPECT_TRUE(window->btPrint->isEnabled());
    // The thread may read faster than the window takes the readings, so the sequence may run ahead
    // of the history. A larger history would mean that a reading was added twice.
    EXPECT_LE(window->History.left.count, int(thread.Latest().sequence));

    // Resetting clears the history, the table and the gauge together. It is done during the pause,
    // the only state here in which the button is enabled.
    window->btRAZ->click();
    EXPECT_TRUE(window->History.left.Empty());
    EXPECT_TRUE(window->sgResG->item(0, 1)->text().isEmpty());
    EXPECT_EQ(window->GaugeG->value(), 0);

    // Resume: the tables fill again from the next reading.
    window->btPause->click();
    EXPECT_TRUE(window->Running());
    EXPECT_FALSE(window->btRAZ->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !window->History.left.Empty(); }));

    // Closing while it runs ends the polling and the continuous acquisition first.
    window->close();
    EXPECT_FALSE(thread.Polling());
    EXPECT_EQ(library.stops.load(), 2);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // Closing only hides the window and sets its result. The global pointer is cleared when the
    // object itself is deleted.
    delete window;
    EXPECT_EQ(fmBalance, nullptr);
}
