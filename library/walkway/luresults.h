#pragma once
// Analysis of a walk on the walkway: its steps, which foot touched first, per-image and per-step
// results, the gait parameters, the foot angles and the gait line of a step.
//
// Image layout: nbCapX columns (along the walk) by nbCapY rows (across it), one byte a sensor,
// row-major. Rows above the median row carry the left foot, rows below it the right foot.
#include "library/engine/recording/results.h"
#include "library/walkway/imgres.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace norv::walkway {

// Foot codes.
constexpr std::uint8_t kFootUnknown = 0;
constexpr std::uint8_t kFootLeft = 1;
constexpr std::uint8_t kFootRight = 2;

// The walk the results are computed on: `images` holds nbImages images followed by the maximum
// image, each nbCapX x nbCapY bytes.
struct LuWalk {
    std::int32_t id = -1;
    std::uint8_t kind = 0;   // recording kind; 0 is a static footprint
    CellGeometry plate;
    int nbImages = 0;
    const std::uint8_t* images = nullptr;
    double weight = 0;       // kg
    double msPerImage = 0;
    int frequence = 0;       // Hz
    int noiseThreshold = 0;  // a sensor above it is loaded
    float unitFactorPressure = 1;
    bool pressureInKpa = false;

    const std::uint8_t* Image(int position) const
    {
        return images + std::size_t(position) * std::size_t(plate.nbCapX) * std::size_t(plate.nbCapY);
    }
    const std::uint8_t* MaxImage() const { return Image(nbImages); }
    double ForceFactor() const { return pressureInKpa ? 1.0 : 0.09807; }
};

using TimePair = std::array<std::int32_t, 2>;   // left foot, then right foot

// Zones of a split step: outer side, inner side, on the gait line. Cell index = row x nbCapX + column.
enum LuZone { kZoneOuter = 0, kZoneInner = 1, kZoneLine = 2 };

// What one result code hands the host: records or integers, never both.
struct LuItems {
    std::vector<engine::ResultRecord> records;
    std::vector<std::int32_t> integers;
};

// Result codes of ResultList; any other code is the foot curve.
enum LuResultCode : std::int32_t {
    kLuFootCurve = 0,
    kLuStepImages = -1,
    kLuZoneDifference = -2,
    kLuGaitParameters = -3,
    kLuSpeedCadence = -4,
    kLuZoneRatio = -5,
    kLuZoneDifferenceShares = -9,
};

class TLuResults {
public:
    std::int32_t ResultId = -1;
    float MaxForce = 1.0f;
    std::int32_t RefLoad = 0;
    float WeightPerCell = 0;
    std::vector<TImgRes> ImageResults;
    std::uint8_t FirstFoot = kFootUnknown;
    std::int32_t StepCount = 0;
    StepBounds StepFirstCol{-1, -1, -1, -1}, StepLastCol{-1, -1, -1, -1};
    StepBounds StepFirstRow{-1, -1, -1, -1}, StepLastRow{-1, -1, -1, -1};
    StepBounds StepFirstImage{-1, -1, -1, -1}, StepEndImage{-1, -1, -1, -1};
    float Speed = 0;
    float Cadence = 0;
    TimePair StepTime{}, CycleTime{}, SingleSupportTime{}, DoubleSupportTime{}, ContactTime{}, ContactSpan{};
    TimePair StepLength{}, CycleLength{};
    std::array<float, kMaxSteps> FootAngle{};
    std::int32_t MedianRow = -1;
    std::vector<std::vector<std::int32_t>> Zones;   // of the step last split
    bool GaitLineShares = false;                    // off at start, set by the zone difference codes

    // 1 on success or when the results already are the walk's; -1 on a static recording; the negated
    // image position when an image fails.
    std::int32_t Calculate(const LuWalk& walk);
    std::uint8_t FootOfStep(int step) const;
    // 1 with the foot axis (row = slope x column + intercept) and its angle in degrees, or -1.
    std::int32_t CalcFootAngle(int step, float& slope, float& intercept, float& angle) const;
    // Fills the entries of `line` still holding -1; entry i stands for column StepFirstCol[step] + i.
    std::int32_t ExtractGaitLine(int step, std::vector<float>& line) const;

    // Splits the step's loaded cells of the maximum image around its gait line into Zones; 1 or -1.
    std::int32_t SplitZones(int step);
    // Curve of zone `zone` (outer or inner) over image positions first..last.
    std::vector<engine::ResultRecord> ZoneCurve(int zone, int first, int last) const;
    // The items of result code `code` for `step` (1..nbImages: one image position). 1, -1 with
    // fewer than two steps or no gait line, -2 for a step that was not found.
    std::int32_t ResultList(std::int32_t code, std::int32_t step, LuItems& items);

    // The 64 x 64 window of image `position` with every step laid over the others.
    std::vector<std::uint8_t> StepWindow(int position) const;

    // The walk last analysed; its images belong to the walkway recording, which outlives this.
    LuWalk Walk;

private:

    bool Loaded(const std::uint8_t* image, int row, int column) const;
    bool RowLoaded(const std::uint8_t* image, int row, int firstCol, int lastCol) const;
    bool ColumnLoaded(const std::uint8_t* image, int column, int firstRow, int lastRow) const;
    std::int32_t DetectByMedianRow();
    std::int32_t DetectByColumnRuns();
    void FindStepRows();
    void FindStepImages();
    void DecideFirstFootByCop();
    void ComputeGaitParameters();
    void Normalise();
    void FootCurve(int step, LuItems& items) const;
    void StepImageCurve(int step, LuItems& items) const;
    std::int32_t ZoneCurves(int step, bool ratio, LuItems& items);
    std::pair<int, int> GaitLineShare(int zone, const std::uint8_t* image) const;
};

// Halves to even, as every rounding of the walkway results.
inline double RoundEven(double x)
{
    return std::nearbyint(x);
}

} // namespace norv::walkway
