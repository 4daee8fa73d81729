// A 51 s coupled run at 40 Hz against the simulated platform streaming as fast as it can, the
// worker unpaced: samples sent by the platform against samples stored by the run (none may be
// lost), beside a plain read of the buffers the run leaves.
#include "library/face/lifecycle.h"
#include "library/posturo/acqthreads.h"
#include "sim/posturosim.h"
#include "ratios.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kDurationMs = 51000;
constexpr int kFrequency = 40;
constexpr int kTarget = kDurationMs / 1000 * kFrequency;

struct Rig {
    QTemporaryDir dir;
    norv::sim::PlatformSim platform{[] {
        norv::sim::PlatformParams p;
        p.asFastAsPossible = true;
        return p;
    }()};
    bool ready = false;

    Rig()
    {
        norv::lib::SetProgramFolder(dir.path());
        auto& p = *norv::posturo::gPlatePosturo;
        if (!platform.start())
            return;
        p.PortPath = platform.portPath();
        p.PortPresent = true;
        p.TypePlate = norv::posturo::kTypeUsb;
        ready = p.OpenPort();
    }
};

Rig& rig()
{
    static Rig r;
    return r;
}

// One run; false when it did not end within its deadline.
bool Run(norv::posturo::TAcqCouplage& thread)
{
    thread.Paced = false;
    thread.UsePlate = false;
    thread.Frequency = kFrequency;
    thread.Duration = kDurationMs;
    if (thread.Start() != 1)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (thread.ImageCount < kTarget || norv::posturo::gPlatePosturo->SampleCount <= kTarget) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return thread.Stop() == 1;
}

void BM_CoupledRun51sAt40Hz(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ready) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    norv::posturo::TAcqCouplage thread;
    long long sent = 0, stored = 0;
    for (auto _ : state) {
        const long long before = r.platform.samplesSent();
        if (!Run(thread)) {
            state.SkipWithError("the run did not end");
            break;
        }
        sent += r.platform.samplesSent() - before;
        stored += thread.SampleStream.size() / qsizetype(2 * sizeof(float));
        if (thread.SampleStream.size() / qsizetype(2 * sizeof(float)) != kTarget)
            state.SkipWithError("samples were lost");
    }
    const double runs = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["sent"] = double(sent) / runs;
    state.counters["stored"] = double(stored) / runs;
    state.counters["lost"] = double(kTarget) - double(stored) / runs;
}
BENCHMARK(BM_CoupledRun51sAt40Hz)->Unit(benchmark::kMillisecond)->Iterations(5);

// Baseline: a wide read of the samples one run stores.
void BM_ReadRunBuffersBaseline(benchmark::State& state)
{
    Rig& r = rig();
    norv::posturo::TAcqCouplage thread;
    if (!r.ready || !Run(thread)) {
        state.SkipWithError("no run");
        return;
    }
    const QByteArray& samples = thread.SampleStream;
    for (auto _ : state)
        benchmark::DoNotOptimize(norv::bench::ReadWide(samples.constData(), std::size_t(samples.size())));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * samples.size());
}
BENCHMARK(BM_ReadRunBuffersBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return norv::bench::RunWithRatios(argc, argv,
                                      {{"BM_CoupledRun51sAt40Hz/iterations:5", "BM_ReadRunBuffersBaseline"}});
}
