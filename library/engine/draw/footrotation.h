#pragma once
// Turning a foot by any angle: each image is laid out as a picture of 8 x 8 pixel cells, turned
// about the picture's centre and sampled back at the cells' centres. The sampling depends only on
// the angle and the grid, so it is worked out once as a cell-to-cell mapping.
#include <cstdint>
#include <vector>

namespace norv::engine {

class TAcqui;

class RotationMap {
public:
    // The mapping of an n x n grid turned by `degrees` (positive turns clockwise on the screen).
    RotationMap(int n, int degrees);
    int side() const { return n_; }
    int degrees() const { return degrees_; }
    // Source cell of destination cell (row, column), or -1 when it comes from outside the grid.
    int SourceOf(int row, int column) const { return source_[std::size_t(row) * n_ + column]; }

    // Turns a `width` x `height` image (width x height bytes) inside the n x n grid, n at least
    // the larger side. Cells below the noise threshold and cells from outside the grid become 0.
    void Apply(const std::uint8_t* image, int width, int height, std::uint8_t* out) const;

private:
    int n_ = 0;
    int degrees_ = 0;
    std::vector<int> source_;
};

// Rotation result codes of a failure.
constexpr std::int32_t kRotateNotLoaded = -2;   // the recording could not be loaded
constexpr std::int32_t kRotateRefused = -3;     // in-memory turn of a kind without two maximum images
constexpr std::int32_t kRotateNotStored = -4;   // the turned recording could not be stored

// Turns foot 1 by angleLeft and foot 2 by angleRight degrees (0 leaves a foot alone). Whole: every
// image, rescaled to 255 and stored as a new recording whose identifier is returned. Otherwise the
// two maximum images of the loaded recording in memory, and -1.
std::int32_t RotateFoot(std::int32_t id, int angleLeft, int angleRight, bool whole);

} // namespace norv::engine
