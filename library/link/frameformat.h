#pragma once
// The image frame of the BXEN15 and K40 boards, shared by the live parser and the download
// extractor:
//   0x0F, tag, header length H (7, or 15 with load cells), first row, first column, rows R,
//   columns C, [0x23, 0x01, three 16-bit big-endian load-cell values: right, left, front],
//   R x C sensor bytes row after row, 0xFF.
// A frame of R x C = 0 is an empty image; cells outside the zone are 0. Three 0xFF bytes in a row
// end a downloaded recording.
#include <QString>
#include <cstdint>
#include <functional>

namespace norv::link {

constexpr std::uint8_t kFrameStart = 0x0F;
constexpr std::uint8_t kFrameEnd = 0xFF;
constexpr int kHeaderPlain = 7;
constexpr int kHeaderLoadCells = 15;
constexpr int kLoadCellBytes = 6; // three 16-bit values per image

// What the parsers need to know of the board and the measure.
struct FrameGeometry {
    int rows = 48;
    int columns = 48;
    int imageBytes = 48 * 48; // size of one image slot of the destination
    int headerLength = kHeaderPlain;
};

// Frame counters of a measure (cleared by each start, only counted).
struct FrameCounters {
    int truncated = 0;
    int noEndByte = 0;
    int images = 0;
    int zoneOut = 0;
};

// Receives a log line; may be empty (then nothing is formatted).
using TraceFn = std::function<void(const QString&)>;

// Copies the zone of a frame into an image slot: cell (row, column) = data[(row - r0) * C + (column - c0)]
// at index row * columns + column; cells at or beyond imageBytes are skipped and logged.
void CopyZone(const std::uint8_t* data, int r0, int c0, int rows, int cols, const FrameGeometry& g,
              std::uint8_t* image, const TraceFn& trace);

} // namespace norv::link
