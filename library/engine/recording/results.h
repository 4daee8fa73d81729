#pragma once
// The results of one pressure image: centres of pressure of the image and of its halves, the
// highest cell, load sum, loaded surface and pressures, and for the images that carry a foot's
// outline the quadrant centres and maxima and the edge points from which the foot axes are built.
// The recording object keeps one per image; the results room (library/engine/results/) computes
// them and holds the routines declared here.
//
// Coordinates are 0-based sensor coordinates (column 0 the plate's left edge, row 0 its front
// edge); rectangles passed to the routines are 1-based (first row, first column, row count,
// column count). A cell is loaded when its value is above gNoiseThreshold, unless a routine says
// "at or above". Nothing here allocates except the zone list, on first use.
#include <array>
#include <cstdint>
#include <vector>

namespace norv::engine {

class TAcqui;

struct TResultPoint {
    std::uint8_t Valid = 0;
    float Column = 0;
    float Row = 0;

    void Set(double column, double row)
    {
        Valid = 1;
        Column = float(column);
        Row = float(row);
    }
    void Clear() { *this = TResultPoint{}; }
};

// 1-based rectangle: first row, first column, row count, column count.
struct CellRect {
    int Row = 1;
    int Column = 1;
    int Rows = 0;
    int Columns = 0;
};

constexpr int kZoneCellMax = 200;

// The cells of one zone: how many, then their indexes in an image.
struct ZoneCells {
    std::int32_t Count = 0;
    std::array<std::int32_t, kZoneCellMax> Cells{};

    void Add(int index)
    {
        if (Count < kZoneCellMax)
            Cells[std::size_t(Count++)] = index;
    }
};

// The 24-byte item that the result exports append to the host's lists; each export fills the
// fields it computes and leaves the others 0.
struct ResultRecord {
    float Surface = 0;
    float MaxPressure = 0;
    float MeanPressure = 0;
    float LoadSum = 0;
    float Time = 0;
    float Force = 0;
};
static_assert(sizeof(ResultRecord) == 24);

// Load shares of a region: surface in the host's area unit, load as a percentage of the whole
// image and as a percentage of the two regions together.
struct RepartitionRecord {
    float Surface = 0;
    float Load = 0;
    float Share = 0;
};

// The perpendicular from a point to a line. A horizontal line has a vertical perpendicular: then
// `Vertical` is set and `Intercept` holds its column.
struct Perpendicular {
    bool Vertical = false;
    float Slope = 0;
    float Intercept = 0;
    TResultPoint Foot;
    float Distance = 0; // mm
};

// Where a perpendicular to a foot axis cuts the two edge lines of the foot.
struct FootWidth {
    TResultPoint Cut1; // first-search edge line
    TResultPoint Cut2; // second-search edge line
    float Distance1 = 0;
    float Distance2 = 0;
};

// Quadrant order: front-left, front-right, rear-left, rear-right.
enum Quadrant { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3 };

// EdgePoints: first search side 1 front, side 2 front, side 1 rear, side 2 rear, then the second
// search in the same order.
constexpr int EdgeIndex(int side, int search, bool rear) { return (search - 1) * 4 + (rear ? 2 : 0) + (side - 1); }

class TResults {
public:
    TResults() = default;
    explicit TResults(const TAcqui* acqui) : Acqui(acqui) {}

    std::uint8_t Valid = 0;
    TResultPoint CoP;
    TResultPoint CoPLeft;
    TResultPoint CoPRight;
    TResultPoint MaxPoint;
    std::uint8_t MaxValue = 0;
    double MaxPressure = 0;
    double MaxPressure2 = 0;
    TResultPoint FrontMax;
    TResultPoint RearMax;
    std::uint8_t FrontMaxValue = 0;
    std::uint8_t RearMaxValue = 0;
    std::int32_t LoadSum = 0;
    std::int32_t LoadSum2 = 0;
    double MeanPressure = 0;
    double MeanPressure2 = 0;
    // First the number of loaded cells, then (from four cells on) the surface in cm², rounded.
    std::int32_t Surface = 0;
    std::int32_t Surface2 = 0;
    // Grams per cm² on one sensor if it carried the whole body weight.
    float WeightFactor = 0;
    std::array<TResultPoint, 4> QuadCoP{};
    std::array<TResultPoint, 4> QuadMax{};
    std::array<TResultPoint, 8> EdgePoints{};
    std::int32_t FirstRow = 0;
    std::array<std::uint8_t, 4> QuadMaxValue{};
    // 12 zones for the extended zones, 2 for the two-zone split; empty until first use.
    std::vector<ZoneCells> ZoneList;
    const TAcqui* Acqui = nullptr;

