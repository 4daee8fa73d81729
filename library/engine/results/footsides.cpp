/*
 * Tells on which side of a foot's centre-of-pressure path a place on the plate lies, by comparing
 * its column with that of the nearest path point. Answers are worked out on demand and remembered
 * per cell, or per point of a finer grid. A small set of these objects is kept for each thread,
 * and one is reused only while the recording still gives the same path.
 */
#include "footsides.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/recording/results.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace norv::engine {

// The range is half open and cut to the results that exist. An odd count gives the extra image to
// foot 2: 7 images split into 0 to 2 and 3 to 6.
void FootSides::PathImages(const TAcqui& a, int foot, int* first, int* last)
{
    const int n = a.NbImages;
    *first = foot == 1 ? 0 : n / 2;
    *last = std::min<int>(foot == 1 ? n / 2 : n, int(a.Results.size()));
}

// Images without a centre (column 0) are left out of the path. The first image's column is kept
// apart as the dividing line for places with no path point within the limit, even if it is 0.
FootSides::FootSides(const TAcqui& a, int foot)
    : foot_(foot), width_(std::max(0, int(a.Plate.NbCapX))), height_(std::max(0, int(a.Plate.NbCapY))),
      limit_(double(a.Plate.NbCapX) * a.Plate.DimCapX), fallback_(0)
{
    int first, last;
    PathImages(a, foot, &first, &last);
    if (first >= 0 && first < int(a.Results.size()))
        fallback_ = a.Results[std::size_t(first)].CoP.Column;
    path_.reserve(std::size_t(std::max(0, last - first)));
    for (int k = std::max(first, 0); k < last; ++k) {
        const TResultPoint& p = a.Results[std::size_t(k)].CoP;
        if (p.Column != 0)
            path_.push_back({p.Column, p.Row});
    }
}

int FootSides::SideOf(double column, double row) const
{
    // The first point at the smallest hypot wins, as it always has. Squared distances decide
    // wherever they differ by far more than either's rounding, which cannot change that order;
    // only near ties are decided by hypot itself.
    constexpr double kFar = 1 + 1e-9, kNear = 1 - 1e-9;
    // The search starts at the limit as if a point lay there, so only points strictly nearer can
    // be chosen.
    double bestSquare = limit_ * limit_;
    double best = limit_; // the hypot of the nearest point so far, when `known`
    bool known = true;
    double bestX = 0, bestY = 0;
    const Point* nearest = nullptr;
    for (const Point& p : path_) {
        const double dx = column - p.column;
        const double dy = row - p.row;
        const double square = dx * dx + dy * dy;
        if (square < bestSquare * kNear) {
            // The exact distance is put off until a near tie needs it. Going from a square of 25
            // to one of 16 is clear without a hypot.
            known = false;
        } else if (square <= bestSquare * kFar) {
            if (!known) {
                best = std::hypot(bestX, bestY);
                known = true;
            }
            const double d = std::hypot(dx, dy);
            if (!(d < best))
                continue;
            best = d;
        } else {
            continue;
        }
        bestSquare = square;
        bestX = dx;
        bestY = dy;
        nearest = &p;
    }
    const float x = nearest ? nearest->column : fallback_;
    // Foot 2 is the mirror image of foot 1, so the same side number lies on opposite sides of the
    // path for the two feet.
    if (foot_ == 1)
        return column < x ? 1 : 2;
    return column < x ? 2 : 1;
}

int FootSides::SideOfCell(int column, int row)
{
    if (column < 0 || row < 0 || column >= width_ || row >= height_)
        return SideOf(column, row);
    return SideOfIndex(std::size_t(row) * std::size_t(width_) + std::size_t(column));
}

// `column` and `row` count steps of 1/scale cell: at scale 4, column 10 is 2.5 cells. Points off
// the plate are computed each time and not stored.
int FootSides::SideOfPoint(int column, int row, int scale)
{
    if (scale <= 1)
        return SideOfCell(column, row);
    const double x = column / double(scale), y = row / double(scale);
    const int W = width_ * scale, H = height_ * scale;
    if (column < 0 || row < 0 || column >= W || row >= H)
        return SideOf(x, y);
    // Only one scale is remembered. A new one clears the whole grid, so switching back and forth
    // computes everything again.
    if (scale != scale_) {
        scale_ = scale;
        points_.assign(std::size_t(W) * std::size_t(H), 0);
    }
    std::int8_t& side = points_[std::size_t(row) * std::size_t(W) + std::size_t(column)];
    if (side == 0)
        side = std::int8_t(SideOf(x, y));
    return side;
}

