/*
 * Computes the data behind the graphs from plain vectors, without touching any shared state.
 * Histogram and DirectionRose count samples into fixed bins. AutoCorrelation and CrossCorrelation
 * both slide a window of half the series over lags from 0 up and leave each value to Coefficient.
 */
#include "posturographs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace norv::posturo {

std::vector<std::uint16_t> Histogram(const std::vector<double>& values, double centre)
{
    std::vector<std::uint16_t> bins(kHistogramBins, 0);
    for (double v : values) {
        // Converting a NaN to int is undefined, so such values are left out of the count.
        if (!std::isfinite(v))
            continue;
        // Clamped before the conversion so that a huge value cannot overflow int. A difference of
        // -2.5 rounds away from zero to -3 and lands in bin 477.
        const int bin = int(std::clamp(std::round(v - centre), -480.0, 480.0)) + 480;
        if (bins[std::size_t(bin)] < 0xFFFF)
            ++bins[std::size_t(bin)];
    }
    return bins;
}

void DirectionRose(const std::vector<double>& x, const std::vector<double>& y, double mx, double my,
                   std::vector<float>& cosines, std::vector<float>& sines)
{
    const double pi = std::numbers::pi;
    std::vector<int> counts(kRoseBins, 0);
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = x[i] - mx, dy = y[i] - my;
        // This differs from atan2 for a point exactly on the centre, which counts as pointing up
        // (pi / 2) instead of along 0.
        const double theta = dx == 0 ? (dy >= 0 ? pi / 2 : -pi / 2) : std::atan2(dy, dx);
        // Angle 0 falls in bin 18, pi / 2 in bin 27. Bins 0 and 36 both face -x, each taking half
        // of that sector.
        const int bin = std::clamp(int(std::lround(theta / (pi / 18) + 18)), 0, kRoseBins - 1);
        ++counts[std::size_t(bin)];
    }
    cosines.assign(kRoseBins, 0);
    sines.assign(kRoseBins, 0);
    for (int i = 0; i < kRoseBins; ++i) {
        // Adding pi turns the bin number back into its angle, up to a full turn: 5 points in bin
        // 27 give cosine 0 and sine 5.
        cosines[std::size_t(i)] = float(counts[std::size_t(i)] * std::cos(i * pi / 18 + pi));
        sines[std::size_t(i)] = float(counts[std::size_t(i)] * std::sin(i * pi / 18 + pi));
    }
}

// 5 gives 2 and 7 gives 4, so twice the result can exceed n by one.
int CorrelationLength(int n) { return int(std::nearbyint(n / 2.0)); }

namespace {

// Coefficient between r[0..m) and s[0..m), with the divisors of half the series length.
double Coefficient(const double* r, const double* s, int m, double half)
{
    // half - 1 is a divisor below, so series of two values or fewer give 0.
    if (half - 1 <= 0)
        return 0;
    double sr = 0, ss = 0, srr = 0, sss = 0, srs = 0;
    for (int i = 0; i < m; ++i) {
        sr += r[i];
        ss += s[i];
        srr += r[i] * r[i];
        sss += s[i] * s[i];
        srs += r[i] * s[i];
    }
    // Rounding can push a variance slightly below zero, which would make the square root NaN.
    const double vr = std::max(0.0, (srr - sr * sr / half) / (half - 1));
    const double vs = std::max(0.0, (sss - ss * ss / half) / (half - 1));
    // Divided by half, where the variances use half - 1. With 20 values, lag 0 of a series against
    // itself therefore gives 0.9, not 1.
    const double cov = (srs - sr * ss / half) / half;
    const double sd = std::sqrt(vr) * std::sqrt(vs);
    return sd == 0 ? 0 : cov / sd;
}

} // namespace

std::vector<float> AutoCorrelation(const std::vector<double>& values)
{
    const int n = int(values.size());
    const int m = CorrelationLength(n);
    std::vector<float> out(std::size_t(2 * m), 0);
    for (int k = 0; k < m; ++k) {
        // The last index read is 2m - 2, which stays below n even when m was rounded up.
        const float c = float(Coefficient(values.data(), values.data() + k, m, n / 2.0));
        out[std::size_t(k)] = out[std::size_t(m + k)] = c;
    }
    return out;
}

std::vector<float> CrossCorrelation(const std::vector<double>& x, const std::vector<double>& y)
{
    const int n = int(std::min(x.size(), y.size()));
    const int m = CorrelationLength(n);
    std::vector<float> all(std::size_t(2 * m), 0);
    for (int k = 0; k < m; ++k) {
        // Lag 0 appears twice, at positions m and m - 1.
        all[std::size_t(m + k)] = float(Coefficient(x.data(), y.data() + k, m, n / 2.0));
        all[std::size_t(m - 1 - k)] = float(Coefficient(y.data(), x.data() + k, m, n / 2.0));
    }
    // With n = 7, m is 4 and 8 values were computed; 6 remain, dropping the two longest lags of y.
    all.resize(std::size_t(n - n % 2));
    return all;
}

} // namespace norv::posturo
