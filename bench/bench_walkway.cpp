// A 1,000-image walk on a 64 x 256 walkway: cutting the board's info and data blocks into images,
// and cutting them then computing the walk's results, beside a plain read of the data block. Items
// per second are walks per second; bytes per second are data-block bytes.
#include "library/base/settings.h"
#include "library/walkway/acquilu.h"
#include "sim/walkwaysim.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace norv;
using namespace norv::walkway;

constexpr int kImages = 1000;
constexpr int kColumns = 256;
constexpr int kRows = 64;

struct Blocks {
    std::vector<std::uint8_t> info;
    std::vector<std::uint8_t> data;
};

const Blocks& WalkBlocks()
{
    static const Blocks blocks = [] {
        Blocks b;
        for (int i = 0; i < kImages; ++i)
            sim::WalkwayBoardSim::appendImage(sim::WalkwayBoardSim::frameImage(kColumns, i, true, 1, 5), kColumns,
                                              b.info, b.data);
        return b;
    }();
    return blocks;
}

std::unique_ptr<TAcquiLU> EmptyWalk()
{
    auto a = std::make_unique<TAcquiLU>();
    a->TypeAcq = engine::kAcqWalkway;
    a->Plate.NbCapX = kColumns;
    a->Plate.NbCapY = kRows;
    a->Plate.DimCapX = a->Plate.DimCapY = 7.81f;
    a->Plate.CellCount = kColumns * kRows;
    a->DimImage = kColumns * kRows;
    a->NbImages = kImages;
    a->Poids = 70;
    a->Frequence = 100;
    a->MsPerImage = 10;
    a->SizeImageStream();
    lib::gNoiseThreshold = 5;
    return a;
}

void Count(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(WalkBlocks().data.size()));
}

// The baseline: every byte of the data block read once, a word at a time.
void BM_ReadDataBlock(benchmark::State& state)
{
    const std::vector<std::uint8_t>& data = WalkBlocks().data;
    for (auto _ : state)
        benchmark::DoNotOptimize(norv::bench::ReadWide(data.data(), data.size()));
    Count(state);
}

void BM_CutIntoImages(benchmark::State& state)
{
    const Blocks& b = WalkBlocks();
    auto a = EmptyWalk();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a->CutImages(b.info, b.data));
        benchmark::ClobberMemory();
    }
    Count(state);
}

void BM_CutAndCalculate(benchmark::State& state)
{
    const Blocks& b = WalkBlocks();
    auto a = EmptyWalk();
    for (auto _ : state) {
        a->CutImages(b.info, b.data);
        a->BuildMaxImages();
        a->ID_Acq = int(state.iterations());
        benchmark::DoNotOptimize(a->Calculate());
    }
    Count(state);
}

} // namespace

BENCHMARK(BM_ReadDataBlock);
BENCHMARK(BM_CutIntoImages);
BENCHMARK(BM_CutAndCalculate);

int main(int argc, char** argv)
{
    return norv::bench::RunWithRatios(argc, argv,
                                      {{"BM_CutIntoImages", "BM_ReadDataBlock"}, {"BM_CutAndCalculate", "BM_ReadDataBlock"}});
}