// Cells are numbered row by row: with a width of 48, cell 100 is row 2, column 4. In the store 0
// means not computed yet, which works because sides are 1 or 2. An index outside the grid is
// computed without being stored, and a width of 0 is caught before it could divide.
int FootSides::FindSide(std::size_t cell)
{
    if (width_ == 0 || cell >= std::size_t(width_) * std::size_t(height_))
        return SideOf(double(width_ ? cell % std::size_t(width_) : 0), double(width_ ? cell / std::size_t(width_) : 0));
    if (cells_.empty())
        cells_.assign(std::size_t(width_) * std::size_t(height_), 0);
    std::int8_t& side = cells_[cell];
    if (side == 0)
        side = std::int8_t(SideOf(double(cell % std::size_t(width_)), double(cell / std::size_t(width_))));
    return side;
}

// Compares by value everything SideOf depends on, so a recording changed in place is noticed.
// Anything new that affects the answer must be compared here too, or stale sides would be
// returned.
bool FootSides::Follows(const TAcqui& a, int foot) const
{
    int first, last;
    PathImages(a, foot, &first, &last);
    const float fallback = first >= 0 && first < int(a.Results.size()) ? a.Results[std::size_t(first)].CoP.Column : 0;
    if (foot != foot_ || std::max(0, int(a.Plate.NbCapX)) != width_ || std::max(0, int(a.Plate.NbCapY)) != height_ ||
        double(a.Plate.NbCapX) * a.Plate.DimCapX != limit_ || fallback != fallback_)
        return false;
    std::size_t j = 0;
    for (int k = std::max(first, 0); k < last; ++k) {
        const TResultPoint& p = a.Results[std::size_t(k)].CoP;
        if (p.Column == 0)
            continue;
        if (j == path_.size() || !(Point{p.Column, p.Row} == path_[j]))
            return false;
        ++j;
    }
    // A path that has become shorter matches point by point up to its end, and only this count
    // reveals it.
    return j == path_.size();
}

// Copies the path and the cell answers but not the finer grid, so the copy can be filled on its
// own and handed back to Merge.
FootSides FootSides::Apart() const
{
    FootSides c;
    c.foot_ = foot_;
    c.width_ = width_;
    c.height_ = height_;
    c.limit_ = limit_;
    c.fallback_ = fallback_;
    c.path_ = path_;
    c.cells_ = cells_;
    return c;
}

// Only cells still unanswered are taken over. Nothing checks that both objects describe the same
// path, so the caller must pass a copy made from this one.
void FootSides::Merge(const FootSides& apart)
{
    if (cells_.empty()) {
        cells_ = apart.cells_;
        return;
    }
    for (std::size_t i = 0; i < cells_.size() && i < apart.cells_.size(); ++i)
        if (cells_[i] == 0)
            cells_[i] = apart.cells_[i];
}

FootSides& KeptSides(const TAcqui& a, int foot)
{
    // Two measurements of two feet each are what one window shows at most.
    constexpr std::size_t kKept = 4;
    // Each thread has its own set, so no locking is needed. The entries are held by pointer, so
    // reordering the vector leaves returned references valid; one ends when its entry is dropped,
    // after four other paths have been asked for on that thread.
    thread_local std::vector<std::unique_ptr<FootSides>> kept; // the most recently used last
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if ((*it)->Follows(a, foot)) {
            std::rotate(it, it + 1, kept.end());
            return *kept.back();
        }
    // The front entry is the one unused for longest, because each hit is rotated to the back.
    if (kept.size() == kKept)
        kept.erase(kept.begin());
    kept.push_back(std::make_unique<FootSides>(a, foot));
    return *kept.back();
}

} // namespace norv::engine
