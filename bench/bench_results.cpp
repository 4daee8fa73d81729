// The results pass: CalcResults over a dynamic recording of 2,000 images of 64 x 64, beside a
// plain read of the same image stream; bytes per second are stream bytes in both.
#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "library/base/config.h"
#include "library/base/settings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>

namespace {

using namespace norv::engine;

constexpr int kSide = 64;
constexpr int kImages = 2000;

// Two feet of 1,000 images each: an oval print that rolls from heel to toes, with noise below and
// around the threshold.
std::unique_ptr<TAcqui> DynamicRecording()
{
    auto a = std::make_unique<TAcqui>();
    a->TypeAcq = kAcqDynamic;
    a->Plate.NbCapX = kSide;
    a->Plate.NbCapY = kSide;
    a->Plate.DimCapX = 7.62f;
    a->Plate.DimCapY = 7.62f;
    a->Plate.PlateType = 10;
    a->DimImage = kSide * kSide;
    a->NbImages = kImages;
    a->Poids = 70;
    a->Frequence = 200;
    a->SizeImageStream();
    std::mt19937 random(11);
    for (int k = 0; k < kImages; ++k) {
        std::uint8_t* img = a->Image(k);
        const double phase = double(k % (kImages / 2)) / (kImages / 2); // 0 heel strike .. 1 toe off
        const double centreRow = 52 - 40 * phase;
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                const double dr = (r - centreRow) / 14.0;
                const double dc = (c - 32) / 7.0;
                const double d = dr * dr + dc * dc;
                int v = d < 1 ? int(220 * (1 - d)) : 0;
                v += int(random() % 24);
                img[r * kSide + c] = std::uint8_t(std::min(v, 255));
            }
        }
    }
    a->BuildMaxImages();
    return a;
}

void BM_ReadStream(benchmark::State& state)
{
    const auto a = DynamicRecording();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(a->Images.constData());
    const std::size_t size = std::size_t(a->Images.size());
    for (auto _ : state) {
        unsigned sum = std::accumulate(bytes, bytes + size, 0u);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(size));
    state.SetItemsProcessed(state.iterations() * (kImages + 2));
}

void BM_CalcResults(benchmark::State& state)
{
    norv::lib::gNoiseThreshold = 30;
    norv::lib::gUnitFactorPressure = 1;
    const auto a = DynamicRecording();
    for (auto _ : state) {
        CalcResults(*a);
        benchmark::DoNotOptimize(a->Results.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(a->Images.size()));
    state.SetItemsProcessed(state.iterations() * (kImages + 2));
}

} // namespace

BENCHMARK(BM_ReadStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcResults)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
