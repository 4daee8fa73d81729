// Regions and centres of pressure of one image.
#include "results.h"

#include "library/engine/recording/acqui.h"
#include "library/base/settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace norv::engine {

namespace {

// Running sums of one region; 64-bit so that a long walkway plate cannot overflow them.
struct Sums {
    std::int64_t cells = 0;
    std::int64_t load = 0;
    std::int64_t byColumn = 0; // sum of v x (1-based column)
    std::int64_t byRow = 0;    // sum of v x (1-based row)
};

// Load and load-weighted column and row sums of the loaded cells of rows and columns
// [first, last], 1-based, of an image `width` cells wide.
Sums WeightedSums(const std::uint8_t* image, int width, int firstRow, int lastRow, int firstColumn, int lastColumn,
                  std::uint8_t threshold)
{
    Sums sums;
    for (int row = firstRow; row <= lastRow; ++row) {
        const std::uint8_t* cells = image + std::size_t(row - 1) * width;
        std::int64_t rowLoad = 0;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const std::uint8_t v = cells[column - 1];
            if (v <= threshold)
                continue;
            sums.byColumn += std::int64_t(v) * column;
            rowLoad += v;
        }
        sums.load += rowLoad;
        sums.byRow += rowLoad * row;
    }
    return sums;
}

} // namespace

const std::uint8_t* TResults::ImageAt(int image) const
{
    // A plate larger than the recording's images would read past each image.
    if (!Acqui || qsizetype(Acqui->Plate.NbCapX) * Acqui->Plate.NbCapY > Acqui->DimImage)
        return nullptr;
    return Acqui->Image(image);
}

CellRect TResults::Clip(CellRect rect) const
{
    // Rows and columns outside the plate hold nothing: only the part on the plate is read.
    const int w = Acqui ? Acqui->Plate.NbCapX : 0;
    const int h = Acqui ? Acqui->Plate.NbCapY : 0;
    const int r0 = std::max(rect.Row, 1);
    const int c0 = std::max(rect.Column, 1);
    const int r1 = std::min(rect.Row + rect.Rows - 1, h);
    const int c1 = std::min(rect.Column + rect.Columns - 1, w);
    return {r0, c0, std::max(0, r1 - r0 + 1), std::max(0, c1 - c0 + 1)};
}

float TResults::WeightFactorOf() const
{
    const double pitch = double(Acqui->Plate.DimCapX) * Acqui->Plate.DimCapY;
    return pitch > 0 ? float(Acqui->Poids * 1000 * 100 / pitch) : 0.0f;
}

void TResults::SetPressures(std::int64_t cells, std::int32_t loadSum, std::uint8_t maxValue)
{
    // Fewer than four cells keep their count as the surface and no pressure.
    if (cells < 4)
        return;
    WeightFactor = WeightFactorOf();
    const double s = double(cells) * Acqui->Plate.DimCapX * Acqui->Plate.DimCapY * 0.01;
    Surface = std::int32_t(std::nearbyint(s));
    if (s <= 0)
        return;
    MeanPressure = Acqui->Poids * (double(loadSum) * 1000) / s;
    MaxPressure = MeanPressure * maxValue * double(cells) / loadSum;
}

void TResults::CalcRegion(int image, CellRect rect) { CalcRegionAt(ImageAt(image), rect); }

