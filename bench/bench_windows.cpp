// Opening each analysis window of a dynamic recording (sequence, mosaic, synthesis, medio-lateral,
// maxima, fore/rear) at 2,000 and 8,000 images of 48 x 48, each in turns with one results pass over
// the same recording: a window whose cost grows faster than its recording shows in the ratio at
// 8,000 images. The medio-lateral figures are timed alone as well, without the window's charts.
#include "app/core/library.h"
#include "app/core/mesures.h"
#include "app/models/medialmodel.h"
#include "app/pages/sequentielle/anaseq.h"
#include "app/tools/maxima/detectmax.h"
#include "app/tools/medial/analateral.h"
#include "app/tools/mosaic/mosaiq.h"
#include "app/tools/synthese/synthese.h"
#include "app/tools/zones/dyn2zones.h"
#include "library/engine/results/calcresults.h"
#include "ratios.h"
#include "walkpractice.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

using namespace norv;

constexpr int kSizes[] = {2000, 8000};

// Made at first use and let go before the application, whose windows the library closes then.
std::optional<bench::WalkPractice>& practiceSlot()
{
    static std::optional<bench::WalkPractice> p;
    return p;
}

bench::WalkPractice& practice()
{
    if (!practiceSlot())
        practiceSlot().emplace(std::vector<int>{kSizes[0], kSizes[1]});
    return *practiceSlot();
}

// The recording of the benchmark's size, loaded into the first slot as the program loads it.
struct Loaded {
    app::LibraryApi library;
    app::ScopedLibrary scoped{library};
    app::TMesures m{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int id = 0;

    explicit Loaded(benchmark::State& state)
    {
        bench::WalkPractice& p = practice();
        const std::size_t which = state.range(0) == kSizes[0] ? 0 : 1;
        if (!p.ready || which >= p.ids.size()) {
            state.SkipWithError("no practice");
            return;
        }
        app::MesureRow row;
        row.type = "D";
        row.pointure = "40";
        id = p.ids[which];
        if (m.LoadMesure(1, id, row) != app::TMesures::Loaded) {
            state.SkipWithError("the measurement did not open");
            id = 0;
        }
        m.CurSlot = 1;
    }
};

template <typename Window>
void Show(Window& w)
{
    w.resize(1200, 800);
    w.show();
    QCoreApplication::processEvents();
}

// One results pass over the loaded recording: what every window's figures come from.
void BM_ResultsPass(benchmark::State& state)
{
    Loaded l(state);
    if (!l.id)
        return;
    for (auto _ : state) {
        engine::CalcResults(*engine::gAcqui);
        benchmark::DoNotOptimize(engine::gAcqui->Results.data());
    }
}

void BM_Sequence(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TfmAnaSeq w;
        w.Attach(&l.m);
        Show(w);
        w.ActivateAnalysis(true);
    }
}

void BM_Mosaic(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TfmMosaiq w(l.m, {});
        if (!w.Prepare()) {
            state.SkipWithError("the mosaic did not prepare");
            break;
        }
        Show(w);
    }
}

void BM_Synthesis(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TfmGraphDynLR w(l.m, {});
        Show(w);
    }
}

void BM_MedioLateral(benchmark::State& state)
{
    Loaded l(state);
    app::AnaLateralHost host;
    host.handles = {0, l.id, 0};
    host.shown = {false, true, false};
    for (auto _ : state) {
        app::TfmAnaLateral w(l.m, host);
        Show(w);
    }
}

// The medio-lateral figures alone: both feet's curves and indices, without the window.
void BM_MedioLateralFigures(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TMedialModel model(l.m, l.library);
        model.Open(l.id, 0);
        model.Restore();
        benchmark::DoNotOptimize(model.Curves.data());
    }
}

void BM_Maxima(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TfmDetectMax w(l.m);
        Show(w);
        w.CalculateNow();
    }
}

void BM_ForeRear(benchmark::State& state)
{
    Loaded l(state);
    for (auto _ : state) {
        app::TfmDyn2Zones w(l.m);
        Show(w);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    practice(); // made once, outside the timings
    using norv::bench::Ratio;
    const std::pair<const char*, void (*)(benchmark::State&)> windows[] = {
        {"BM_Sequence", BM_Sequence}, {"BM_Mosaic", BM_Mosaic}, {"BM_Synthesis", BM_Synthesis},
        {"BM_MedioLateral", BM_MedioLateral}, {"BM_MedioLateralFigures", BM_MedioLateralFigures},
        {"BM_Maxima", BM_Maxima}, {"BM_ForeRear", BM_ForeRear}};
    std::vector<Ratio> ratios;
    for (const auto& [name, run] : windows)
        for (int images : kSizes) {
            norv::bench::InTurns("BM_ResultsPass", BM_ResultsPass, name, run, [&](auto* b) {
                b->ArgName("images")->Arg(images)->Unit(benchmark::kMillisecond);
            });
            const std::string size = "/images:" + std::to_string(images);
            ratios.push_back({name + size, "BM_ResultsPass" + size, Ratio::Cost, 2.0});
        }
    const int result = norv::bench::RunWithRatios(argc, argv, ratios);
    practiceSlot().reset();
    return result;
}
