// Contact maps of a 2,000-image dynamic recording (48 x 48, the simulator's rolling foot): counting
// them, and counting them then drawing view 5 into a 1000 x 1000 picture, beside a plain read of the
// same images. Items per second are recordings per second; bytes per second are image bytes read.
#include "library/engine/recording/acqui.h"
#include "library/engine/draw/drawbuffers.h"
#include "library/engine/draw/drawview.h"
#include "library/engine/draw/palette.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "sim/scene.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

namespace {

using namespace norv;
using namespace norv::engine;

constexpr int kImages = 2000;
constexpr int kSide = 1000;

std::unique_ptr<TAcqui> Walk()
{
    sim::SceneParams params;
    auto a = std::make_unique<TAcqui>();
    a->TypeAcq = kAcqDynamic;
    a->Plate.NbCapX = std::uint16_t(params.columns);
    a->Plate.NbCapY = std::uint16_t(params.rows);
    a->DimImage = std::uint16_t(params.columns * params.rows);
    a->NbImages = kImages;
    a->Valid = 1;
    a->SizeImageStream();
    const sim::SceneGenerator scene(params);
    for (int i = 0; i < kImages; ++i)
        scene.renderFrame(i % (kImages / 2), 100, a->Image(i));
    a->BuildMaxImages();
    lib::gNoiseThreshold = 5;
    lib::gDrawQuality = 0;
    lib::gOverlays = 0;
    lib::gCellRectangles = 1;
    return a;
}

void Count(benchmark::State& state, const TAcqui& a)
{
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(a.NbImages) * a.DimImage);
}

// The baseline: every byte of the images read once, a word at a time.
void BM_ReadImages(benchmark::State& state)
{
    auto a = Walk();
    const std::size_t n = std::size_t(a->NbImages) * a->DimImage;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::ReadWide(a->Images.constData(), n));
    Count(state, *a);
}

// The maps counted afresh each time (the kept maps are dropped).
void BM_BuildContactMaps(benchmark::State& state)
{
    auto a = Walk();
    const int mode = int(state.range(0));
    for (auto _ : state) {
        BuffersOf(*a).contact = {};
        benchmark::DoNotOptimize(BuildContactMaps(*a, mode));
    }
    Count(state, *a);
}

// Counting and drawing view 5, as a first NBDraw of the view does.
void BM_BuildAndDrawView5(benchmark::State& state)
{
    auto a = Walk();
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    for (auto _ : state) {
        BuffersOf(*a).contact = {};
        benchmark::DoNotOptimize(DrawContactMap(*a, picture, {0, 0, kSide, kSide}, 2, BuildContactMaps(*a, 2)));
        benchmark::ClobberMemory();
    }
    Count(state, *a);
}

} // namespace

BENCHMARK(BM_ReadImages);
BENCHMARK(BM_BuildContactMaps)->ArgName("mode")->Arg(1)->Arg(2);
BENCHMARK(BM_BuildAndDrawView5);

int main(int argc, char** argv)
{
    using norv::bench::Ratio;
    return norv::bench::RunWithRatios(argc, argv,
                                      {{"BM_BuildContactMaps/mode:1", "BM_ReadImages"},
                                       {"BM_BuildContactMaps/mode:2", "BM_ReadImages"},
                                       {"BM_BuildAndDrawView5", "BM_ReadImages"}});
}