void TResults::CalcRegionAt(const std::uint8_t* image, CellRect rect)
{
    Valid = 0;
    CoP.Clear();
    MaxPoint.Clear();
    FrontMax.Clear();
    RearMax.Clear();
    MaxValue = FrontMaxValue = RearMaxValue = 0;
    LoadSum = 0;
    Surface = 0;
    MeanPressure = 0;
    MaxPressure = 0;
    if (!image || !Acqui)
        return;
    // The halves are taken on the rectangle as given, then the rectangle is cut to the plate.
    const int lastFrontRow = rect.Row - 1 + rect.Rows / 2; // 1-based
    const CellRect r = Clip(rect);
    const int w = Acqui->Plate.NbCapX;
    const std::uint8_t threshold = lib::gNoiseThreshold;
    Sums sums;
    for (int row = r.Row; row < r.Row + r.Rows; ++row) {
        const std::uint8_t* cells = image + std::size_t(row - 1) * w;
        const bool rear = row > lastFrontRow;
        std::int64_t rowLoad = 0;
        for (int column = r.Column; column < r.Column + r.Columns; ++column) {
            const std::uint8_t v = cells[column - 1];
            if (v <= threshold)
                continue;
            ++sums.cells;
            if (v > MaxValue) {
                MaxValue = v;
                MaxPoint.Set(column - 1, row - 1);
            }
            if (rear && v > RearMaxValue) {
                RearMaxValue = v;
                RearMax.Set(column - 1, row - 1);
            }
            sums.byColumn += std::int64_t(v) * column;
            rowLoad += v;
        }
        sums.load += rowLoad;
        sums.byRow += rowLoad * row;
        if (!rear && MaxValue > FrontMaxValue) {
            FrontMaxValue = MaxValue;
            FrontMax = MaxPoint;
        }
    }
    LoadSum = std::int32_t(std::min<std::int64_t>(sums.load, INT32_MAX));
    Surface = std::int32_t(sums.cells);
    if (sums.load < 2)
        return;
    CoP.Set(double(sums.byColumn) / sums.load - 1, double(sums.byRow) / sums.load - 1);
    Valid = 1;
    SetPressures(sums.cells, LoadSum, MaxValue);
}

void TResults::CalcCoP(int image, int kind, CellRect rect) { CalcCoPAt(ImageAt(image), kind, rect); }

void TResults::CalcCoPAt(const std::uint8_t* image, int kind, CellRect rect)
{
    TResultPoint& p = kind == 1 ? CoPLeft : kind == 2 ? CoPRight : CoP;
    p = CoPOf(image, rect);
}

TResultPoint TResults::CoPOf(const std::uint8_t* image, CellRect rect) const
{
    TResultPoint p;
    if (!image || !Acqui)
        return p;
    const CellRect r = Clip(rect);
    const int w = Acqui->Plate.NbCapX;
    const std::uint8_t threshold = lib::gNoiseThreshold;
    const Sums sums = WeightedSums(image, w, r.Row, r.Row + r.Rows - 1, r.Column, r.Column + r.Columns - 1, threshold);
    if (sums.load != 0)
        p.Set(double(sums.byColumn) / sums.load - 1, double(sums.byRow) / sums.load - 1);
    return p;
}

void TResults::CalcImage(int image) { CalcImageAt(ImageAt(image)); }

