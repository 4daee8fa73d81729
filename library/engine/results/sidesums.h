#pragma once
// The loaded cells (above the threshold) of a run of an image's cells, counted, summed and their
// highest taken on each side of a dynamic foot's path: what the medio-lateral figures of an image
// are built from.
#include "imagescan.h"

#include <cstddef>
#include <cstdint>

namespace norv::engine {

class FootSides;

struct SideSums {
    std::int64_t Cells[2] = {};
    std::int64_t Load[2] = {};
    std::uint8_t Highest[2] = {};
};

// Cells [begin, end) of `image`, indexed as the sides' cells are (row by row over the plate). A
// loaded cell whose side is not known yet has it found on the way. Lanes a processor lacks read as
// narrower ones; wide and widest lanes are the same here.
SideSums SumSides(const std::uint8_t* image, std::size_t begin, std::size_t end, std::uint8_t threshold,
                  FootSides& sides, ScanLanes lanes = ScanLanes::Best);

} // namespace norv::engine
