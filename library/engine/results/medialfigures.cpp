/*
 * Turns one image's cells, summed over a band of rows and split into two zones, into surface and
 * pressure figures. The constructor works out the band and scale factors once, and each call to Of
 * makes one summing pass that serves both records.
 */
#include "medialfigures.h"

#include "footsides.h"
#include "imagefill.h"
#include "rounding.h"
#include "sidesums.h"

#include "library/base/config.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"

#include <algorithm>
#include <climits>

namespace norv::engine {

MedialFigures::MedialFigures(const TAcqui& a, FootSides& sides, int firstRow, int rows)
    : acqui_(a), sides_(sides), threshold_(lib::gNoiseThreshold)
{
    // The rows asked for are one run of cells, laid out as the sides' cells are.
    const int height = a.Plate.NbCapY;
    // Rows count from 1 and are cut to the plate: firstRow 3 with 2 rows at width 10 gives cells
    // 20 up to, not including, 40.
    const int first = std::max(firstRow, 1);
    const int last = std::min(firstRow + rows - 1, height);
    const std::size_t width = std::size_t(std::max<int>(a.Plate.NbCapX, 0));
    if (last >= first) {
        begin_ = std::size_t(first - 1) * width;
        end_ = std::size_t(last) * width;
    }
    // A plate with more cells than DimImage makes Of pass a null image.
    fits_ = qsizetype(a.Plate.NbCapX) * a.Plate.NbCapY <= a.DimImage;
    cell_ = double(a.Plate.DimCapX) * a.Plate.DimCapY * 0.01;
    // Used as a divisor, so it must stay above zero.
    maxLoad_ = a.MaxLoadSum > 0 ? a.MaxLoadSum : 1;
    area_ = lib::gUnitFactorArea;
    pressure_ = lib::gUnitFactorPressure;
    weightFactor_ = ImageFillFor(a).WeightFactor;
}

void MedialFigures::Of(int k, MedialRecord* zone1, MedialRecord* zone2)
{
    const SideSums sums = SumSides(fits_ ? acqui_.Image(k) : nullptr, begin_, end_, threshold_, sides_);
    auto fill = [&](int z, MedialRecord* out) {
        if (!out)
            return;
        const double s = double(sums.Cells[z]) * cell_;
        const std::int32_t surface = std::int32_t(NearbyInt(s));
        const std::int32_t load = std::int32_t(std::min<std::int64_t>(sums.Load[z], INT32_MAX));
        double mean = 0, max = 0;
        if (s != 0)
            mean = acqui_.Poids * (double(load) * 1000) / s;
        // Load and cell count cancel, leaving Highest x Poids x 1000 / cell_.
        if (load != 0)
            max = mean * sums.Highest[z] * double(sums.Cells[z]) / load;
        out->Surface = float(surface * area_);
        out->MaxPressure = float(max / maxLoad_ * pressure_);
        // Tests the rounded surface: 0.4 rounds to 0 and gives 1.0, though max still used 0.4.
        out->MeanPressure = surface != 0 ? float(load * double(acqui_.DynFactor) / surface * 1000 * pressure_) : 1.0f;
        out->LoadPressure = float(load * double(weightFactor_) / maxLoad_ * pressure_);
    };
    fill(0, zone1);
    fill(1, zone2);
}

} // namespace norv::engine
