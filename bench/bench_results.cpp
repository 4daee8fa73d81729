// The results pass: CalcResults over a dynamic recording (500 to 8,000 images of 48 x 48 or
// 64 x 64), beside the widest read of the same image stream; bytes per second are stream bytes in
// both.
#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

namespace {

using namespace norv::engine;

// Two feet of half the images each: an oval print that rolls from heel to toes, with noise below
// and around the threshold.
std::unique_ptr<TAcqui> DynamicRecording(int images, int side)
{
    auto a = std::make_unique<TAcqui>();
    a->TypeAcq = kAcqDynamic;
    a->Plate.NbCapX = side;
    a->Plate.NbCapY = side;
    a->Plate.DimCapX = 7.62f;
    a->Plate.DimCapY = 7.62f;
    a->Plate.PlateType = 10;
    a->DimImage = side * side;
    a->NbImages = images;
    a->Poids = 70;
    a->Frequence = 200;
    // Comes after the image size and count are set and before Image(k) is asked for a place to
    // write to.
    a->SizeImageStream();
    std::mt19937 random(11);
    for (int k = 0; k < images; ++k) {
        std::uint8_t* img = a->Image(k);
        // Needs at least two images, as half the count is the divisor. With 500 images k = 125
        // gives 0.5, and k = 250 starts again at 0 for the second foot.
        const double phase = double(k % (images / 2)) / (images / 2); // 0 heel strike .. 1 toe off
        const double scale = side / 64.0;
        // Positions are given for a 64-cell side and scaled. The centre moves from row 52 towards
        // row 12, or at side 48 from row 39 towards row 9.
        const double centreRow = (52 - 40 * phase) * scale;
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                // Distance from the centre in units of the oval's half axes, 14 rows by 7 columns
                // at side 64, so d < 1 is inside the print. The value falls from 220 at the centre
                // to 0 at the edge; noise of 0 to 23 is added everywhere, so the sum peaks at 243
                // and stays within a byte.
                const double dr = (r - centreRow) / (14.0 * scale);
                const double dc = (c - 32 * scale) / (7.0 * scale);
                const double d = dr * dr + dc * dc;
                int v = d < 1 ? int(220 * (1 - d)) : 0;
                v += int(random() % 24);
                img[r * side + c] = std::uint8_t(std::min(v, 255));
            }
        }
    }
    // Has to wait until every image is written, because it works from their contents.
    a->BuildMaxImages();
    return a;
}

void BM_ReadWide(benchmark::State& state)
{
    const int images = int(state.range(0));
    const auto a = DynamicRecording(images, int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(norv::bench::ReadWide(a->Images.constData(), std::size_t(a->Images.size())));
    state.SetBytesProcessed(state.iterations() * std::int64_t(a->Images.size()));
    // The same item count as in BM_CalcResults, so the two item rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * (images + 2));
}

void BM_CalcResults(benchmark::State& state)
{
    // Set before the loop because CalcResults runs with the library's globals. At 30 the threshold
    // lies above the noise alone, which ends at 23, so cells outside the oval stay below it while
    // the print rises above it.
    norv::lib::gNoiseThreshold = 30;
    norv::lib::gUnitFactorPressure = 1;
    const int images = int(state.range(0));
    const auto a = DynamicRecording(images, int(state.range(1)));
    for (auto _ : state) {
        // Every pass works on the same recording, built once outside the timing, and leaves its
        // output in that recording's Results.
        CalcResults(*a);
        benchmark::DoNotOptimize(a->Results.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(a->Images.size()));
    state.SetItemsProcessed(state.iterations() * (images + 2));
}

} // namespace

int main(int argc, char** argv)
{
    for (int side : {48, 64})
        for (int images : {500, 2000, 8000})
            norv::bench::InTurns("BM_ReadWide", BM_ReadWide, "BM_CalcResults", BM_CalcResults, [&](auto* b) {
                // The order of Args is the order of range(0) and range(1) in the benchmarks. The
                // argument names become part of the benchmark name, such as
                // BM_CalcResults/images:500/side:48.
                b->ArgNames({"images", "side"})->Args({images, side})->Unit(benchmark::kMicrosecond);
            });
    using norv::bench::Ratio;
    std::vector<Ratio> ratios;
    // Spells out the six combinations registered above; a size changed in one place has to be
    // changed in the other, or the ratio's names no longer match.
    for (const char* size : {"images:500/side:48", "images:2000/side:48", "images:8000/side:48", "images:500/side:64",
                             "images:2000/side:64", "images:8000/side:64"})
        ratios.push_back({std::string("BM_CalcResults/") + size, std::string("BM_ReadWide/") + size, Ratio::Share, 0.30});
    return norv::bench::RunWithRatios(argc, argv, ratios);
}
