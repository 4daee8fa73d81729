#pragma once
// Reading a recording out of the walkway board: its info block from pipe 1, then its data block
// from pipe 0. The board hands both over in whole pieces of 256 bytes; a block that does not fit
// is drained from its pipe so that the next acquisition starts clean.
//
// ReadWalkwayBlocks runs on any thread and never pumps messages: the plate runs it on a worker
// while the GUI thread shows the progress.
#include "driverboardrequests.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace norv::link {

// The library's info buffer, and the largest data block, by board generation.
inline constexpr std::uint32_t kWalkInfoLimit[2] = {24'752, 49'184};
inline constexpr std::uint32_t kWalkDataLimit[2] = {33'357'824, 66'715'648};
inline constexpr int kWalkInfoPiece = 16'384;
inline constexpr int kWalkDataPiece = 8'192;
inline constexpr int kWalkFailedPasses = 10;
// Bound of one pipe read (a board with nothing to send answers at once).
inline constexpr int kWalkReadTimeoutMs = 2000;

// A size as the board sends it: rounded up to a multiple of 256.
constexpr std::uint32_t WalkBlockSize(std::uint32_t size) { return std::uint32_t((std::uint64_t(size) + 255) / 256 * 256); }

// Whether the sizes a board announces fit the plate's own limits: checked before anything is
// allocated for them, since the board may announce anything up to 4 GB.
constexpr bool WalkSizesFit(std::uint32_t infoSize, std::uint32_t dataSize, int generation)
{
    const int gen = generation == 2 ? 1 : 0;
    // Rounded in 64 bits: a size near 4 GB wraps to nothing in 32.
    const auto rounded = [](std::uint32_t size) { return (std::uint64_t(size) + 255) / 256 * 256; };
    return infoSize > 0 && dataSize > 0 && rounded(infoSize) <= kWalkInfoLimit[gen] &&
           rounded(dataSize) <= kWalkDataLimit[gen];
}

struct WalkwayBlocks {
    DriverHandle dataPipe;           // pipe 0
    DriverHandle infoPipe;           // pipe 1
    int generation = 1;              // 2 for the large-memory boards
    std::uint32_t infoSize = 0;      // as the board reported them
    std::uint32_t dataSize = 0;
    std::span<std::uint8_t> data;    // receives the rounded data size
    std::span<std::uint8_t> info;    // receives the info size
};

// Bytes to receive: both sizes rounded.
std::int64_t WalkTransferBytes(const WalkwayBlocks& blocks);

// 1 when both blocks were read, else -1 (with the log texts of each failure). `received` counts
// the bytes taken so far, for a progress shown elsewhere.
int ReadWalkwayBlocks(const WalkwayBlocks& blocks, std::atomic<std::int64_t>& received);

// Empties both pipes of blocks that are not read, as far as the board can hold.
void DrainWalkwayBlocks(const WalkwayBlocks& blocks);

} // namespace norv::link