    // --- regions (image: 0-based index into the recording's stream) ---
    // CoPs of both halves and the region of the whole plate, in one pass over the image.
    void CalcImage(int image);
    void CalcLeft(int image);
    void CalcRight(int image);
    void CalcRegion(int image, CellRect rect);
    // Kind 0 writes CoP, 1 CoPLeft, 2 CoPRight.
    void CalcCoP(int image, int kind, CellRect rect);
    // CoP and LoadSum of a whole image of the recording's step stream.
    void CalcStepCoP(int stepImage);

    // The same over a raw image of the recording's geometry (the step stream, tests, benchmarks).
    void CalcImageAt(const std::uint8_t* image);
    void CalcRegionAt(const std::uint8_t* image, CellRect rect);

    // --- zones ---
    // Load shares above and below a split row; part 0 all columns, 1 the left half, 2 the right.
    void CalcRepartition(int image, int part, int columns, int rows, int splitRow, RepartitionRecord* a,
                         RepartitionRecord* b);
    // The twelve zones of a maximum image between two lines (row = a x column + b) and five row
    // bounds (1-based rows). Result 1.
    int CalcZoneExt(int image, int foot, float a3, float b3, float a4, float b4, const std::array<int, 5>& bounds);
    // Appends one zone item per image of the foot to `items`; -1 for a zone outside the list.
    int GetZoneExt(int foot, int zone, std::vector<ResultRecord>& items);

    // --- foot geometry ---
    void CalcQuadrants(int image);
    void FindMax(int image, CellRect rect, TResultPoint* point, std::uint8_t* value) const;
    // Edge point of a quadrant (side 1 the left squares, 2 the right ones; search 1 or 2).
    void FindEdge(int image, int side, int search, CellRect rect, TResultPoint* point) const;
    void CalcAxisLines(int image);
    void FindEdgePoints(int image, int side, int search, CellRect rect);
    // The narrowest of the first rows (1-based); sets FirstRow.
    int FindAxisPoints(int image);
    // Axis kinds 0..7 and 9: 1 with the line, or -1.
    int GetAxisLine(int kind, float* slope, float* intercept) const;
    int PerpendicularFoot(int kind, TResultPoint m, Perpendicular* out) const;
    int FootWidthAt(int kind, TResultPoint m, FootWidth* out) const;
    // Angle in degrees between the lines of a pair: 0 CoP axes, 1 maxima axes, 2 edge lines.
    int AxisAngle(int kind, float* degrees) const;

private:
    const std::uint8_t* ImageAt(int image) const;
    void CalcCoPAt(const std::uint8_t* image, int kind, CellRect rect);
    TResultPoint CoPOf(const std::uint8_t* image, CellRect rect) const;
    // The front point P and the rear point Q of an axis kind; false for a kind without a line.
    bool AxisEnds(int kind, TResultPoint* p, TResultPoint* q) const;
    // Where the perpendicular through M to the axis (a, b) lies: slope and intercept, or vertical.
    static Perpendicular PerpendicularTo(float a, float b, TResultPoint m);
    void FindMaxAt(const std::uint8_t* image, CellRect rect, TResultPoint* point, std::uint8_t* value) const;
    void QuadMaximaAt(const std::uint8_t* image);
    void SetPressures(std::int64_t cells, std::int32_t loadSum, std::uint8_t maxValue);
    // What a region without a loaded cell leaves.
    void ClearRegion();
    float WeightFactorOf() const;
    // The rectangle cut to the plate.
    CellRect Clip(CellRect rect) const;
};

} // namespace norv::engine
