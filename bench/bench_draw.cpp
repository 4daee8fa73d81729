// Drawing a pressure image: a 48 x 48 or 64 x 64 image at the highest quality (three resampling
// passes, 262144 cells at 64 x 64) into a 1000 x 1000 picture, beside filling the same picture with
// one colour. The same image drawn again keeps its upsampling; a playing recording upsamples every
// frame. Items per second are frames per second; bytes per second are picture bytes.
#include "library/engine/recording/acqui.h"
#include "library/engine/draw/drawcells.h"
#include "library/engine/draw/drawview.h"
#include "library/engine/draw/palette.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "platform/paint/drawtarget.h"
#include "sim/scene.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

namespace {

using namespace norv;
using namespace norv::engine;

constexpr int kSide = 1000;

std::unique_ptr<TAcqui> Stance(int side, int images = 1)
{
    sim::SceneParams params;
    params.rows = params.columns = side;
    params.kind = sim::SceneKind::StaticStance;
    auto a = std::make_unique<TAcqui>();
    a->TypeAcq = kAcqStatic;
    a->Plate.NbCapX = a->Plate.NbCapY = std::uint16_t(side);
    a->DimImage = std::uint16_t(side * side);
    a->NbImages = std::uint16_t(images);
    a->Valid = 1;
    a->SizeImageStream();
    sim::SceneGenerator(params).render(0.3, a->Image(0));
    // Further images differ from the first by one cell: the same picture, from another image.
    for (int i = 1; i < images; ++i) {
        std::copy(a->Image(0), a->Image(0) + a->DimImage, a->Image(i));
        a->Image(i)[a->DimImage / 2 + side / 2] ^= std::uint8_t(i);
    }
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
    auto a = Stance(int(state.range(2)));
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    for (auto _ : state) {
        DrawPressure(*a, picture, 0, 1, {0, 0, kSide, kSide}, nullptr);
        benchmark::ClobberMemory();
    }
    Count(state);
}

// A recording that plays: another image every frame, so that no upsampling can be kept.
void BM_DrawPressurePlay(benchmark::State& state)
{
    Settings(8, false);
    auto a = Stance(int(state.range(0)), 2);
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    int index = 0;
    for (auto _ : state) {
        DrawPressure(*a, picture, index, 1, {0, 0, kSide, kSide}, nullptr);
        index ^= 1;
        benchmark::ClobberMemory();
    }
    Count(state);
}

// The whole view through a registered device context: off-screen, drawing, copy to the target.
void BM_DrawView(benchmark::State& state)
{
    Settings(int(state.range(0)), state.range(1) != 0);
    auto a = Stance(int(state.range(2)));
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

BENCHMARK(BM_FillTarget);
BENCHMARK(BM_DrawPressure)
    ->ArgNames({"quality", "squares", "side"})
    ->Args({8, 0, 64})
    ->Args({8, 1, 64})
    ->Args({8, 0, 48})
    ->Args({0, 0, 64});
BENCHMARK(BM_DrawPressurePlay)->ArgName("side")->Arg(48)->Arg(64);
BENCHMARK(BM_DrawView)->ArgNames({"quality", "squares", "side"})->Args({8, 0, 64})->Args({8, 1, 64});

} // namespace

int main(int argc, char** argv)
{
    using norv::bench::Ratio;
    std::vector<Ratio> ratios;
    // A recording that plays draws a new image every frame: held to the same goals as a redraw.
    for (const char* run : {"BM_DrawPressure/quality:8/squares:0/side:64", "BM_DrawPressure/quality:8/squares:1/side:64",
                            "BM_DrawView/quality:8/squares:0/side:64", "BM_DrawView/quality:8/squares:1/side:64",
                            "BM_DrawPressurePlay/side:64"}) {
        ratios.push_back({run, "BM_FillTarget", Ratio::Share, 0.20});
        ratios.push_back({run, "", Ratio::PerSecond, 1000});
    }
    for (const char* run : {"BM_DrawPressure/quality:8/squares:0/side:48", "BM_DrawPressure/quality:0/squares:0/side:64",
                            "BM_DrawPressurePlay/side:48"})
        ratios.push_back({run, "BM_FillTarget", Ratio::Share, 0});
    return norv::bench::RunWithRatios(argc, argv, ratios);
}
