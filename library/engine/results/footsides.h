#pragma once
// The two sides of a dynamic foot's centre-of-pressure path: a cell lies on the side of the path's
// point nearest to it. The side depends only on the cell and the foot's path, so a whole recording's
// medio-lateral figures need each cell's side once, not once per image.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace norv::engine {

class TAcqui;

class FootSides {
public:
    FootSides(const TAcqui& acqui, int foot);

    // Zone 1 or 2 of a point of the plate (0-based sensor column and row, fractions allowed).
    int SideOf(double column, double row) const;
    // The same for a whole cell, found once and kept.
    int SideOfCell(int column, int row);
    // The same for the point (column / scale, row / scale) of a drawing's finer grid, found once per
    // point and kept for the last scale asked; scale 1 or less is a cell.
    int SideOfPoint(int column, int row, int scale);
    // The same by the cell's index in an image (row by row).
    int SideOfIndex(std::size_t cell)
    {
        if (cell < cells_.size() && cells_[cell] != 0)
            return cells_[cell];
        return FindSide(cell);
    }
    // The cells' sides by index, each 1, 2 or 0 until found (FindSides fills those asked for).
    const std::int8_t* Sides()
    {
        if (cells_.empty())
            cells_.assign(std::size_t(width_) * std::size_t(height_), 0);
        return cells_.data();
    }
    // Finds the sides of the cells whose bits are set in `mask`, from cell `first` on.
    void FindSides(std::size_t first, unsigned mask)
    {
        for (; mask != 0; mask &= mask - 1)
            FindSide(first + unsigned(__builtin_ctz(mask)));
    }
    // Whether the recording's foot still has this path, so that the kept sides are its own; read
    // straight from the recording's results, without building the path.
    bool Follows(const TAcqui& acqui, int foot) const;

    // A copy that finds cells' sides on another thread while this one is used, without the
    // drawing's finer grid; Merge takes back the sides it found.
    FootSides Apart() const;
    void Merge(const FootSides& apart);

private:
    FootSides() = default;
    int FindSide(std::size_t cell);
    // The foot's images in the recording's results: [first, last), first possibly out of them.
    static void PathImages(const TAcqui& acqui, int foot, int* first, int* last);

    struct Point {
        float column;
        float row;
        bool operator==(const Point&) const = default;
    };
    int foot_ = 0;
    int width_ = 0;
    int height_ = 0;
    double limit_ = 0;   // no point farther than this is nearer than the foot's first image
    float fallback_ = 0; // the first image's column, for a cell no point is near
    std::vector<Point> path_;
    std::vector<std::int8_t> cells_; // one per cell of the plate, 0 until found
    int scale_ = 0;                  // of `points_`
    std::vector<std::int8_t> points_; // one per point of the finer grid, 0 until found
};

// The sides of the foot `foot` of `acqui`, kept between calls for as long as the foot keeps its path.
// A few recordings' feet are kept at once, so that views drawing several recordings in turn, and
// the figures beside them, find theirs again.
FootSides& KeptSides(const TAcqui& acqui, int foot);

} // namespace norv::engine
