// Zones of one image: the load shares above and below a row and the twelve extended zones between
// two lines.
#include "library/engine/recording/acqui.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "library/engine/recording/results.h"

#include <algorithm>
#include <cmath>

namespace norv::engine {

// Measures the whole rectangle for the total, then the rows up to splitRow and those after it,
// within the part's columns. Load is a percentage of the whole rectangle's load, Share a
// percentage of the part's own: with a total of 1000, 300 in front and 100 behind give Loads of 30
// and 10 but Shares of 75 and 25. The object's region fields are left holding the last rectangle
// measured.
void TResults::CalcRepartition(int image, int part, int columns, int rows, int splitRow, RepartitionRecord* a,
                               RepartitionRecord* b)
{
    try {
        CalcRegion(image, {1, 1, rows, columns});
        // Kept aside because the later CalcRegion calls overwrite LoadSum.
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
        // Without load in front the shares are set directly: two empty zones would otherwise
        // divide 0 by 0.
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

// Sorts one image's cells into ZoneList, which GetZoneExt then reads over the recording's images,
// so this call comes first. The result is 1 even without an image; the twelve zones are then
// empty.
int TResults::CalcZoneExt(int image, int foot, float a3, float b3, float a4, float b4, const std::array<int, 5>& bounds)
{
    ZoneList.assign(12, ZoneCells{});
    if (!Acqui)
        return 1;
    const std::uint8_t* img = ImageAt(image);
    if (!img)
        return 1;
    // The lines are solved for the column below, which divides by the slope.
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
        // A band stops before the next one's first row, but the last includes r5: bounds 1, 11,
        // 21, 31, 40 put row 11 in band 7 and row 40 in band 1.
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
        // A slope of 2 and an offset of 10 cut row 30 at column (30 - 10) / 2 = 10.
        const double c4 = std::nearbyint((row - b4) / double(a4));
        for (int column = 1; column <= w; ++column) {
            const int index = (row - 1) * w + column - 1;
            if (img[index] < threshold)
                continue;
            int zone;
            // The feet mirror each other. In band 7, foot 1 with c4 = 5 and c3 = 9 puts columns 4,
            // 7 and 12 in zones 7, 8 and 9; the other foot with c3 = 5 and c4 = 9 puts them in 9,
            // 8 and 7.
            if (foot == 1)
                zone = column <= c4 ? band : column <= c3 ? band + 1 : band + 2;
            else
                zone = column <= c3 ? band + 2 : column <= c4 ? band + 1 : band;
            ZoneList[std::size_t(zone - 1)].Add(index);
        }
    }
    return 1;
}

// Appends to `items` without clearing it, and an image that cannot be read adds no item. An empty
// ZoneList refuses any zone.
int TResults::GetZoneExt(int foot, int zone, std::vector<ResultRecord>& items)
{
    if (!Acqui || zone < 1 || zone > int(ZoneList.size()))
        return -1;
    const ZoneCells& cells = ZoneList[std::size_t(zone - 1)];
    const int n = Acqui->NbImages;
    const bool dynamic = Acqui->TypeAcq == kAcqDynamic;
    // At least 1, since the pressures are divided by it.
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
        // Up to a sum of 4, surface and mean pressure stay 0; the maximum is still given.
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
        // With n = 40, foot 1 takes images 0 to 19 and then 40, the other foot 20 to 39 and then
        // 41: the maximum images follow the recorded ones.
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
