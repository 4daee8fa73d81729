/*
 * Reduces one pressure image to load, surface, pressures and centre of pressure, for the step
 * rectangles together and one by one. Compute scans the rectangles and resets WinValid along with
 * its own flags, so ComputeWindowCoP has to run after it. The pressures still rest on raw load
 * sums when they leave here; TLuResults::Normalise divides them by the walk's reference load.
 */
#include "library/walkway/imgres.h"

#include <algorithm>
#include <cmath>

namespace norv::walkway {

void TImgRes::Compute(const std::uint8_t* image, const CellGeometry& plate, double weight, const StepBounds& firstRow,
                      const StepBounds& lastRow, const StepBounds& firstCol, const StepBounds& lastCol)
{
    // The per-step largest values are kept: they only start at 0 in a new object.
    Valid = 0;
    WinValid = 0;
    MaxFound = 0;
    MaxValue = 0;
    LoadSum = 0;
    MeanPressure = 0;
    MaxPressure = 0;
    Surface = 0;
    StepSurface = {};
    StepMeanPressure = {};
    Cop = {};
    StepLoad = {};

    double sumC = 0, sumR = 0;
    std::array<double, kMaxSteps> stepC{}, stepR{};
    std::array<int, kMaxSteps> stepCells{};
    int cells = 0;
    for (int s = 0; s < kMaxSteps; ++s) {
        // Bounds of -1 mark a rectangle that was not found. Skipping them also keeps the start
        // indices from going negative, so only the upper ends need clamping. A cell inside two
        // rectangles counts twice in the totals.
        if (firstRow[s] < 0 || lastRow[s] < firstRow[s] || firstCol[s] < 0 || lastCol[s] < firstCol[s])
            continue;
        // Rectangles are clamped to the plate: a column past it reads nothing.
        const int r1 = std::min<int>(lastRow[s], plate.nbCapY - 1);
        const int c1 = std::min<int>(lastCol[s], plate.nbCapX - 1);
        for (int r = firstRow[s]; r <= r1; ++r) {
            for (int c = firstCol[s]; c <= c1; ++c) {
                const std::uint8_t v = image[r * plate.nbCapX + c];
                if (v == 0)
                    continue;
                ++cells;
                ++stepCells[s];
                if (v > MaxValue) {
                    MaxValue = v;
                    MaxFound = 1;
                    MaxCol = float(c);
                    MaxRow = float(r);
                }
                LoadSum += v;
                sumC += double(v) * c;
                sumR += double(v) * r;
                StepLoad[s] += v;
                stepC[s] += double(v) * c;
                stepR[s] += double(v) * r;
                if (v > StepMaxPressure[s])
                    StepMaxPressure[s] = v;
            }
        }
    }
    // Below a sum of 2, Valid stays 0 and no centre, surface or mean pressure is computed.
    if (LoadSum < 2)
        return;
    Valid = 1;
    // The 0.5 moves the centre from a cell's index to its middle: load in column 10 alone gives
    // 10.5.
    CopX = float(sumC / LoadSum + 0.5);
    CopY = float(sumR / LoadSum + 0.5);
    // Square millimetres to square centimetres: a cell of 10 x 5 mm covers 0.5.
    const double cellArea = double(plate.dimCapX) * plate.dimCapY * 0.01;
    for (int s = 0; s < kMaxSteps; ++s) {
        if (StepLoad[s] == 0)
            continue;
        Cop[s] = {1, float(stepC[s] / StepLoad[s] + 0.5), float(stepR[s] / StepLoad[s] + 0.5)};
        StepSurface[s] = float(stepCells[s] * cellArea);
        StepMeanPressure[s] = StepSurface[s] != 0 ? float(weight * StepLoad[s] * 1000 / StepSurface[s]) : 0.f;
    }
    if (cells > 0) {
        const double surface = cells * cellArea;
        Surface = std::int32_t(std::nearbyint(surface));
        if (surface > 0) {
            MeanPressure = weight * LoadSum * 1000 / surface;
            // The mean times peak over average cell value: cells of 10 and 30 give a factor of 30
            // x 2 / 40 = 1.5.
            MaxPressure = MeanPressure * MaxValue * cells / LoadSum;
        }
    }
}

void TImgRes::ComputeWindowCoP(const std::uint8_t* window)
{
    double sum = 0, sumC = 0, sumR = 0;
    for (int r = 0; r < kWindowSide; ++r) {
        for (int c = 0; c < kWindowSide; ++c) {
            const std::uint8_t v = window[r * kWindowSide + c];
            sum += v;
            sumC += double(v) * c;
            sumR += double(v) * r;
        }
    }
    if (sum < 2)
        return;
    WinValid = 1;
    WinCopX = float(sumC / sum + 0.5);
    WinCopY = float(sumR / sum + 0.5);
}

} // namespace norv::walkway
