#pragma once
// An entry's region from the scan of its image, inline so that the results pass builds it in its
// own loop with what stays the same over the recording worked out once.
#include "imagescan.h"
#include "rounding.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/recording/results.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace norv::engine {

// What a recording's entries share.
struct ImageFill {
    int Width = 1;
    // Rows by a multiply and shift: exact for the fewer than 65536 cells of at most 256 columns
    // that a scan reads.
    std::uint64_t RowInverse = 1 << 24;
    float DimCapX = 0, DimCapY = 0;
    double Weight = 0;
    // Grams per cm² on one sensor of the plate if it carried the whole body weight.
    float WeightFactor = 0;
};

inline ImageFill ImageFillFor(const TAcqui& a)
{
    ImageFill f;
    f.Width = std::max<int>(a.Plate.NbCapX, 1);
    f.RowInverse = ((std::uint32_t(1) << 24) + std::uint32_t(f.Width) - 1) / std::uint32_t(f.Width);
    f.DimCapX = a.Plate.DimCapX;
    f.DimCapY = a.Plate.DimCapY;
    f.Weight = a.Poids;
    const double pitch = double(a.Plate.DimCapX) * a.Plate.DimCapY;
    f.WeightFactor = pitch > 0 ? float(a.Poids * 1000 * 100 / pitch) : 0.0f;
    return f;
}

// The surface and pressures of a region; fewer than four cells keep their count as the surface
// and no pressure.
[[gnu::always_inline]] inline void SetPressuresOf(TResults& r, const ImageFill& f, std::int64_t cells,
                                                   std::int32_t loadSum, std::uint8_t maxValue)
{
    if (cells < 4)
        return;
    r.WeightFactor = f.WeightFactor;
    const double s = double(cells) * f.DimCapX * f.DimCapY * 0.01;
    r.Surface = std::int32_t(NearbyInt(s));
    if (s <= 0)
        return;
    r.MeanPressure = f.Weight * (double(loadSum) * 1000) / s;
    r.MaxPressure = r.MeanPressure * maxValue * double(cells) / loadSum;
}

// The region, both halves' centres and the highest cells of an entry whose region is still blank.
[[gnu::always_inline]] inline void FillImage(TResults& e, const ImageScan& scan, const ImageFill& f)
{
    // The highest cells: the first in row-major order, as a cell-by-cell scan keeps them. The
    // points are set from plain integers, never copied whole, which would read back at once what
    // was just written in parts.
    const int w = f.Width;
    const auto rowOf = [&](int at) { return int((std::uint64_t(std::max(at, 0)) * f.RowInverse) >> 24); };
    const int frontRow = rowOf(scan.FrontAt), rearRow = rowOf(scan.RearAt);
    const int frontColumn = scan.FrontAt - frontRow * w, rearColumn = scan.RearAt - rearRow * w;
    if (scan.FrontAt >= 0) {
        e.FrontMax.Set(frontColumn, frontRow);
        e.FrontMaxValue = scan.Front;
    }
    if (scan.RearAt >= 0) {
        e.RearMax.Set(rearColumn, rearRow);
        e.RearMaxValue = scan.Rear;
    }
    const bool inFront = e.FrontMaxValue >= e.RearMaxValue;
    e.MaxValue = inFront ? e.FrontMaxValue : e.RearMaxValue;
    if ((inFront ? scan.FrontAt : scan.RearAt) >= 0)
        e.MaxPoint.Set(inFront ? frontColumn : rearColumn, inFront ? frontRow : rearRow);
    // A centre's two quotients in one division; each is the one a division alone gives.
    using Pair = double __attribute__((vector_size(16)));
    const auto centre = [](std::int64_t load, std::int64_t byColumn, std::int64_t byRow) {
        const double l = load != 0 ? double(load) : 1;
        return Pair{double(byColumn), double(byRow)} / Pair{l, l} - 1;
    };
    const std::int64_t rightLoad = scan.Load - scan.LeftLoad;
    const Pair l = centre(scan.LeftLoad, scan.LeftByColumn, scan.LeftByRow);
    const Pair r = centre(rightLoad, scan.ByColumn - scan.LeftByColumn, scan.ByRow - scan.LeftByRow);
    const Pair c = centre(scan.Load, scan.ByColumn, scan.ByRow);
    if (scan.LeftLoad != 0)
        e.CoPLeft.Set(l[0], l[1]);
    if (rightLoad != 0)
        e.CoPRight.Set(r[0], r[1]);
    e.LoadSum = std::int32_t(std::min<std::int64_t>(scan.Load, INT32_MAX));
    e.Surface = std::int32_t(scan.Cells);
    if (scan.Load < 2)
        return;
    e.CoP.Set(c[0], c[1]);
    e.Valid = 1;
    SetPressuresOf(e, f, scan.Cells, e.LoadSum, e.MaxValue);
}

} // namespace norv::engine
