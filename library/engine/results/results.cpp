// Regions and centres of pressure of one image.
#include "library/engine/recording/results.h"

#include "imagefill.h"
#include "imagescan.h"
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
        // A row's sums fit 32 bits unless the row is very long; 32-bit lanes go twice as wide.
        if (lastColumn < (1 << 12)) {
            std::int32_t rowLoad = 0, rowByColumn = 0;
            for (int column = firstColumn; column <= lastColumn; ++column) {
                // Unloaded cells add 0: no branch per cell.
                const std::int32_t v = cells[column - 1] > threshold ? cells[column - 1] : 0;
                rowByColumn += v * column;
                rowLoad += v;
            }
            sums.byColumn += rowByColumn;
            sums.load += rowLoad;
            sums.byRow += std::int64_t(rowLoad) * row;
            continue;
        }
        std::int64_t rowLoad = 0;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const std::int64_t v = cells[column - 1] > threshold ? cells[column - 1] : 0;
            sums.byColumn += v * column;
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

float TResults::WeightFactorOf() const { return ImageFillFor(*Acqui).WeightFactor; }

void TResults::SetPressures(std::int64_t cells, std::int32_t loadSum, std::uint8_t maxValue)
{
    SetPressuresOf(*this, ImageFillFor(*Acqui), cells, loadSum, maxValue);
}

void TResults::CalcRegion(int image, CellRect rect) { CalcRegionAt(ImageAt(image), rect); }

void TResults::ClearRegion()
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
}

void TResults::CalcRegionAt(const std::uint8_t* image, CellRect rect)
{
    ClearRegion();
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
    Sums sums;
    if (r.Column == 1 && r.Columns == w && r.Rows > 0 && w <= kScanColumns && r.Rows <= kScanRows) {
        // Whole rows: the image scan of the band, its rows counted from the band's first.
        const ImageScan scan = ScanImage(image + std::size_t(r.Row - 1) * w, w, r.Rows, threshold);
        sums = {scan.Cells, scan.Load, scan.ByColumn, scan.ByRow + std::int64_t(r.Row - 1) * scan.Load};
    } else {
        sums = WeightedSums(image, w, r.Row, r.Row + r.Rows - 1, r.Column, r.Column + r.Columns - 1, threshold);
    }
    if (sums.load != 0)
        p.Set(double(sums.byColumn) / sums.load - 1, double(sums.byRow) / sums.load - 1);
    return p;
}

void TResults::CalcImage(int image) { CalcImageAt(ImageAt(image)); }

void TResults::CalcImageAt(const std::uint8_t* image)
{
    // The left half's CoP, the right half's and the whole plate's region, read once: the right
    // half's sums are the plate's less the left half's.
    CoPLeft.Clear();
    CoPRight.Clear();
    ClearRegion();
    if (!image || !Acqui)
        return;
    const int w = Acqui->Plate.NbCapX;
    const int h = Acqui->Plate.NbCapY;
    if (w <= 0 || h <= 0)
        return;
    if (w > kScanColumns || h > kScanRows) {
        // Beyond the scan's reach: the separate passes give the same results.
        CalcCoPAt(image, 1, {1, 1, h, w / 2});
        CalcCoPAt(image, 2, {1, w / 2 + 1, h, w - w / 2});
        CalcRegionAt(image, {1, 1, h, w});
        return;
    }
    FillImage(*this, ScanImage(image, w, h, lib::gNoiseThreshold), ImageFillFor(*Acqui));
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