namespace {

// The one pass over an image reads it in strips of 16 columns down the rows, the strip's sums held
// in vector registers, so that the per-cell work is a short run of byte operations with no branch,
// which the compiler turns into vector code. 8-bit counts per column hold up to 255 rows; the
// 32-bit sums, 256 columns of them.
constexpr int kFastColumns = 256;
constexpr int kFastRows = 255;
// Rows summed in 16-bit lanes before they are added into the 32-bit sums.
constexpr int kBlockRows = 16;
constexpr int kStripColumns = 16;

// GNU vector types: vector code wherever the compiler has vectors, plain loops elsewhere. The lanes
// are split by shifts and masks on the little-endian layout, which keeps them out of order but
// needs no shuffles: 16-bit lane j holds byte 2j (even) or 2j + 1 (odd), and each is split again.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using U32x4 = std::uint32_t __attribute__((vector_size(16)));

// The strip column held by each 32-bit lane once split: even-low, even-high, odd-low, odd-high.
constexpr U32x4 kLaneColumns[4] = {{0, 4, 8, 12}, {2, 6, 10, 14}, {1, 5, 9, 13}, {3, 7, 11, 15}};
constexpr U8x16 kByteColumns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

inline void Split(U16x8 v, U32x4& low, U32x4& high)
{
    low = U32x4(v) & 0xFFFF;
    high = U32x4(v) >> 16;
}

// The sums of a whole image, lane by lane, gathered over its strips. Per column, `prefix` adds up
// the column's running load at each row, from which the row-weighted load follows:
// sum (row + 1) x v = (height + 1) x load - prefix.
struct LaneSums {
    U32x4 load = {}, loadLeft = {};
    U32x4 byColumn = {}, byColumnLeft = {};
    U32x4 prefix = {}, prefixLeft = {};
    U16x8 cells = {};
    U8x16 front = {}, rear = {}; // raw maxima of the front and rear rows
};

// One strip's per-column sums so far, in split lane order.
struct StripSums {
    U32x4 load[4] = {};
    U32x4 prefix[4] = {};
    U8x16 quiet = {}; // rows at or below the threshold
};

// Rows [first, last) of a block into its 16-bit sums: the values above the threshold and the
// running totals of those sums; the raw maximum goes to `top`.
inline void BlockRows(const std::uint8_t* cells, int stride, int first, int last, U8x16 limit, U16x8 (&load)[2],
                      U16x8 (&run)[2], U8x16& quiet, U8x16& top)
{
#pragma GCC unroll 2
    for (int r = first; r < last; ++r) {
        U8x16 raw;
        std::memcpy(&raw, cells + std::size_t(r) * stride, sizeof raw);
        const auto below = U8x16(raw <= limit);
        const U16x8 v = U16x8(raw & ~below);
        quiet -= below;
        top = raw > top ? raw : top;
        load[0] += v & 0xFF;
        load[1] += v >> 8;
        run[0] += load[0];
        run[1] += load[1];
    }
}

// 16 columns from `cells` (rows `stride` bytes apart), the first of them column `column` of the
// image, into the image's sums. Columns below `from` were read already and are left out.
void Strip(const std::uint8_t* cells, int stride, int height, int column, int from, int half, U8x16 limit,
           LaneSums& sums)
{
    StripSums s;
    U8x16 front = {}, rear = {};
    const int frontRows = height / 2;
    for (int b = 0; b < height; b += kBlockRows) {
        const int end = std::min(b + kBlockRows, height);
        U16x8 load[2] = {}, run[2] = {};
        BlockRows(cells, stride, b, std::min(end, frontRows), limit, load, run, s.quiet, front);
        BlockRows(cells, stride, std::max(b, frontRows), end, limit, load, run, s.quiet, rear);
        // The block's prefix sums start from the load of the rows above it.
        const std::uint32_t rows = std::uint32_t(end - b);
        U32x4 blockLoad[4], blockRun[4];
        Split(load[0], blockLoad[0], blockLoad[1]);
        Split(load[1], blockLoad[2], blockLoad[3]);
        Split(run[0], blockRun[0], blockRun[1]);
        Split(run[1], blockRun[2], blockRun[3]);
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            s.prefix[q] += (rows == kBlockRows ? s.load[q] << 4 : s.load[q] * rows) + blockRun[q];
            s.load[q] += blockLoad[q];
        }
    }
    static_assert(kBlockRows == 16);
    sums.front = front > sums.front ? front : sums.front;
    sums.rear = rear > sums.rear ? rear : sums.rear;
    const U8x16 fresh = U8x16(kByteColumns >= std::uint8_t(from - column));
    const U16x8 loaded = U16x8((std::uint8_t(height) - s.quiet) & fresh);
    sums.cells += (loaded & 0xFF) + (loaded >> 8);
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
        const U32x4 col = kLaneColumns[q] + std::uint32_t(column);
        const auto keep = U32x4(col >= std::uint32_t(from));
        const auto left = U32x4(col < std::uint32_t(half));
        const U32x4 load = s.load[q] & keep;
        const U32x4 prefix = s.prefix[q] & keep;
        const U32x4 byColumn = load * (col + 1);
        sums.load += load;
        sums.prefix += prefix;
        sums.byColumn += byColumn;
        sums.loadLeft += load & left;
        sums.prefixLeft += prefix & left;
        sums.byColumnLeft += byColumn & left;
    }
}

