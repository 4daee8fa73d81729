/*
 * Turns image numbers into axis positions and cursor positions back into images, both through
 * SynthFrequency so that the two directions agree, and spreads a foot's records over three curves
 * on that axis.
 */
#include "app/tools/synthese/synthrules.h"

#include <algorithm>
#include <cmath>

namespace norv::app {

int SynthFrequency(int frequency) { return frequency == 0 ? 1 : frequency; }

double SynthAbscissa(int image, bool timeMode, int frequency)
{
    return timeMode ? image * 1000.0 / SynthFrequency(frequency) : double(image);
}

namespace {
long imageUnder(double v, bool timeMode, int frequency)
{
    // At a frequency of 50, image 3 sits at 60 ms, and a cursor at 67 ms gives 3.35, rounded to 3.
    return std::lrint(timeMode ? v * SynthFrequency(frequency) / 1000.0 : v);
}
} // namespace

int SynthSelectedImage(double v, bool timeMode, int frequency, int count)
{
    return int(std::clamp<long>(imageUnder(v, timeMode, frequency), 1, std::max(1, count + 1)));
}

TStepCursor SynthStepCursor(double v, bool timeMode, int frequency, int leftPoints, int rightPoints, int count)
{
    const int c = int(std::max<long>(1, imageUnder(v, timeMode, frequency)));
    // With 30 and 42 points, a cursor on image 35 gives count + 1 on the left and 35 on the right.
    return {c > leftPoints ? count + 1 : c, c > rightPoints ? count + 1 : c};
}

TFootCurves SynthCurves(const std::vector<std::array<float, 3>>& records, bool timeMode, int frequency)
{
    TFootCurves c;
    int image = 0;
    for (const auto& r : records) {
        const double x = SynthAbscissa(++image, timeMode, frequency);
        c.surface.append({x, r[0]});
        c.maximum.append({x, r[1]});
        c.mean.append({x, r[2]});
    }
    return c;
}

} // namespace norv::app
