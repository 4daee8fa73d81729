#pragma once
// Synthetic walks: rectangular footprints laid on a walkway for a range of images.
#include "library/walkway/luresults.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace norv::test {

struct Footprint {
    int firstCol, lastCol, firstRow, lastRow;
    int firstImage, endImage;   // images firstImage .. endImage - 1
    std::uint8_t value = 50;
};

class SyntheticWalk {
public:
    SyntheticWalk(int columns, int rows, int images)
        : w_(columns), h_(rows), n_(images), data_(std::size_t(columns) * rows * (images + 1), 0)
    {
    }

    SyntheticWalk& Stamp(const Footprint& f)
    {
        for (int i = f.firstImage; i < f.endImage; ++i)
            for (int r = f.firstRow; r <= f.lastRow; ++r)
                for (int c = f.firstCol; c <= f.lastCol; ++c)
                    Cell(i, r, c) = f.value;
        return *this;
    }

    std::uint8_t& Cell(int image, int row, int column)
    {
        return data_[std::size_t(image) * w_ * h_ + std::size_t(row) * w_ + column];
    }

    // The walk with its maximum image rebuilt; 5 mm cells, 10 ms an image, 70 kg.
    walkway::LuWalk View(int id = 7)
    {
        const std::size_t size = std::size_t(w_) * h_;
        std::fill_n(data_.begin() + std::ptrdiff_t(size * n_), size, 0);
        for (int i = 0; i < n_; ++i)
            for (std::size_t k = 0; k < size; ++k)
                data_[size * n_ + k] = std::max(data_[size * n_ + k], data_[size * i + k]);
        walkway::LuWalk walk;
        walk.id = id;
        walk.kind = 5;
        walk.plate = {w_, h_, 5.f, 5.f};
        walk.nbImages = n_;
        walk.images = data_.data();
        walk.weight = 70;
        walk.msPerImage = 10;
        walk.frequence = 100;
        walk.noiseThreshold = 0;
        return walk;
    }

private:
    int w_, h_, n_;
    std::vector<std::uint8_t> data_;
};

// Left feet on rows 3..8, right feet on rows 15..20 of a 128 x 24 walkway, 30 images: four steps
// starting at columns 5, 32, 55, 80, twenty columns long, touching at images 0, 7, 12, 18 for ten
// images each (the second for nine).
inline SyntheticWalk FourStepWalk(int steps = 4, bool rightFirst = false)
{
    SyntheticWalk walk(128, 24, 30);
    const int firstCols[] = {5, 32, 55, 80};
    const int firstImages[] = {0, 7, 12, 18};
    const int endImages[] = {10, 16, 22, 28};
    for (int s = 0; s < steps; ++s) {
        const bool upper = (s % 2 == 0) != rightFirst;
        const int row = upper ? 3 : 15;
        walk.Stamp({firstCols[s], firstCols[s] + 19, row, row + 5, firstImages[s], endImages[s]});
    }
    return walk;
}

} // namespace norv::test
