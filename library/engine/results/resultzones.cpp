// Zones of one image: the two sides of a dynamic foot's centre-of-pressure path, the load shares
// above and below a row, and the twelve extended zones between two lines.
#include "library/engine/recording/acqui.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "library/engine/recording/results.h"

#include <algorithm>
#include <cmath>

namespace norv::engine {

int TResults::ZoneOf(int foot, double column, double row) const
{
    const int n = Acqui->NbImages;
    const int first = foot == 1 ? 0 : n / 2;
    const int last = std::min<int>(foot == 1 ? n / 2 : n, int(Acqui->Results.size()));
    // The image whose centre of pressure passes nearest to the cell; the first one wins.
    double best = double(Acqui->Plate.NbCapX) * Acqui->Plate.DimCapX;
    int nearest = -1;
    for (int k = first; k < last; ++k) {
        const TResultPoint& p = Acqui->Results[std::size_t(k)].CoP;
        if (p.Column == 0)
            continue;
        const double d = std::hypot(column - p.Column, row - p.Row);
        if (d < best) {
            best = d;
            nearest = k;
        }
    }
    if (nearest < 0)
        nearest = first;
    const float x = nearest < int(Acqui->Results.size()) ? Acqui->Results[std::size_t(nearest)].CoP.Column : 0.0f;
    if (foot == 1)
        return column < x ? 1 : 2;
    return column < x ? 2 : 1;
}

void TResults::CalcZones(int image, int foot, int firstRow, int rowCount)
{
    Surface = Surface2 = 0;
    LoadSum = LoadSum2 = 0;
    MeanPressure = MeanPressure2 = 0;
    MaxPressure = MaxPressure2 = 0;
    if (!Acqui)
        return;
    struct Zone {
        std::int64_t cells = 0;
        std::int64_t load = 0;
        std::uint8_t highest = 0;
    } zones[2];
    const std::uint8_t* img = ImageAt(image);
    const CellRect r = Clip({firstRow, 1, rowCount, Acqui->Plate.NbCapX});
    if (img) {
        const int w = Acqui->Plate.NbCapX;
        const std::uint8_t threshold = lib::gNoiseThreshold;
        for (int row = r.Row; row < r.Row + r.Rows; ++row) {
            for (int column = 1; column <= w; ++column) {
                const std::uint8_t v = img[std::size_t(row - 1) * w + column - 1];
                if (v <= threshold)
                    continue;
                Zone& z = zones[ZoneOf(foot, column - 1, row - 1) - 1];
                ++z.cells;
                z.load += v;
                z.highest = std::max(z.highest, v);
            }
        }
    }
    WeightFactor = WeightFactorOf();
    const double cell = double(Acqui->Plate.DimCapX) * Acqui->Plate.DimCapY * 0.01;
    auto fill = [&](const Zone& z, std::int32_t* surface, std::int32_t* load, double* mean, double* max) {
        const double s = double(z.cells) * cell;
        *surface = std::int32_t(std::nearbyint(s));
        *load = std::int32_t(std::min<std::int64_t>(z.load, INT32_MAX));
        if (s != 0)
            *mean = Acqui->Poids * (double(*load) * 1000) / s;
        if (*load != 0)
            *max = *mean * z.highest * double(z.cells) / *load;
    };
    fill(zones[0], &Surface, &LoadSum, &MeanPressure, &MaxPressure);
    fill(zones[1], &Surface2, &LoadSum2, &MeanPressure2, &MaxPressure2);
    Valid = 1;
}

void TResults::CalcRepartition(int image, int part, int columns, int rows, int splitRow, RepartitionRecord* a,
                               RepartitionRecord* b)
{
    try {
        CalcRegion(image, {1, 1, rows, columns});
        const std::int64_t total = LoadSum;
        int first = 1;
        int count = columns;
        if (part == 1) {
            count = columns / 2;
        } else if (part == 2) {
            first = columns / 2 + 1;
            count = columns / 2;
        }
        auto region = [&](CellRect rect, RepartitionRecord* out) {
            CalcRegion(image, rect);
            out->Surface = float(Surface * lib::gUnitFactorArea);
            out->Load = total > 0 ? float(double(LoadSum) * 100 / total) : 0.0f;
        };
        region({1, first, splitRow, count}, a);
        region({splitRow + 1, first, rows - splitRow, count}, b);
        if (a->Load > 0) {
            a->Share = a->Load / (a->Load + b->Load) * 100;
            b->Share = 100 - a->Share;
        } else {
            a->Share = 0;
            b->Share = b->Load > 0 ? 100 : 0;
        }
    } catch (...) {
        // The records keep what was filled.
    }
}

int TResults::CalcZoneExt(int image, int foot, float a3, float b3, float a4, float b4, const std::array<int, 5>& bounds)
{
    ZoneList.assign(12, ZoneCells{});
    if (!Acqui)
        return 1;
    const std::uint8_t* img = ImageAt(image);
    if (!img)
        return 1;
    if (a3 == 0)
        a3 = 0.01f;
    if (a4 == 0)
        a4 = 0.01f;
    const auto [r1, r2, r3, r4, r5] = bounds;
    const int w = Acqui->Plate.NbCapX;
    const int h = Acqui->Plate.NbCapY;
    const std::uint8_t threshold = lib::gNoiseThreshold;
    for (int row = 1; row <= h; ++row) {
        // The band's zones from the first foot's outer side: 10-12 front to 1-3 heel.
        int band;
        if (r1 <= row && row < r2)
            band = 10;
        else if (r2 <= row && row < r3)
            band = 7;
        else if (r3 <= row && row < r4)
            band = 4;
        else if (r4 <= row && row <= r5)
            band = 1;
        else
            continue;
        // Compared as reals: lines from the host may put the cut anywhere.
        const double c3 = std::nearbyint((row - b3) / double(a3));
        const double c4 = std::nearbyint((row - b4) / double(a4));
        for (int column = 1; column <= w; ++column) {
            const int index = (row - 1) * w + column - 1;
            if (img[index] < threshold)
                continue;
            int zone;
            if (foot == 1)
                zone = column <= c4 ? band : column <= c3 ? band + 1 : band + 2;
            else
                zone = column <= c3 ? band + 2 : column <= c4 ? band + 1 : band;
            ZoneList[std::size_t(zone - 1)].Add(index);
        }
    }
    return 1;
}

int TResults::GetZoneExt(int foot, int zone, std::vector<ResultRecord>& items)
{
    if (!Acqui || zone < 1 || zone > int(ZoneList.size()))
        return -1;
    const ZoneCells& cells = ZoneList[std::size_t(zone - 1)];
    const int n = Acqui->NbImages;
    const bool dynamic = Acqui->TypeAcq == kAcqDynamic;
    const double l = std::max(Acqui->MaxLoadSum, 1);
    WeightFactor = WeightFactorOf();
    const std::uint8_t threshold = lib::gNoiseThreshold;
    std::int64_t visits = 0; // cell visits while the image's sum is positive, over the images
    auto itemOf = [&](int image) {
        const std::uint8_t* img = ImageAt(image);
        if (!img)
            return;
        std::int64_t count = 0;
        std::int64_t sum = 0;
        std::uint8_t highest = 0;
        for (int i = 0; i < cells.Count; ++i) {
            const std::uint8_t v = img[cells.Cells[std::size_t(i)]];
            if (v > threshold) {
                ++count;
                sum += v;
                highest = std::max(highest, v);
            }
            if (sum > 0)
                ++visits;
        }
        ResultRecord item;
        if (sum > 4) {
            const double surface = std::nearbyint(double(count) * Acqui->Plate.DimCapX * Acqui->Plate.DimCapY * 0.01);
            item.Surface = float(surface);
            if (surface != 0)
                item.MeanPressure = float(dynamic ? sum * double(Acqui->DynFactor) / surface * 1000 * lib::gUnitFactorPressure
                                                  : Acqui->Poids * sum * 1000 / surface / l * lib::gUnitFactorPressure);
        }
        item.MaxPressure = float(highest * double(WeightFactor) / l * lib::gUnitFactorPressure);
        item.Time = Acqui->Frequence != 0 ? float(double(visits) * 1000 / Acqui->Frequence) : 0.0f;
        items.push_back(item);
    };
    if (dynamic) {
        const int first = foot == 1 ? 0 : n / 2;
        const int last = foot == 1 ? n / 2 : n;
        for (int k = first; k < last; ++k)
            itemOf(k);
        itemOf(foot == 1 ? n : n + 1);
    } else {
        for (int k = 0; k <= n; ++k)
            itemOf(k);
    }
    return 1;
}

} // namespace norv::engine
