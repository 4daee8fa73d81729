// A dynamic recording at the plate's highest rate, end to end through NBCreate against the
// simulated radio board on USB: per foot, the board records its images in its memory and the run
// downloads them. Every image the board recorded with the foot on the plate must be stored (the
// run keeps the step and drops the empty images after it, which is no loss). Beside it, a plain
// read of the images stored.
#include "library/face/lifecycle.h"
#include "library/face/norvbox.h"
#include "platform/db/database.h"
#include "platform/ftdi/ftdi.h"
#include "platform/paint/paintbox.h"
#include "platform/ui/msgbox.h"
#include "sim/ftdisim.h"
#include "sim/radioboard.h"
#include "sim/scene.h"
#include "app/data/seed.h"
#include "radiorig.h"
#include "ratios.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace norv;

constexpr int kNoise = 7; // the radio plate's noise filter (vhmFilter)

bool Loaded(const std::uint8_t* image, int cells)
{
    for (int i = 0; i < cells; ++i)
        if (image[i] > kNoise)
            return true;
    return false;
}

struct Rig : bench::RadioRig {
    int frequency = 0;
    Rig(int boardType, int highest)
        : RadioRig(boardType, sim::SceneKind::RollingStep, "[Main]\nBROADCAST=1\n[DYNAMIC]\nDuration=1\n", 240),
          frequency(highest)
    {
    }
};

struct Counts {
    long long recorded = 0; // images the board recorded with the foot on the plate
    long long stored = 0;   // of those, images stored
    int id = -1;
};

// One dynamic recording of both feet; its images against the board's.
Counts RecordOnce(Rig& r)
{
    Counts c;
    NBSetParamAcq(1, 1, r.frequency);
    std::uint16_t delay = 0;
    c.id = NBCreate(1, 70, &delay, 1, 0);
    if (c.id <= 0)
        return c;
    const int cells = NBSize(c.id);
    const int perFoot = NBNbImg(c.id);
    // Both feet record the same step: what the board recorded is the scene for one second.
    sim::SceneGenerator scene(r.board->config().scene);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(cells));
    long long recordedPerFoot = 0;
    for (int k = 0; k < r.frequency; ++k) {
        scene.renderFrame(k, r.frequency, image.data());
        recordedPerFoot += Loaded(image.data(), cells);
    }
    c.recorded = 2 * recordedPerFoot;
    for (int foot = 1; foot <= 2; ++foot)
        for (int k = 1; k <= perFoot; ++k)
            if (NBGetMatrix(c.id, std::uint16_t(k), std::uint8_t(foot), image.data()) >= 0)
                c.stored += Loaded(image.data(), cells);
    return c;
}

// The board types, both at 300 Hz: 48 x 48 and 64 x 64.
Rig& rig(int boardType)
{
    static Rig* current = nullptr;
    static int currentType = 0;
    if (!current || currentType != boardType) {
        delete current;
        current = new Rig(boardType, 300);
        currentType = boardType;
    }
    return *current;
}

void BM_DynamicRunAtHighestRate(benchmark::State& state)
{
    Rig& r = rig(int(state.range(0)));
    if (!r.ready)
        return state.SkipWithError("the simulated plate was not found");
    ui::ScopedAnswerer answerer([](const ui::Box&) { return int(ui::Ok); });
    long long recorded = 0, stored = 0;
    for (auto _ : state) {
        const Counts c = RecordOnce(r);
        if (c.id <= 0) {
            state.SkipWithError("the recording failed");
            break;
        }
        recorded += c.recorded;
        stored += c.stored;
        if (c.stored != c.recorded)
            state.SkipWithError("images were lost");
    }
    const double runs = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["Hz"] = r.frequency;
    state.counters["recorded"] = double(recorded) / runs;
    state.counters["stored"] = double(stored) / runs;
    state.counters["lost"] = double(recorded - stored) / runs;
}
BENCHMARK(BM_DynamicRunAtHighestRate)->Arg(15)->Arg(21)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Baseline: a wide read of the images of the last recording.
void BM_ReadStoredImagesBaseline(benchmark::State& state)
{
    Rig& r = rig(int(state.range(0)));
    const Counts c = r.ready ? RecordOnce(r) : Counts{};
    if (c.id <= 0)
        return state.SkipWithError("no recording");
    const int cells = NBSize(c.id);
    const int perFoot = NBNbImg(c.id);
    std::vector<std::uint8_t> all(std::size_t(cells) * std::size_t(2 * perFoot));
    for (int foot = 1; foot <= 2; ++foot)
        for (int k = 1; k <= perFoot; ++k)
            NBGetMatrix(c.id, std::uint16_t(k), std::uint8_t(foot),
                        all.data() + std::size_t((foot - 1) * perFoot + k - 1) * std::size_t(cells));
    for (auto _ : state)
        benchmark::DoNotOptimize(norv::bench::ReadWide(all.data(), all.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(all.size()));
}
BENCHMARK(BM_ReadStoredImagesBaseline)->Arg(15)->Arg(21)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using norv::bench::Ratio;
    return norv::bench::RunWithRatios(
        argc, argv,
        {Ratio{"BM_DynamicRunAtHighestRate/15/iterations:1/real_time", "BM_ReadStoredImagesBaseline/15", Ratio::Cost, 0, true},
         Ratio{"BM_DynamicRunAtHighestRate/21/iterations:1/real_time", "BM_ReadStoredImagesBaseline/21", Ratio::Cost, 0, true}});
}
