/*
 * Fits lines to points, drops perpendiculars onto them and measures a point cloud's envelope. The
 * functions keep no state and do not call one another. Line results go out through pointers that
 * must not be null, as they are written unchecked.
 */
#include "plategeometry.h"

#include "reallist.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace norv::engine {

int SignOf(double value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

int LineThroughPoints(float pColumn, float pRow, float qColumn, float qRow, float* slope, float* intercept)
{
    // Equal columns would divide by zero: (5, 2) and (5, 4) give slope 2000 and intercept -9998.
    const float a = qColumn == pColumn ? (qRow - pRow) * 1000.0f : (qRow - pRow) / (qColumn - pColumn);
    *slope = a;
    *intercept = pRow - pColumn * a;
    return 1;
}

int PerpendicularFromPoint(int mColumn, int mRow, float* slope, float* intercept, float* distance, float* footRow,
                           float* footColumn, float scale, float b, float a)
{
    const float s = a == 0 ? 0.0f : -1.0f / a;
    // The line's row at column 10 gives the direction; a line through integer rows there is
    // nudged so that the division below stays defined.
    const double r = std::nearbyint(10.0 * a + b);
    if (r == b)
        b += 0.3f;
    // With a = 1, b = 0 and M at column 4, row 2: r = 10, t = 2 + 40 / 10 = 6, and the foot falls
    // at column 3, row 3.
    const float t = float(mRow + 10.0 * mColumn / (r - b));
    const float fc = a == s ? 1.0f : float((t - b) / (a - s));
    const float fr = float(double(a) * fc + b);
    *slope = s;
    *intercept = t;
    *footColumn = fc;
    *footRow = fr;
    *distance = float(std::hypot(double(mColumn) - fc, double(mRow) - fr) * scale);
    return 1;
}

double EnvelopeArea(const TRealList& xs, const TRealList& ys)
{
    constexpr int kSectors = 120;
    constexpr double kStep = 0.05235987755982989; // 3 degrees
    constexpr double pi = std::numbers::pi;
    struct Sector {
        double radius = 0, x = 0, y = 0;
    };
    std::array<Sector, kSectors> sectors{};
    const int count = std::min(xs.Count(), ys.Count());
    for (int i = 0; i < count; ++i) {
        const double x = xs.Get(i);
        const double y = ys.Get(i);
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        double angle;
        if (x == 0)
            angle = y >= 0 ? pi / 2 : 3 * pi / 2;
        else if (y == 0)
            angle = x > 0 ? 0 : pi;
        else {
            angle = std::atan(y / x);
            if (x < 0)
                angle += pi;
            else if (y < 0)
                angle += 2 * pi;
        }
        // An angle just under a full turn can round up to index 120, which wraps to sector 0.
        int k = int(angle / kStep);
        if (k >= kSectors)
            k -= kSectors;
        const double d = std::sqrt(x * x + y * y);
        // The strict comparison keeps the first of equally distant points and ignores a point at
        // the origin.
        if (d > sectors[k].radius)
            sectors[k] = {d, x, y};
    }
    double area = 0;
    // Each term is the triangle from the origin to two neighbouring sectors' points; an empty
    // sector holds (0, 0), so both triangles touching it add nothing.
    for (int k = 0; k + 1 < kSectors; ++k)
        area += 0.5 * std::fabs(sectors[k + 1].x * sectors[k].y - sectors[k].x * sectors[k + 1].y);
    area += 0.5 * std::fabs(sectors[0].x * sectors[kSectors - 1].y - sectors[kSectors - 1].x * sectors[0].y);
    return area;
}

} // namespace norv::engine
