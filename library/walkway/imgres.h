#pragma once
// Results of one walkway image position, restricted to the rectangles of the steps.
#include <array>
#include <cstdint>

namespace norv::walkway {

constexpr int kMaxSteps = 4;
constexpr int kWindowSide = 64;   // the step window is 64 x 64 bytes, 64 a row

// The plate geometry the per-image results need.
struct CellGeometry {
    int nbCapX = 0;
    int nbCapY = 0;
    float dimCapX = 0;   // mm
    float dimCapY = 0;   // mm
};

using StepBounds = std::array<std::int32_t, kMaxSteps>;

struct StepCop {
    std::uint8_t Valid = 0;
    float X = 0;
    float Y = 0;
};

class TImgRes {
public:
    std::uint8_t Valid = 0;
    float CopX = 0, CopY = 0;
    std::uint8_t WinValid = 0;
    float WinCopX = 0, WinCopY = 0;
    std::uint8_t MaxFound = 0;
    float MaxCol = 0, MaxRow = 0;
    std::uint8_t MaxValue = 0;
    std::int32_t LoadSum = 0;
    double MeanPressure = 0;
    double MaxPressure = 0;
    std::int32_t Surface = 0;
    std::array<float, kMaxSteps> StepSurface{};
    std::array<float, kMaxSteps> StepMeanPressure{};
    std::array<float, kMaxSteps> StepMaxPressure{};
    std::array<StepCop, kMaxSteps> Cop{};
    std::array<std::int32_t, kMaxSteps> StepLoad{};

    // `image` holds nbCapX x nbCapY bytes; any non-zero value counts as load.
    void Compute(const std::uint8_t* image, const CellGeometry& plate, double weight, const StepBounds& firstRow,
                 const StepBounds& lastRow, const StepBounds& firstCol, const StepBounds& lastCol);
    // `window` holds kWindowSide x kWindowSide bytes.
    void ComputeWindowCoP(const std::uint8_t* window);
};

} // namespace norv::walkway
