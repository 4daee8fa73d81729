// The drawing's upsampling: Resample2x over a pressure image, beside a plain read of the same
// source buffer; bytes per second are source bytes in both.
#include "library/engine/recording/imageutils.h"
#include "library/base/settings.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<std::uint8_t> Footprint(int w, int h)
{
    std::vector<std::uint8_t> img(std::size_t(w) * h);
    std::mt19937 random(3);
    for (auto& v : img)
        v = std::uint8_t(random() % 256);
    return img;
}

void BM_ReadSource(benchmark::State& state)
{
    const int w = int(state.range(0));
    const auto src = Footprint(w, w);
    for (auto _ : state) {
        unsigned sum = std::accumulate(src.begin(), src.end(), 0u);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(src.size()));
}

void BM_Resample2x(benchmark::State& state)
{
    norv::lib::gNoiseThreshold = 30;
    const int w = int(state.range(0));
    const auto src = Footprint(w, w);
    std::vector<std::uint8_t> dst(4 * src.size(), 0);
    for (auto _ : state) {
        norv::engine::Resample2x(src.data(), dst.data(), w, w);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(src.size()));
}

} // namespace

BENCHMARK(BM_ReadSource)->Arg(64)->Arg(256);
BENCHMARK(BM_Resample2x)->Arg(64)->Arg(256);

BENCHMARK_MAIN();