// The whole image in strips of 16 columns; the last strip ends on the last column, overlapping
// the one before. An image narrower than a strip is copied beside zeros, which add nothing.
LaneSums ScanImage(const std::uint8_t* image, int width, int height, std::uint8_t threshold)
{
    LaneSums sums;
    const U8x16 limit = U8x16{} + threshold;
    const int half = width / 2;
    if (width < kStripColumns) {
        std::array<std::uint8_t, std::size_t(kFastRows) * kStripColumns> padded{};
        for (int r = 0; r < height; ++r)
            std::memcpy(padded.data() + std::size_t(r) * kStripColumns, image + std::size_t(r) * width,
                        std::size_t(width));
        Strip(padded.data(), kStripColumns, height, 0, 0, half, limit, sums);
        return sums;
    }
    for (int from = 0; from < width; from += kStripColumns) {
        const int column = std::min(from, width - kStripColumns);
        Strip(image + column, width, height, column, from, half, limit, sums);
    }
    return sums;
}

std::uint64_t LaneTotal(U32x4 v) { return std::uint64_t(v[0]) + v[1] + v[2] + v[3]; }

std::uint8_t LaneMax(U8x16 v)
{
    const U8x16 a = __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    v = a > v ? a : v;
    const U8x16 b = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3);
    v = b > v ? b : v;
    const U8x16 c = __builtin_shufflevector(v, v, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1);
    v = c > v ? c : v;
    return std::max(v[0], v[1]);
}

// The region sums of the left half and of the whole image from the lane sums.
void Totals(const LaneSums& lanes, int height, Sums& left, Sums& all)
{
    const auto cells = U32x4(lanes.cells);
    all.cells = std::int64_t(LaneTotal((cells & 0xFFFF) + (cells >> 16)));
    all.load = std::int64_t(LaneTotal(lanes.load));
    all.byColumn = std::int64_t(LaneTotal(lanes.byColumn));
    all.byRow = (height + 1) * all.load - std::int64_t(LaneTotal(lanes.prefix));
    left.load = std::int64_t(LaneTotal(lanes.loadLeft));
    left.byColumn = std::int64_t(LaneTotal(lanes.byColumnLeft));
    left.byRow = (height + 1) * left.load - std::int64_t(LaneTotal(lanes.prefixLeft));
}

// The first cell of rows [firstRow, lastRow) holding `value`, as (column, row), 0-based.
bool FindFirst(const std::uint8_t* image, int width, int firstRow, int lastRow, std::uint8_t value, TResultPoint* p)
{
    const std::size_t begin = std::size_t(firstRow) * width;
    const std::size_t end = std::size_t(lastRow) * width;
    const void* hit = std::memchr(image + begin, value, end - begin);
    if (!hit)
        return false;
    const std::size_t at = std::size_t(static_cast<const std::uint8_t*>(hit) - image);
    p->Set(double(at % std::size_t(width)), double(at / std::size_t(width)));
    return true;
}

} // namespace

