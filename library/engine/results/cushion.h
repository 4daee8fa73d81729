#pragma once
// Foot indices on one foot image: the first and last rows of the forefoot, the arch index and
// class of a static print, the gait line, the centre-of-pressure excursion index (CPEI) and the
// ten-zone map of the maxima. Side 1 is the left half of the image, side 2 the right half; inner
// means towards the middle of the plate.
#include "library/engine/recording/results.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace norv::engine {

// row = A x column + B
struct CushionLine {
    float A = 0;
    float B = 0;
};

struct CushionRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Zone codes of the ten-zone map; cells outside every zone keep kNoZone.
constexpr std::uint8_t kNoZone = 255;
constexpr int kMax9Zones = 10;

class TCushion {
public:
    // The image (width x height bytes, row-major) stays the caller's and must outlive the object.
    TCushion(const std::uint8_t* image, int width, int height, int shoeSize);

    int Threshold = 5; // cells strictly above it are loaded
    int Width = 0;
    int Height = 0;
    int Cells = 0;
    int ShoeSize = 0;

    // Per side, at side - 1.
    std::array<int, 2> HeelCutRow{};
    std::array<int, 2> FootFirstRow{};
    std::array<int, 2> FootLastRow{};
    std::array<TResultPoint, 2> OuterPoint{};
    std::array<TResultPoint, 2> InnerPoint{};
    std::array<TResultPoint, 2> HeelCentre{};
    std::array<TResultPoint, 2> AttackPoint{};
    std::array<TResultPoint, 2> ForefootCentre{};
    std::array<CushionRect, 2> HeelRect{};
    std::array<CushionLine, 3> StripLines{};
    std::array<CushionLine, 4> PerpLines{};
    CushionLine AxisLine;
    int PointCount = 0;

    // Side 0 the whole width, 1 the left half, 2 the right half.
    bool RowHasLoad(int side, int row) const;
    // Rows top..bottom inclusive.
    bool ColumnHasLoad(int column, int top, int bottom) const;

    // The row before the forefoot, skipping a separate toe block: -2 without one (a print that
    // starts on row 0 has none).
    int FirstRow(int side);
    // The lowest loaded row, row 0 not read; -1 when none.
    int LastRow(int side) const;
    // Percentage of the side's loaded cells in the middle band of the foot.
    int ArchIndex(int side);
    // Arch classes of sides 1 and 2 (0, 1 or 2) and their indices.
    std::pair<int, int> CalcArch(int* index1, int* index2);
    static int CombineFlags(std::pair<int, int> classes);

    TResultPoint FindForefootPoint(int side, bool inner) const;
    bool CalcGaitLine(int side);
    // `cop` holds the centre of pressure of each image of the foot. False when the gait line
    // fails, when no point has a column, or when the foot width is 0 (the value is then
    // 2147483647; in the other cases it is not written).
    bool CalcCpei(int side, const std::vector<TResultPoint>& cop, float pitch, int* value);
    // Fills `zones` (Cells bytes) with the zone code of each loaded cell. Needs CalcGaitLine.
    bool SegmentMax9(int side, std::uint8_t* zones);

private:
    std::uint8_t At(int row, int column) const { return image_[row * Width + column]; }
    void HalfColumns(int side, int* first, int* last) const;
    const std::uint8_t* image_;
};

constexpr int kCpeiNoWidth = 2147483647;

} // namespace norv::engine
