/*
 * Turns a plate recording's centres of pressure into 24 figures and a list of step speeds.
 * TracePoints scales the centres and keeps one point per image, valid or not, so that gaps stay in
 * their place. CalcTraceStatistics then walks the trace three times: for sums and limits, for the
 * steps between neighbours, and for the distances from the mean point, which must be known first.
 * TraceAreaScale gives the factor for the areas.
 */
#include "posturotrace.h"

#include "library/base/config.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/recording/plategeometry.h"
#include "library/engine/recording/reallist.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace norv::posturo {

std::vector<TracePoint> TracePoints(const engine::TAcqui& acqui)
{
    // Takes the smaller of the two counts, so a result list shorter than NbImages is not read past
    // its end; a negative count gives an empty trace.
    const int n = std::min<int>(acqui.NbImages, int(acqui.Results.size()));
    std::vector<TracePoint> points(static_cast<std::size_t>(std::max(n, 0)));
    const double scale = lib::gUnitFactorLength * 10;
    for (int i = 0; i < n; ++i) {
        const auto& cop = acqui.Results[std::size_t(i)].CoP;
        points[std::size_t(i)] = {cop.Valid != 0, acqui.Plate.ColToCm(cop.Column) * scale,
                                  acqui.Plate.RowToCm(cop.Row) * scale};
    }
    return points;
}

double TraceAreaScale() { return lib::gUnitFactorArea == 1 ? 1.0 : 0.01 * lib::gUnitFactorArea; }

namespace {

// Sample variance from the sums; a negative rounding residue is no variance.
double Variance(double count, double sum, double squares)
{
    if (count <= 1)
        return 0;
    // Divides by count - 1: the values 1 and 3 have sum 4 and squares 10, so (2 x 10 - 16) / (2 x
    // 1) = 2.
    return std::max(0.0, (count * squares - sum * sum) / (count * (count - 1)));
}

} // namespace

TraceStatistics CalcTraceStatistics(const std::vector<TracePoint>& points, double msPerImage, double areaScale)
{
    TraceStatistics out;
    auto& v = out.values;
    out.instability.push_back(0);
    const int n = int(points.size());
    if (n == 0)
        return out;
    const double t = msPerImage;
    const double total = n * t;

    double sx = 0, sxx = 0, sy = 0, syy = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool any = false;
    engine::TRealList cx, cy;
    for (const TracePoint& p : points) {
        if (!p.valid)
            continue;
        sx += p.x;
        sxx += p.x * p.x;
        sy += p.y;
        syy += p.y * p.y;
        // The first valid point seeds the four limits; starting them from 0 would stretch the
        // ranges to the origin.
        xmin = any ? std::min(xmin, p.x) : p.x;
        xmax = any ? std::max(xmax, p.x) : p.x;
        ymin = any ? std::min(ymin, p.y) : p.y;
        ymax = any ? std::max(ymax, p.y) : p.y;
        any = true;
    }

    // Steps between two images that both have a centre.
    double length = 0, sdx = 0, sdy = 0, svx = 0, svxx = 0, svy = 0, svyy = 0;
    if (t > 0) {
        for (int i = 0; i + 1 < n; ++i) {
            const TracePoint& a = points[std::size_t(i)];
            const TracePoint& b = points[std::size_t(i + 1)];
            // A gap is not bridged: if image 5 has no centre, the steps 4-5 and 5-6 are both left
            // out.
            if (!a.valid || !b.valid)
                continue;
            const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
            const double d = std::sqrt(dx * dx + dy * dy);
            length += d;
            sdx += dx;
            sdy += dy;
            const double vx = dx / t * 1000, vy = dy / t * 1000;
            svx += vx;
            svxx += vx * vx;
            svy += vy;
            svyy += vy * vy;
            // Divided by the whole duration, not by one image's: with 5 images of 10 ms, a step of
            // 2 gives 2 / 50 x 1000 = 40. The entries thus add up to the path length per second of
            // recording.
            out.instability.push_back(d / total * 1000);
        }
    }
    const double m = n - 1;
    const double meanVx = t > 0 ? sdx / total * 1000 : 0;
    const double meanVy = t > 0 ? sdy / total * 1000 : 0;
    // Two images or fewer give no spread.
    const bool spread = n > 2;
    const double sdX = spread ? std::sqrt(Variance(n, sx, sxx)) : 0;
    const double sdY = spread ? std::sqrt(Variance(n, sy, syy)) : 0;
    const double mx = sx / n, my = sy / n;

    double squares = 0;
    int valid = 0;
    for (const TracePoint& p : points) {
        if (!p.valid)
            continue;
        squares += (p.x - mx) * (p.x - mx) + (p.y - my) * (p.y - my);
        cx.Add(p.x - mx);
        cy.Add(p.y - my);
        ++valid;
    }

    v[0] = float(length);
    // Area of the ellipse inscribed in the range rectangle: ranges of 20 and 10 give pi x 10 x 5 =
    // 157.1. It does not take areaScale, unlike positions 15 to 17.
    v[1] = float(std::numbers::pi * (xmax - xmin) / 2 * (ymax - ymin) / 2);
    v[2] = float(std::sqrt(meanVx * meanVx + meanVy * meanVy));
    v[3] = float(meanVx);
    v[4] = float(spread ? Variance(m, svx, svxx) : 0);
    v[5] = float(sdX);
    v[6] = float(xmax - xmin);
    v[7] = float(meanVy);
    v[8] = float(spread ? Variance(m, svy, svyy) : 0);
    v[9] = float(sdY);
    v[10] = float(ymax - ymin);
    v[11] = float(mx);
    v[12] = float(my);
    v[13] = float(points[0].x);
    v[14] = float(points[0].y);
    v[15] = float(std::fabs((xmax - xmin) * (ymax - ymin)) * areaScale);
    // Circle whose squared radius is the mean squared distance to (mx, my).
    v[16] = float(valid > 0 ? std::numbers::pi * squares / valid * areaScale : 0);
    // The trace is in millimetres already, like the rectangle's: no centimetre conversion here.
    v[17] = float(engine::EnvelopeArea(cx, cy) * areaScale);
    // Positions 18 to 23 hold the same quantities as in block 1 of TResultPosturo::CalcParameters,
    // as do 0, 11 and 12.
    v[18] = float(xmax);
    v[19] = float(ymax);
    v[20] = float(xmin);
    v[21] = float(ymin);
    v[22] = float(sdX);
    v[23] = float(sdY);
    return out;
}

} // namespace norv::posturo