void TResults::CalcImageAt(const std::uint8_t* image)
{
    // The left half's CoP, the right half's and the whole plate's region, read once: the right
    // half's sums are the plate's less the left half's.
    CoPLeft.Clear();
    CoPRight.Clear();
    CalcRegionAt(nullptr, {});
    if (!image || !Acqui)
        return;
    const int w = Acqui->Plate.NbCapX;
    const int h = Acqui->Plate.NbCapY;
    if (w <= 0 || h <= 0)
        return;
    if (w > kFastColumns || h > kFastRows) {
        // Beyond the column sums' reach: the separate passes give the same results.
        CalcCoPAt(image, 1, {1, 1, h, w / 2});
        CalcCoPAt(image, 2, {1, w / 2 + 1, h, w - w / 2});
        CalcRegionAt(image, {1, 1, h, w});
        return;
    }
    const int lastFrontRow = h / 2; // 1-based
    const std::uint8_t threshold = lib::gNoiseThreshold;
    const LaneSums lanes = ScanImage(image, w, h, threshold);
    Sums left, all;
    Totals(lanes, h, left, all);
    // The highest cells: the first in row-major order, as a cell-by-cell scan keeps them. A raw
    // value equal to a maximum above 0 is above the threshold, so the raw bytes are searched; and
    // the raw maxima are the loaded ones unless nothing is loaded.
    std::uint8_t front = LaneMax(lanes.front);
    std::uint8_t rear = LaneMax(lanes.rear);
    front = front > threshold ? front : 0;
    rear = rear > threshold ? rear : 0;
    if (front > 0 && FindFirst(image, w, 0, lastFrontRow, front, &FrontMax))
        FrontMaxValue = front;
    if (rear > 0 && FindFirst(image, w, lastFrontRow, h, rear, &RearMax))
        RearMaxValue = rear;
    if (FrontMaxValue >= RearMaxValue) {
        MaxValue = FrontMaxValue;
        MaxPoint = FrontMax;
    } else {
        MaxValue = RearMaxValue;
        MaxPoint = RearMax;
    }
    if (left.load != 0)
        CoPLeft.Set(double(left.byColumn) / left.load - 1, double(left.byRow) / left.load - 1);
    const Sums right{0, all.load - left.load, all.byColumn - left.byColumn, all.byRow - left.byRow};
    if (right.load != 0)
        CoPRight.Set(double(right.byColumn) / right.load - 1, double(right.byRow) / right.load - 1);
    LoadSum = std::int32_t(std::min<std::int64_t>(all.load, INT32_MAX));
    Surface = std::int32_t(all.cells);
    if (all.load < 2)
        return;
    CoP.Set(double(all.byColumn) / all.load - 1, double(all.byRow) / all.load - 1);
    Valid = 1;
    SetPressures(all.cells, LoadSum, MaxValue);
}

void TResults::CalcLeft(int image)
{
    const int w = Acqui ? Acqui->Plate.NbCapX : 0;
    const int h = Acqui ? Acqui->Plate.NbCapY : 0;
    CalcRegion(image, {1, 1, h, w / 2});
}

void TResults::CalcRight(int image)
{
    const int w = Acqui ? Acqui->Plate.NbCapX : 0;
    const int h = Acqui ? Acqui->Plate.NbCapY : 0;
    CalcRegion(image, {1, w / 2 + 1, h, w / 2});
}

void TResults::CalcStepCoP(int stepImage)
{
    // CoP and load sum of a whole image of the step stream; valid from a load sum of 2.
    Valid = 0;
    CoP.Clear();
    LoadSum = 0;
    if (!Acqui || Acqui->DimImage == 0 || stepImage < 0)
        return;
    const qsizetype size = Acqui->DimImage;
    if ((qsizetype(stepImage) + 1) * size > Acqui->StepImages.size())
        return;
    const auto* image = reinterpret_cast<const std::uint8_t*>(Acqui->StepImages.constData()) + stepImage * size;
    const int w = Acqui->Plate.NbCapX;
    const int h = Acqui->Plate.NbCapY;
    if (qsizetype(w) * h > size)
        return;
    const std::uint8_t threshold = lib::gNoiseThreshold;
    const Sums sums = WeightedSums(image, w, 1, h, 1, w, threshold);
    LoadSum = std::int32_t(std::min<std::int64_t>(sums.load, INT32_MAX));
    if (sums.load < 2)
        return;
    CoP.Set(double(sums.byColumn) / sums.load - 1, double(sums.byRow) / sums.load - 1);
    Valid = 1;
}

} // namespace norv::engine
