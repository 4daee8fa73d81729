// Cleaning freshly read images: a VHM48SNX image with every rule switched on (diagonal
// corrections, first-column rule, 40 ghost cells, positioner), and the multiplexer's three
// filters; beside a copy and plain read of the same image. Each pass first copies the raw image,
// since the rules work in place.
#include "library/link/ghostcells.h"
#include "library/link/imagecleaning.h"
#include "ratios.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 48;
constexpr int kCells = kSide * kSide;

const std::vector<std::uint8_t>& rawImage()
{
    // The generator starts from a fixed seed, so every run cleans the same image.
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> v(kCells);
        std::uint32_t x = 777;
        for (int i = 0; i < kCells; ++i) {
            x = x * 1664525u + 1013904223u;
            // The top four bits decide whether a cell is loaded: 6 of their 16 values pass, about
            // three cells in eight, and the rest stay 0. For x = 0x50640000 the top bits are 5, so
            // the cell is loaded, with 0x5064 = 20580 modulo 220 = 120.
            v[std::size_t(i)] = (x >> 28) < 6 ? std::uint8_t((x >> 16) % 220) : 0;
        }
        return v;
    }();
    return image;
}

const std::vector<norv::link::GhostCell>& ghosts()
{
    static const std::vector<norv::link::GhostCell> list = [] {
        std::vector<int> cells;
        for (int i = 0; i < 40; ++i)
            cells.push_back(97 + i * 53);
        return norv::link::BuildGhostCells(cells, kSide, kSide);
    }();
    return list;
}

void BM_CleanVhm48Image(benchmark::State& state)
{
    norv::link::DriverCleaning rules;
    rules.plateType = norv::link::kTypeVhm48Snx;
    rules.columns = rules.rows = kSide;
    rules.lineOff = true;
    rules.threshold = 6;
    rules.corrections = {35, 50, 20, 10, 5};
    rules.firstColumnRule = true;
    // Only the address is stored; the list is static and so outlives the rules.
    rules.ghosts = &ghosts();
    rules.positioner = 1;
    std::vector<std::uint8_t> image(kCells);
    for (auto _ : state) {
        std::memcpy(image.data(), rawImage().data(), kCells);
        norv::link::CleanDriverImages(image.data(), 1, rules);
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kCells);
}
BENCHMARK(BM_CleanVhm48Image);

void BM_MuxFilters(benchmark::State& state)
{
    std::vector<std::uint8_t> image(kCells);
    for (auto _ : state) {
        std::memcpy(image.data(), rawImage().data(), kCells);
        // The three filters run in place one after another, each on what the previous one left, so
        // their order is part of what is measured.
        norv::link::ColumnFilter(image.data(), kSide, kSide);
        norv::link::DiagonalFilter(image.data(), kSide, kSide);
        norv::link::ApplyGhostFilter(image.data(), kCells, ghosts());
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    // One image of 2304 bytes per pass, counted the same way in all three benchmarks so that their
    // rates compare.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kCells);
}
BENCHMARK(BM_MuxFilters);

// Baseline: the copy and one plain read of the image.
void BM_CopyAndReadBaseline(benchmark::State& state)
{
    std::vector<std::uint8_t> image(kCells);
    for (auto _ : state) {
        // The copy belongs in the baseline because both cleaning benchmarks pay for it in every
        // pass; the ratio then reflects the rules rather than the memcpy.
        std::memcpy(image.data(), rawImage().data(), kCells);
        benchmark::DoNotOptimize(norv::bench::ReadWide(image.data(), kCells));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kCells);
}
BENCHMARK(BM_CopyAndReadBaseline);

} // namespace

int main(int argc, char** argv)
{
    // Pairs are given by registered name, so renaming a benchmark function means changing its
    // string here too.
    return norv::bench::RunWithRatios(argc, argv,
                                      {{"BM_CleanVhm48Image", "BM_CopyAndReadBaseline"},
                                       {"BM_MuxFilters", "BM_CopyAndReadBaseline"}});
}
