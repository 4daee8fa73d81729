// The zones of a step around its gait line and their curves over the step's images.
#include "library/walkway/luresults.h"

#include "library/base/liblog.h"

#include <QString>

#include <algorithm>

namespace norv::walkway {

using engine::ResultRecord;

// Sorts the step's loaded cells into three zones around its gait line. Zones is emptied before any
// check, so after a failed call ZoneCurve finds no zone and returns an empty curve instead of
// reusing the previous step's cells.
std::int32_t TLuResults::SplitZones(int step)
{
    Zones.clear();
    if (step < 0 || step >= StepCount || StepFirstCol[step] < 0 || StepLastCol[step] < StepFirstCol[step])
        return -1;
    const int first = StepFirstCol[step];
    const int last = std::min<int>(StepLastCol[step], Walk.plate.nbCapX - 1);
    const int span = StepLastCol[step] - first + 1;
    // One entry per column of the step plus a closing one that starts at 0; the others start at
    // -1. For columns 10 to 20 the span is 11 and the vector has 12 entries, of which the loop
    // below reads 0 to 10.
    std::vector<float> line(std::size_t(span) + 1, -1.f);
    line.back() = 0;
    if (ExtractGaitLine(step, line) != 1)
        return -1;
    Zones.assign(3, {});
    const bool left = FootOfStep(step) == kFootLeft;
    const std::uint8_t* m = Walk.MaxImage();
    const int w = Walk.plate.nbCapX;
    for (int r = 0; r < Walk.plate.nbCapY; ++r) {
        for (int c = first; c <= last; ++c) {
            if (!Loaded(m, r, c))
                continue;
            const float g = line[std::size_t(c - first)];
            int zone = kZoneInner;
            // The line test comes first, so a cell on the rounded line belongs to neither side.
            // With g = 12.4, row 12 is on the line; row 11 is outer for a left foot and inner for
            // a right one.
            if (RoundEven(g) == r)
                zone = kZoneLine;
            else if (left ? r < g : r > g)
                zone = kZoneOuter;
            Zones[std::size_t(zone)].push_back(r * w + c);
        }
    }
    return 1;
}

// Gives the zone its part of each loaded line cell, in proportion to the neighbours above and
// below. A cell of 60 with 30 above and 10 below gives 45 to the outer zone and 15 to the inner.
// The count is not split: both zones get the same number of whole cells.
std::pair<int, int> TLuResults::GaitLineShare(int zone, const std::uint8_t* image) const
{
    const int w = Walk.plate.nbCapX, h = Walk.plate.nbCapY;
    double shares = 0;
    int count = 0;
    for (const std::int32_t cell : Zones[kZoneLine]) {
        const int r = cell / w;
        const std::uint8_t v = image[cell];
        // Both neighbours are read below, so line cells on the first and last rows are left out.
        if (v <= Walk.noiseThreshold || r < 1 || r > h - 2)
            continue;
        // The outer zone always takes the row above, whatever the foot.
        const int up = image[cell - w], down = image[cell + w];
        shares += up + down == 0 ? v * 0.5 : double(v) * (zone == kZoneOuter ? up : down) / (up + down);
        ++count;
    }
    return {int(RoundEven(shares)), count};
}

// Builds one record per image from first to last, both included. It reads Zones, so SplitZones
// must have succeeded for the same step.
std::vector<ResultRecord> TLuResults::ZoneCurve(int zone, int first, int last) const
{
    std::vector<ResultRecord> curve;
    if (int(Zones.size()) <= zone || first < 0)
        return curve;
    const double cellArea = double(Walk.plate.dimCapX) * Walk.plate.dimCapY * 0.01;
    const double unit = Walk.unitFactorPressure;
    int loadedPositions = 0;
    for (int i = first; i <= last; ++i) {
        // StepEndImage is one past the last loaded image and can equal nbImages, so a step still
        // loaded at the end of the recording reaches this branch and gets one record fewer.
        if (i >= Walk.nbImages) {
            lib::DebugOut(QStringLiteral("#404"));
            continue;
        }
        const std::uint8_t* image = Walk.Image(i);
        int count = 0, largest = 0, sum = 0;
        for (const std::int32_t cell : Zones[std::size_t(zone)]) {
            const std::uint8_t v = image[cell];
            if (v > Walk.noiseThreshold)
                ++count;
            largest = std::max<int>(largest, v);
            sum += v;
        }
        if (count > 0)
            ++loadedPositions;
        if (GaitLineShares) {
            const auto [share, cells] = GaitLineShare(zone, image);
            sum += share;
            count += cells;
        }
        ResultRecord rec;
        rec.Surface = float(count * cellArea);
        if (sum > 2 && RefLoad > 0 && rec.Surface > 0) {
            // Since Surface is count * cellArea, the count and the sum cancel out of MaxPressure,
            // which follows only the largest cell; MeanPressure follows the sum.
            const double mean = Walk.weight * sum * 1000 / rec.Surface;
            rec.MaxPressure = float(largest * mean * count / sum * unit / RefLoad);
            rec.MeanPressure = float(mean * unit / RefLoad);
            rec.Force = float(rec.MeanPressure * Walk.ForceFactor() * 0.1 * rec.Surface);
        }
        rec.LoadSum = sum > 2 ? float(sum) : 0.f;
        // Time counts the images in which the zone itself was loaded so far, so it stands still
        // while the zone is empty. The third such image at 40 Hz gives 75.
        rec.Time = Walk.frequence >= 1 ? float(loadedPositions * 1000.0 / Walk.frequence) : 0.f;
        curve.push_back(rec);
    }
    return curve;
}

std::int32_t TLuResults::ZoneCurves(int step, bool ratio, LuItems& items)
{
    if (SplitZones(step) != 1)
        return -1;
    // Both curves cover the same images, so index i means the same image in each. A step without a
    // first image gives two empty curves, and the method still returns 1 with nothing added.
    const auto outer = ZoneCurve(kZoneOuter, StepFirstImage[step], StepEndImage[step]);
    const auto inner = ZoneCurve(kZoneInner, StepFirstImage[step], StepEndImage[step]);
    auto quotient = [](float a, float b) { return b > 0 ? a / b : 0.f; };
    ResultRecord total;
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const ResultRecord& o = outer[i];
        const ResultRecord& n = inner[i];
        ResultRecord rec;
        if (ratio) {
            rec.Force = quotient(o.Force, n.Force);
            rec.Surface = quotient(o.Surface, n.Surface);
            rec.MaxPressure = quotient(o.MaxPressure, n.MaxPressure);
            rec.MeanPressure = quotient(o.MeanPressure, n.MeanPressure);
            total.Force += rec.Force;
            total.Surface += rec.Surface;
            total.MaxPressure += rec.MaxPressure;
            total.MeanPressure += rec.MeanPressure;
        } else {
            rec.Force = o.Force - n.Force;
            rec.Surface = o.Surface - n.Surface;
            rec.MaxPressure = o.MaxPressure - n.MaxPressure;
            rec.MeanPressure = o.MeanPressure - n.MeanPressure;
        }
        items.records.push_back(rec);
    }
    if (ratio && outer.size() > 1) {
        const float d = float(outer.size() - 1);
        total.Force /= d;
        total.Surface /= d;
        total.MaxPressure /= d;
        total.MeanPressure /= d;
        items.records.push_back(total);
    }
    return 1;
}

} // namespace norv::walkway
