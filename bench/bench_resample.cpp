// The drawing's upsampling: Resample2x over a pressure image, beside an 8-byte read of the same
// source buffer; bytes per second are source bytes in both.
#include "library/engine/recording/imageutils.h"
#include "library/base/settings.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The fixed seed gives the same bytes in every run and in both benchmarks. Values cover 0 to 255.
std::vector<std::uint8_t> Footprint(int w, int h)
{
    std::vector<std::uint8_t> img(std::size_t(w) * h);
    std::mt19937 random(3);
    for (auto& v : img)
        v = std::uint8_t(random() % 256);
    return img;
}

void BM_ReadWords(benchmark::State& state)
{
    const int w = int(state.range(0));
    const auto src = Footprint(w, w);
    for (auto _ : state)
        benchmark::DoNotOptimize(norv::bench::ReadWords(src.data(), src.size()));
    state.SetBytesProcessed(state.iterations() * std::int64_t(src.size()));
}

void BM_Resample2x(benchmark::State& state)
{
    // A global of the library, set here so that the run does not depend on its earlier value.
    // About 12% of the random bytes (30 of 256) lie below it.
    norv::lib::gNoiseThreshold = 30;
    const int w = int(state.range(0));
    const auto src = Footprint(w, w);
    // Twice the width and twice the height make four times the bytes: 48 x 48 = 2304 in, 9216 out.
    std::vector<std::uint8_t> dst(4 * src.size(), 0);
    for (auto _ : state) {
        norv::engine::Resample2x(src.data(), dst.data(), w, w);
        benchmark::DoNotOptimize(dst.data());
        // Together with the escaped pointer above, makes the compiler treat the output as read, so
        // the writes to dst cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(src.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // Registered at run time, one pair per side. Arg appends the side to the name, as in
    // BM_Resample2x/48.
    for (int side : {48, 64, 256})
        norv::bench::InTurns("BM_ReadWords", BM_ReadWords, "BM_Resample2x", BM_Resample2x,
                             [&](auto* b) { b->Arg(side); });
    using norv::bench::Ratio;
    std::vector<Ratio> ratios;
    // Must list the same sides as the loop above, since the ratios find their benchmarks by these
    // names.
    for (const char* side : {"48", "64", "256"})
        ratios.push_back({std::string("BM_Resample2x/") + side, std::string("BM_ReadWords/") + side, Ratio::Share, 0.10});
    return norv::bench::RunWithRatios(argc, argv, ratios);
}
