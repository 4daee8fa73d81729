#pragma once
// The three iso-pressure levels of an image: the percentages of its maximum that bound them, the
// classification of every cell into them, and the outline of the loaded area.
#include <cstdint>
#include <span>

namespace norv::engine {

// Zone classes, which are also the colour indexes of the zones and of the contour.
constexpr std::uint8_t kIsoOutline = 103;
constexpr std::uint8_t kIsoZone1 = 104;
constexpr std::uint8_t kIsoZone2 = 105;
constexpr std::uint8_t kIsoZone3 = 106;

// The percentages live in the settings, so that the next NBInit puts the file's values back.
void IsoSetPc(std::uint8_t pc1, std::uint8_t pc2, std::uint8_t pc3);
void IsoGetPc(std::uint8_t* pc1, std::uint8_t* pc2, std::uint8_t* pc3);

struct IsoThresholds {
    std::uint8_t t1 = 0, t2 = 0, t3 = 0;
};
// The thresholds of an image maximum at the current percentages and noise threshold.
IsoThresholds IsoThresholdsOf(std::uint8_t max);

// Writes the class of every source cell into `destination` (at least as long as the source).
void ClassifyIsoZones(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination);

// Marks with kIsoOutline the first loaded cell met from each side of the rectangle of rows
// firstRow..lastRow and columns firstColumn..lastColumn (1-based, inclusive) of an image whose rows
// are rowLength cells long. The part of the rectangle outside the image is left alone.
void MarkOutline(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination, int firstRow,
                 int rowLength, int lastColumn, int lastRow, int firstColumn);

} // namespace norv::engine
