// Extracting a downloaded recording: 10,000 frames of 64 x 64 sensors, parsed once in place,
// beside a plain read of the same bytes.
#include "library/link/downloadextractor.h"
#include "ratios.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kFrames = 10'000;
constexpr int kSide = 64;
constexpr int kCells = kSide * kSide;

// Whole-matrix frames with varying sensor values, then the end marker.
const std::vector<std::uint8_t>& recording()
{
    // Built on the first call and kept, so both benchmarks work on the same bytes; each fetches it
    // before its timed loop.
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> s;
        // Per frame 7 header bytes, 4096 cells and one closing byte make 4104; 10,000 frames and
        // the 3-byte end marker give 41,040,003 bytes, so the vector never grows while being
        // filled.
        s.reserve(std::size_t(kFrames) * (7 + kCells + 1) + 3);
        std::uint32_t x = 12345;
        for (int f = 0; f < kFrames; ++f) {
            // The second byte counts frames modulo 256: frame 256 carries 0 again.
            const std::uint8_t header[7] = {0x0F, std::uint8_t(f), 7, 0, 0, kSide, kSide};
            s.insert(s.end(), header, header + 7);
            for (int i = 0; i < kCells; ++i) {
                x = x * 1664525u + 1013904223u;
                // The remainder keeps sensor values within 0 to 199, so no cell can equal the 0xFF
                // that closes a frame and forms the end marker.
                s.push_back(std::uint8_t((x >> 24) % 200));
            }
            s.push_back(0xFF);
        }
        s.insert(s.end(), {0xFF, 0xFF, 0xFF});
        return s;
    }();
    return bytes;
}

void BM_ExtractDownloadedRecording(benchmark::State& state)
{
    const auto& s = recording();
    std::vector<std::uint8_t> images(std::size_t(kFrames) * kCells);
    const norv::link::FrameGeometry g{kSide, kSide, kCells, norv::link::kHeaderPlain};
    for (auto _ : state) {
        const int n = norv::link::ExtractFrames(s.data(), std::int64_t(s.size()), std::int64_t(s.size()), g,
                                                images.data(), nullptr, kFrames, {}, {});
        // A parse that stopped early would do less work and look fast, so a pass counts only with
        // all 10,000 frames.
        if (n != kFrames)
            state.SkipWithError("not every frame was extracted");
        benchmark::DoNotOptimize(images.data());
        benchmark::ClobberMemory();
    }
    // Counts the stream, headers and markers included, not the smaller image output, so the rate
    // compares directly with the baseline's.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.size()));
}
BENCHMARK(BM_ExtractDownloadedRecording)->Unit(benchmark::kMillisecond);

// Baseline: one wide read of the same bytes.
void BM_ReadRecordingBaseline(benchmark::State& state)
{
    const auto& s = recording();
    for (auto _ : state)
        benchmark::DoNotOptimize(norv::bench::ReadWide(s.data(), s.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.size()));
}
BENCHMARK(BM_ReadRecordingBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return norv::bench::RunWithRatios(argc, argv, {{"BM_ExtractDownloadedRecording", "BM_ReadRecordingBaseline"}});
}
