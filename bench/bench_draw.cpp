// Drawing a pressure image: a 64 x 64 image at the highest quality (three resampling passes,
// 262144 cells) into a 1000 x 1000 picture, beside filling the same picture with one colour.
// Items per second are frames per second; bytes per second are picture bytes.
#include "library/engine/recording/acqui.h"
#include "library/engine/draw/drawcells.h"
#include "library/engine/draw/drawview.h"
#include "library/engine/draw/palette.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "platform/paint/drawtarget.h"
#include "sim/scene.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

namespace {

using namespace norv;
using namespace norv::engine;

constexpr int kSide = 1000;

std::unique_ptr<TAcqui> Stance()
{
    sim::SceneParams params;
    params.rows = params.columns = 64;
    params.kind = sim::SceneKind::StaticStance;
    auto a = std::make_unique<TAcqui>();
    a->TypeAcq = kAcqStatic;
    a->Plate.NbCapX = a->Plate.NbCapY = 64;
    a->DimImage = 64 * 64;
    a->NbImages = 1;
    a->Valid = 1;
    a->SizeImageStream();
    sim::SceneGenerator(params).render(0.3, a->Image(0));
    return a;
}

void Settings(int quality, bool squares)
{
    lib::gNoiseThreshold = 5;
    lib::gSettings.minCellHalf = 1;
    lib::gDrawQuality = std::uint8_t(quality);
    lib::gCellRectangles = squares;
    lib::gCellFullSize = 0;
    lib::gOverlays = 0;
    lib::gMaxUnderlay = 0;
    lib::gCellOutlines = 0;
}

void Count(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(kSide) * kSide * 4);
}

void BM_FillTarget(benchmark::State& state)
{
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    PixelTarget target(picture);
    for (auto _ : state) {
        target.Fill(qRgb(0, 0, 0));
        benchmark::ClobberMemory();
    }
    Count(state);
}

// The pressure view alone into the off-screen picture.
void BM_DrawPressure(benchmark::State& state)
{
    Settings(int(state.range(0)), state.range(1) != 0);
    auto a = Stance();
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    for (auto _ : state) {
        DrawPressure(*a, picture, 0, 1, {0, 0, kSide, kSide}, nullptr);
        benchmark::ClobberMemory();
    }
    Count(state);
}

// The whole view through a registered device context: off-screen, drawing, copy to the target.
void BM_DrawView(benchmark::State& state)
{
    Settings(int(state.range(0)), state.range(1) != 0);
    auto a = Stance();
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    paint::DeviceContext dc(&picture);
    gDrawIsDC = 1;
    for (auto _ : state) {
        DrawView(*a, dc.handle(), 0, 1, 1, {0, 0, kSide, kSide}, nullptr);
        benchmark::ClobberMemory();
    }
    gDrawIsDC = 0;
    Count(state);
}

} // namespace

BENCHMARK(BM_FillTarget);
BENCHMARK(BM_DrawPressure)->ArgNames({"quality", "squares"})->Args({8, 0})->Args({8, 1})->Args({0, 0});
BENCHMARK(BM_DrawView)->ArgNames({"quality", "squares"})->Args({8, 0})->Args({8, 1});

BENCHMARK_MAIN();
