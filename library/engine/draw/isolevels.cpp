/*
 * Sorts the cells of an image into three pressure zones by percentages of its maximum, and marks
 * the outline of its loaded area. The percentages and the noise threshold are shared settings read
 * afresh on each call, so a change made through IsoSetPc counts from the next classification.
 * ClassifyIsoZones writes every cell, MarkOutline only the cells it marks; when both use one
 * destination, the outline must come second.
 */
#include "isolevels.h"

#include "library/base/config.h"
#include "library/base/settings.h"

#include <algorithm>
#include <cmath>

namespace norv::engine {

void IsoSetPc(std::uint8_t pc1, std::uint8_t pc2, std::uint8_t pc3)
{
    lib::gSettings.pc1 = pc1;
    lib::gSettings.pc2 = pc2;
    lib::gSettings.pc3 = pc3;
}

void IsoGetPc(std::uint8_t* pc1, std::uint8_t* pc2, std::uint8_t* pc3)
{
    if (pc1)
        *pc1 = std::uint8_t(lib::gSettings.pc1);
    if (pc2)
        *pc2 = std::uint8_t(lib::gSettings.pc2);
    if (pc3)
        *pc3 = std::uint8_t(lib::gSettings.pc3);
}

IsoThresholds IsoThresholdsOf(std::uint8_t max)
{
    // A percentage above 100 would wrap past the byte: such a level is simply never reached.
    const auto level = [max](int pc) {
        // A maximum of 200 at 75 percent gives 150.
        return std::uint8_t(std::clamp(std::nearbyint(max * 0.01 * std::clamp(pc, 0, 255)), 0.0, 255.0));
    };
    IsoThresholds t{level(lib::gSettings.pc1), level(lib::gSettings.pc2), level(lib::gSettings.pc3)};
    const std::uint8_t floor = lib::gNoiseThreshold;
    // No level may fall below the noise threshold: a maximum of 20 at 10 percent gives 2, which a
    // threshold of 5 raises to 5.
    t.t3 = std::max(t.t3, floor);
    t.t2 = std::max(t.t2, floor);
    t.t1 = std::max(t.t1, floor);
    return t;
}

void ClassifyIsoZones(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination)
{
    const std::size_t n = std::min(source.size(), destination.size());
    const std::uint8_t max = source.empty() ? 0 : *std::max_element(source.begin(), source.end());
    const IsoThresholds t = IsoThresholdsOf(max);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t v = source[i];
        // The first match wins, so the percentages have to descend from pc1 to pc3. With levels
        // 150, 100 and 50, a value of 100 is zone 2.
        destination[i] = v >= t.t1 ? kIsoZone1 : v >= t.t2 ? kIsoZone2 : v >= t.t3 ? kIsoZone3 : 0;
    }
}

void MarkOutline(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination, int firstRow,
                 int rowLength, int lastColumn, int lastRow, int firstColumn)
{
    if (rowLength <= 0)
        return;
    const std::size_t n = std::min(source.size(), destination.size());
    const int rows = int(n / std::size_t(rowLength));
    // Bounds become 0-based and are cut to the image, so the scans can index without checks.
    const int r0 = std::max(firstRow, 1) - 1;
    const int r1 = std::min(lastRow, rows) - 1;
    const int c0 = std::max(firstColumn, 1) - 1;
    const int c1 = std::min(lastColumn, rowLength) - 1;
    if (r0 > r1 || c0 > c1)
        return;
    const std::uint8_t floor = lib::gNoiseThreshold;
    const auto at = [&](int r, int c) { return std::size_t(r) * std::size_t(rowLength) + std::size_t(c); };
    // Each scan stops at its first loaded cell.
    const auto scan = [&](int r, int c, int dr, int dc, int steps) {
        for (int k = 0; k < steps; ++k, r += dr, c += dc)
            if (source[at(r, c)] > floor) {
                destination[at(r, c)] = kIsoOutline;
                return;
            }
    };
    const int width = c1 - c0 + 1;
    const int height = r1 - r0 + 1;
    // Scanning from the left, right, top and bottom in turn marks what is visible from a side; a
    // hollow enclosed by loaded cells gets no outline.
    for (int r = r0; r <= r1; ++r)
        scan(r, c0, 0, 1, width);
    for (int r = r1; r >= r0; --r)
        scan(r, c1, 0, -1, width);
    for (int c = c0; c <= c1; ++c)
        scan(r0, c, 1, 0, height);
    for (int c = c1; c >= c0; --c)
        scan(r1, c, -1, 0, height);
}

} // namespace norv::engine
