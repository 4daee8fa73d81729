// The live preview of a radio plate on USB, through the simulated board streaming at 300 Hz: the
// library's own preview loop draws into a window for two seconds while a timer on the GUI thread
// (run whenever the loop lets messages through, as a screen's would be) counts the new pictures and
// how long after the board produced it the newest frame received reached the picture.
#include "library/base/globals.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/run/acqrun.h"
#include "library/face/lifecycle.h"
#include "library/face/norvbox.h"
#include "library/link/plate.h"
#include "platform/ftdi/ftdi.h"
#include "platform/paint/paintbox.h"
#include "platform/ui/msgbox.h"
#include "sim/ftdisim.h"
#include "sim/radioboard.h"
#include "app/data/seed.h"
#include "radiorig.h"
#include "ratios.h"

#include <QApplication>
#include <optional>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace norv;
using Clock = sim::RadioBoard::Clock;

constexpr int kBoardType = 15; // 48 x 48
constexpr int kRate = 300;      // the highest rate the link asks of the board
constexpr double kSessionSeconds = 2.0;

struct Rig : bench::RadioRig {
    Rig() : RadioRig(kBoardType, sim::SceneKind::StaticStance, {}, 480) {}
};

// Made at first use and let go before the application, whose windows the library closes then.
std::optional<Rig>& rigSlot()
{
    static std::optional<Rig> r;
    return r;
}

Rig& rig()
{
    if (!rigSlot())
        rigSlot().emplace();
    return *rigSlot();
}

struct Session {
    double picturesPerSecond = 0;
    double meanDelay = 0; // seconds
    double worstDelay = 0;
    bool ok = false;
};

// Two seconds of the preview at the board's rate.
Session PreviewOnce(Rig& r)
{
    Session s;
    link::TPlate& plate = *link::gPlate;
    if (plate.StartAcquisition(kRate, 0, false, 0) < 0)
        return s;
    engine::TAcqui& a = *engine::gAcqui;
    lib::gCancel = 0;
    lib::gValidate = 0;
    lib::gPause = 0;
    QByteArray shown;
    int pictures = 0;
    double delays = 0;
    const auto start = Clock::now();
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        if (std::chrono::duration<double>(now - start).count() >= kSessionSeconds) {
            lib::gCancel = 1;
            return;
        }
        if (!a.Valid || a.Images == shown)
            return;
        shown = a.Images;
        ++pictures;
        const double delay = std::chrono::duration<double>(now - r.board->lastFrameTakenDue()).count();
        delays += delay;
        s.worstDelay = std::max(s.worstDelay, delay);
    });
    look.start();
    engine::Preview(a, plate, engine::kRunStatic, 70);
    look.stop();
    plate.StopAcquisition();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    s.picturesPerSecond = pictures / seconds;
    s.meanDelay = pictures > 0 ? delays / pictures : 1;
    s.ok = pictures > 0;
    return s;
}

void BM_PreviewPicturesAt300Hz(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ready)
        return state.SkipWithError("the simulated plate was not found");
    ui::ScopedAnswerer answerer([](const ui::Box&) { return int(ui::Ok); });
    for (auto _ : state) {
        const Session s = PreviewOnce(r);
        if (!s.ok) {
            state.SkipWithError("no picture");
            break;
        }
        // One iteration per picture: the iterations per second are the pictures per second.
        state.SetIterationTime(1 / s.picturesPerSecond);
        state.counters["pictures/s"] = s.picturesPerSecond;
    }
}
BENCHMARK(BM_PreviewPicturesAt300Hz)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PreviewDelayAt300Hz(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ready)
        return state.SkipWithError("the simulated plate was not found");
    ui::ScopedAnswerer answerer([](const ui::Box&) { return int(ui::Ok); });
    for (auto _ : state) {
        const Session s = PreviewOnce(r);
        if (!s.ok) {
            state.SkipWithError("no picture");
            break;
        }
        state.SetIterationTime(s.meanDelay);
        state.counters["worst ms"] = s.worstDelay * 1000;
    }
}
BENCHMARK(BM_PreviewDelayAt300Hz)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using norv::bench::Ratio;
    const int result = norv::bench::RunWithRatios(
        argc, argv,
        {{"BM_PreviewPicturesAt300Hz/iterations:1/manual_time", "", Ratio::PerSecond, 50, true},
         {"BM_PreviewDelayAt300Hz/iterations:1/manual_time", "", Ratio::Millis, 50, true}});
    rigSlot().reset();
    return result;
}
