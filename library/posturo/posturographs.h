#pragma once
// The curves of the posturology graphs: position histograms, the direction rose and the auto- and
// cross-correlations of a working series.
#include <cstdint>
#include <vector>

namespace norv::posturo {

constexpr int kHistogramBins = 961; // values -480..480
constexpr int kRoseBins = 37;       // 10 degrees each

// Every value minus `centre`, rounded and clamped to -480..480, counted in bin value + 480
// (counts stop at 65535).
std::vector<std::uint16_t> Histogram(const std::vector<double>& values, double centre);
// Directions of the points about (mx, my), 37 bins of 10 degrees: the cosine and sine components
// of every bin's count.
void DirectionRose(const std::vector<double>& x, const std::vector<double>& y, double mx, double my,
                   std::vector<float>& cosines, std::vector<float>& sines);
// M: half the count rounded, ties to even.
int CorrelationLength(int n);
// 2 x M values: the M coefficients twice.
std::vector<float> AutoCorrelation(const std::vector<double>& values);
// n - (n mod 2) values: y lagged against x from position M on, x lagged against y before it,
// lag 0 nearest the middle.
std::vector<float> CrossCorrelation(const std::vector<double>& x, const std::vector<double>& y);

} // namespace norv::posturo
