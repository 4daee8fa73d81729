// Zones of one image: the two sides of a dynamic foot's centre-of-pressure path, the load shares
// above and below a row, and the twelve extended zones between two lines.
#include "footsides.h"
#include "library/engine/recording/acqui.h"
#include "library/base/config.h"
#include "library/base/settings.h"
#include "library/engine/recording/results.h"

#include <algorithm>
#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace norv::engine {

void TResults::CalcZones(int image, FootSides& sides, int firstRow, int rowCount)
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
    const std::uint8_t threshold = lib::gNoiseThreshold;
    if (img && threshold < 255) {
        // The rows asked for are one run of bytes, laid out as the sides' cells are.
        const std::size_t w = Acqui->Plate.NbCapX;
        const std::size_t begin = std::size_t(r.Row - 1) * w;
        const std::size_t end = begin + std::size_t(r.Rows) * w;
        auto add = [&](std::size_t i) {
            const std::uint8_t v = img[i];
            Zone& z = zones[sides.SideOfIndex(i) - 1];
            ++z.cells;
            z.load += v;
            z.highest = std::max(z.highest, v);
        };
        std::size_t i = begin;
#ifdef __SSE2__
        // Sixteen cells at a time: the loaded ones, split by their kept sides (any not found yet
        // are found first), counted, summed and their highest taken per side.
        const std::int8_t* side = sides.Sides();
        const __m128i above = _mm_set1_epi8(char(threshold + 1));
        const __m128i zero = _mm_setzero_si128();
        const __m128i one = _mm_set1_epi8(1);
        __m128i sum1 = zero, sum2 = zero, high1 = zero, high2 = zero, count1 = zero, count2 = zero;
        for (; i + 16 <= end; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(img + i));
            const __m128i loaded = _mm_cmpeq_epi8(_mm_max_epu8(v, above), v);
            const unsigned loadedBits = unsigned(_mm_movemask_epi8(loaded));
            if (loadedBits == 0)
                continue;
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(side + i));
            if (const unsigned unknown = loadedBits & unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)))) {
                sides.FindSides(i, unknown);
                s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(side + i));
            }
            const __m128i first = _mm_and_si128(loaded, _mm_cmpeq_epi8(s, one));
            const __m128i second = _mm_andnot_si128(first, loaded);
            const __m128i v1 = _mm_and_si128(v, first), v2 = _mm_and_si128(v, second);
            sum1 = _mm_add_epi64(sum1, _mm_sad_epu8(v1, zero));
            sum2 = _mm_add_epi64(sum2, _mm_sad_epu8(v2, zero));
            high1 = _mm_max_epu8(high1, v1);
            high2 = _mm_max_epu8(high2, v2);
            count1 = _mm_add_epi64(count1, _mm_sad_epu8(_mm_and_si128(first, one), zero));
            count2 = _mm_add_epi64(count2, _mm_sad_epu8(_mm_and_si128(second, one), zero));
        }
        auto fold = [](Zone& z, __m128i count, __m128i sum, __m128i high) {
            alignas(16) std::uint64_t lanes[2], counts[2];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
            _mm_store_si128(reinterpret_cast<__m128i*>(counts), count);
            alignas(16) std::uint8_t bytes[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(bytes), high);
            z.cells += std::int64_t(counts[0] + counts[1]);
            z.load += std::int64_t(lanes[0] + lanes[1]);
            z.highest = std::max(z.highest, *std::max_element(bytes, bytes + 16));
        };
        fold(zones[0], count1, sum1, high1);
        fold(zones[1], count2, sum2, high2);
#endif
        for (; i < end; ++i)
            if (img[i] > threshold)
                add(i);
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
