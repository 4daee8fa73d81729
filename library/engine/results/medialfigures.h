#pragma once
// The medio-lateral figures of a dynamic foot's images: each image's loaded cells over rows of the
// plate, split by the foot's sides, in the host's units. What stays the same over the images is
// worked out once, so that a whole foot's series costs little more than reading its images.
#include "resultqueries.h"

#include <cstddef>
#include <cstdint>

namespace norv::engine {

class FootSides;
class TAcqui;

class MedialFigures {
public:
    // Rows firstRow .. firstRow + rows - 1 (1-based), the part of them on the plate.
    MedialFigures(const TAcqui& acqui, FootSides& sides, int firstRow, int rows);

    // The two zones of the 0-based image k of the recording's stream (zeros for an image it lacks).
    void Of(int k, MedialRecord* zone1, MedialRecord* zone2);

private:
    const TAcqui& acqui_;
    FootSides& sides_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint8_t threshold_ = 0;
    bool fits_ = false; // the plate's cells lie within each image
    double cell_ = 0;   // one cell's surface, cm²
    double maxLoad_ = 1;
    double area_ = 1;
    double pressure_ = 1;
    float weightFactor_ = 0;
};

} // namespace norv::engine
