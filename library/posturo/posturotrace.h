#pragma once
// The trace statistics of a pressure-plate recording: its centre of pressure image by image, read
// as a stabilogram (path length, speeds and their variances, dispersion, ranges and areas), and
// its instability list.
#include <array>
#include <vector>

namespace norv::engine {
class TAcqui;
}

namespace norv::posturo {

struct TracePoint {
    bool valid = false;
    double x = 0; // host length unit x 10 (mm in metric units)
    double y = 0;
};

struct TraceStatistics {
    std::array<float, 24> values{};
    std::vector<double> instability; // 0, then one speed per counted step
};

// The trace points of a recording's images (the results' centres of pressure).
std::vector<TracePoint> TracePoints(const engine::TAcqui& acqui);
// Statistics of a trace of images `msPerImage` ms apart; `areaScale` multiplies the three areas.
TraceStatistics CalcTraceStatistics(const std::vector<TracePoint>& points, double msPerImage, double areaScale);
// The area factor of the host's units: 1, or 0.01 x the area factor outside metric units.
double TraceAreaScale();

} // namespace norv::posturo
