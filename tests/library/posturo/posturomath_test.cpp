// The computing parts of the posturology results on series whose answers are known in closed form:
// spectra and their windows, the filters, the centre-of-gravity estimate, the correlations and
// histograms.
#include "library/posturo/posturofilter.h"
#include "library/posturo/posturographs.h"
#include "library/posturo/posturospectrum.h"
#include "library/posturo/posturosway.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace norv::posturo;
constexpr double kPi = std::numbers::pi;

// A whole number of cycles over the n samples puts all the energy in one bin of an n-point
// transform, which lets the tests expect zero in the neighbouring bins.
std::vector<double> Sine(int n, double cycles, double amplitude)
{
    std::vector<double> v(std::size_t(n), 0.0);
    for (int i = 0; i < n; ++i)
        v[std::size_t(i)] = amplitude * std::sin(2 * kPi * cycles * i / n);
    return v;
}

// A series of one pair per sample.
QByteArray Pairs(const std::vector<double>& x, const std::vector<double>& y)
{
    // Two 4-byte floats a sample. The length comes from x, so y must hold at least as many values.
    QByteArray out(qsizetype(x.size()) * 8, '\0');
    for (std::size_t i = 0; i < x.size(); ++i)
        WritePair(out, {1, 0}, qsizetype(i), float(x[i]), float(y[i]));
    return out;
}

TEST(PosturoSpectrum, APureSineOf2048SamplesPeaksAtItsBinWithItsAmplitude)
{
    // 51.2 s at 40 Hz: 1024 values 0.01953 Hz apart; 10 cycles fall in bin 10 (0.195 Hz).
    const std::vector<float> s = Spectrum(Sine(2048, 10, 3.0), kFftAmplitude, 0);
    ASSERT_EQ(s.size(), 1024u);
    EXPECT_NEAR(40.0 / 2048, 0.01953, 1e-5);
    const auto peak = std::max_element(s.begin(), s.end()) - s.begin();
    EXPECT_EQ(peak, 10);
    EXPECT_NEAR(s[10], 3.0f, 1e-3f);
    EXPECT_NEAR(s[9], 0.0f, 1e-3f);
    // The power form is the square of the amplitude: 3 gives 9 in the same bin.
    const std::vector<float> power = Spectrum(Sine(2048, 10, 3.0), kFftPower, 0);
    EXPECT_NEAR(power[10], 9.0f, 1e-2f);
    EXPECT_EQ(Spectrum(Sine(64, 1, 1), 4, 0), std::vector<float>(32, 0.0f)) << "an unknown form writes zeros";
}

TEST(PosturoSpectrum, TheTransformLengthIsTheNearestPowerOfTwo)
{
    // Nearest is meant on the logarithmic scale, so the change between 1024 and 2048 falls near
    // 1448 and not at 1536. That is why 1400 goes down to 1024 and 1500 goes up to 2048, though
    // 1500 is closer to 1024 by plain difference.
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 4}, {1400, 1024}, {1500, 2048}, {2048, 2048}, {4120, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(TransformLength(c[0]), c[1]) << c[0];
    // Longer than the data: zero-padded; shorter: the first values. Both keep n / 2 values.
    EXPECT_EQ(Spectrum(Sine(1500, 5, 1), kFftAmplitude, 5).size(), 750u);
    // The size of the result follows the data and not the transform: 1400 samples give 700 values
    // although 1024 points are transformed. An empty series gives an empty result.
    EXPECT_EQ(Spectrum(Sine(1400, 5, 1), kFftAmplitude, 5).size(), 700u);
    EXPECT_TRUE(Spectrum({}, kFftAmplitude, 0).empty());
}

TEST(PosturoSpectrum, WindowsWeighAsTabled)
{
    struct Case {
        int window, t;
        double want;
    };
    const int n = 100;
    // Window 0 and a number without a window, such as 42, both weigh 1, so an unknown choice
    // leaves the values unweighted.
    const Case cases[] = {{0, 37, 1.0}, {1, 0, 2.0}, {1, 50, 1.0}, {4, 50, 1.0}, {5, 50, 1.0}, {8, 0, 0.0},
                          {7, 0, 0.08}, {7, 50, 1.0}, {3, 0, 0.0}, {3, 10, 1.0}, {3, 50, 1.0}, {6, 50, 1.0},
                          {6, 0, 0.0},  {42, 3, 1.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(WindowWeight(c.window, c.t, n), c.want, 1e-9) << c.window << " " << c.t;
    // Starts at 1 because the mirror of t = 0 is t = n, which lies outside the series.
    for (int t = 1; t < n; ++t) {
        EXPECT_NEAR(WindowWeight(3, t, n), WindowWeight(3, n - t, n), 1e-9) << "window 3 tapers both ends";
        EXPECT_NEAR(WindowWeight(6, t, n), WindowWeight(6, n - t, n), 1e-9) << "window 6 tapers both ends";
    }
    // A constant series equals its mean, so once the mean is removed nothing is left for the
    // window to weigh.
    std::vector<double> v(8, 5.0);
    WindowSeries(v, 0);
    EXPECT_EQ(v, std::vector<double>(8, 0.0)) << "the mean goes first";
}

// For a constant input the filter's output is the input times the sum of its taps, which gives the
// expected value without running a second filter. The sum is not exactly 1, so the low-pass result
// is compared with 10 times the gain rather than with 10.
TEST(PosturoFilter, LowPassKeepsTheStartAndHighPassZeroesIt)
{
    const std::vector<double> x(100, 10.0), y(100, -4.0);
    for (int frequency : {5, 10, 20, 40}) {
        const double* c = FilterCoefficients(1, frequency);
        ASSERT_NE(c, nullptr);
        double gain = 0;
        for (int k = 0; k < kFilterTaps; ++k)
            gain += c[k];
        EXPECT_GT(gain, 0.88);
        EXPECT_LT(gain, 1.07);

        QByteArray low = Pairs(x, y);
        ASSERT_TRUE(FilterSeries(low, {1, 0}, kFilterLowPass, frequency));
        QByteArray high = Pairs(x, y);
        ASSERT_TRUE(FilterSeries(high, {1, 0}, kFilterHighPass, frequency));
        float lx, ly, hx, hy;
        // Sample 20 lies in the opening stretch that has too little past to be filtered: low-pass
        // leaves the value as it was and high-pass writes 0. Sample 60 lies beyond it and shows
        // the real filter output.
        ReadPair(low, {1, 0}, 20, &lx, &ly);
        ReadPair(high, {1, 0}, 20, &hx, &hy);
        EXPECT_EQ(lx, 10.0f);
        EXPECT_EQ(hy, 0.0f);
        ReadPair(low, {1, 0}, 60, &lx, &ly);
        ReadPair(high, {1, 0}, 60, &hx, &hy);
        EXPECT_NEAR(lx, 10.0 * gain, 1e-4);
        EXPECT_NEAR(hx, 0.0, 10 * 0.015) << frequency;
    }
    // A frequency without coefficients must be refused before any sample is changed, so the whole
    // buffer is compared.
    QByteArray untouched = Pairs(x, y);
    EXPECT_FALSE(FilterSeries(untouched, {1, 0}, kFilterLowPass, 25));
    EXPECT_EQ(untouched, Pairs(x, y));
}

// The estimate as the pendulum model states it: each block's system solved by inverting the
// whole matrix by elimination.
std::vector<double> DenseSway(const std::vector<double>& raw, double h, int f)
{
    const int n = int(raw.size());
    double mean = 0;
    for (double v : raw)
        mean += v;
    mean /= n;
    std::vector<double> p(raw.size());
    for (int i = 0; i < n; ++i)
        p[std::size_t(i)] = raw[std::size_t(i)] - mean;
    // This is the square of the pendulum's time constant. For h = 1.75 it is about 0.1176, which
    // makes omega below about 2.92 per second.
    const double lambda = 0.659 * h / 9.80665;
    // A block is 10 seconds long. When fewer than 12 seconds are available, the whole series
    // becomes one block instead.
    int u = 10 * f;
    if (u + 2 * f > n)
        u = n;
    // The rows state q - lambda q'' = p with the second derivative taken as a difference at step 1
    // / f. The right half starts as the identity and holds the inverse once the left half has been
    // reduced.
    std::vector<std::vector<double>> a(std::size_t(u), std::vector<double>(std::size_t(2 * u), 0.0));
    for (int i = 0; i < u; ++i) {
        a[std::size_t(i)][std::size_t(i)] = 1 + 2 * f * f * lambda;
        if (i > 0)
            a[std::size_t(i)][std::size_t(i - 1)] = -f * f * lambda;
        if (i + 1 < u)
            a[std::size_t(i)][std::size_t(i + 1)] = -f * f * lambda;
        a[std::size_t(i)][std::size_t(u + i)] = 1;
    }
    // No rows are exchanged: the diagonal 1 + 2a is larger than the two neighbours' sum 2a, so no
    // pivot can become 0.
    for (int c = 0; c < u; ++c) {
        const double pivot = a[std::size_t(c)][std::size_t(c)];
        for (auto& v : a[std::size_t(c)])
            v /= pivot;
        for (int r = 0; r < u; ++r) {
            if (r == c)
                continue;
            const double factor = a[std::size_t(r)][std::size_t(c)];
            for (int k = 0; k < 2 * u; ++k)
                a[std::size_t(r)][std::size_t(k)] -= factor * a[std::size_t(c)][std::size_t(k)];
        }
    }
    const double omega = std::sqrt(1 / lambda);
    std::vector<double> q(std::size_t(n), 0.0);
    // Solves one block from its own samples and adds the value carried over from just before it,
    // fading by omega over the (r + 1) / f seconds since that sample.
    const auto block = [&](int s, double carry) {
        for (int r = 0; r < u; ++r) {
            double sum = 0;
            for (int c = 0; c < u; ++c)
                sum += a[std::size_t(r)][std::size_t(u + c)] * p[std::size_t(s + c)];
            q[std::size_t(s + r)] = sum + carry * std::exp(-omega * (r + 1) / f);
        }
    };
    double carry = 0;
    // Blocks advance by half their length, so each one overwrites the second half of the one
    // before. With n = 137 and f = 5 they start at 0, 25, 50 and 75.
    for (int s = 0; s + u - 1 <= n - 1; s += 5 * f) {
        block(s, carry);
        // The value just before the next block's start has to be picked up now and is final,
        // because later blocks write only from that start on.
        carry = q[std::size_t(s + 5 * f - 1)];
    }
    // One more block is aligned with the end so that the last samples are covered. For n = 137 and
    // f = 5 it starts at 87 and continues from q[86]; a block that starts at 0 has nothing to
    // continue from.
    const int base = n - u;
    block(base, base > 0 ? q[std::size_t(base - 1)] : 0);
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        // The first and last 3 seconds repeat the nearest estimate inside them. With n = 100 and f
        // = 5, samples 0 to 14 take q[15] and samples 85 to 99 take q[84]. This needs n greater
        // than 6 f, or no inner sample would be left.
        const int from = j < 3 * f ? 3 * f : j >= n - 3 * f ? n - 3 * f - 1 : j;
        out[std::size_t(j)] = mean + q[std::size_t(from)];
    }
    return out;
}

// Compares the library's estimate with the slow dense solution above, sample by sample and for
// both axes. The y series sits around -40 so that a mean not added back would show at once.
TEST(PosturoSway, MatchesTheDenseInversionBlockByBlock)
{
    for (int n : {100, 137, 60}) { // several blocks, a last block that overlaps, one block only
        const int f = 5;
        std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            x[std::size_t(i)] = 12 * std::sin(i * 0.31) + (i % 7) - 3;
            y[std::size_t(i)] = -40 + 9 * std::cos(i * 0.13);
        }
        const QByteArray series = Pairs(x, y);
        QByteArray curves(series.size(), '\0');
        ASSERT_TRUE(CalcSway(series, curves, {1, 0}, 1.75, f));
        const std::vector<double> wantX = DenseSway(x, 1.75, f), wantY = DenseSway(y, 1.75, f);
        for (int i = 0; i < n; ++i) {
            float cx, cy;
            ReadPair(curves, {1, 0}, i, &cx, &cy);
            ASSERT_NEAR(cx, wantX[std::size_t(i)], 1e-3) << n << " " << i;
            ASSERT_NEAR(cy, wantY[std::size_t(i)], 1e-3) << n << " " << i;
        }
    }
}

TEST(PosturoSway, AConstantSeriesStaysConstantAndAShortOneGetsNoEstimate)
{
    // Coupled layout: the platform pair at float 6 of each sample, the other floats kept.
    const SampleLayout coupled{4, 6};
    const int f = 10, n = 400;
    QByteArray series(n * coupled.SampleBytes(), '\0');
    for (int i = 0; i < n; ++i)
        WritePair(series, coupled, i, 3.5f, -20.0f);
    // Filled with a value other than 0 so that bytes the estimate leaves alone can be recognised:
    // the first byte belongs to a float outside the platform pair.
    QByteArray curves(series.size(), '\x01');
    ASSERT_TRUE(CalcSway(series, curves, coupled, 1.60, f));
    for (int i = 0; i < n; ++i) {
        float x, y;
        ReadPair(curves, coupled, i, &x, &y);
        ASSERT_NEAR(x, 3.5f, 1e-4f);
        ASSERT_NEAR(y, -20.0f, 1e-4f);
    }
    EXPECT_EQ(curves[0], '\x01') << "only the platform pairs are written";

    // Exactly 6 f samples is the longest series that must be refused, and the output buffer has to
    // stay as it was.
    QByteArray shortCurves(6 * f * 8, '\0');
    const QByteArray shortSeries = Pairs(std::vector<double>(6 * f, 1.0), std::vector<double>(6 * f, 1.0));
    EXPECT_FALSE(CalcSway(shortSeries, shortCurves, {1, 0}, 1.7, f)) << "6 s or less: no estimate";
    EXPECT_EQ(shortCurves, QByteArray(6 * f * 8, '\0'));
}

TEST(PosturoGraphs, CorrelationSizesFollowTheSeriesLength)
{
    struct Case {
        int n, m, cross;
    };
    // M is half the series length rounded down, and both correlations hold 2 M values: 7 samples
    // give M = 3 rounded from 3.5 only if truncated, so the table fixes the expected sizes for odd
    // lengths.
    const Case cases[] = {{8, 4, 8}, {7, 4, 6}, {5, 2, 4}, {2, 1, 2}, {1, 0, 0}};
    for (const Case& c : cases) {
        std::vector<double> x(static_cast<std::size_t>(c.n)), y(static_cast<std::size_t>(c.n));
        for (int i = 0; i < c.n; ++i) {
            x[std::size_t(i)] = std::sin(i);
            y[std::size_t(i)] = i * i;
        }
        EXPECT_EQ(CorrelationLength(c.n), c.m);
        EXPECT_EQ(AutoCorrelation(x).size(), std::size_t(2 * c.m)) << c.n;
        EXPECT_EQ(CrossCorrelation(x, y).size(), std::size_t(c.cross)) << c.n;
    }
    // A constant run has no spread: every coefficient is 0.
    const std::vector<float> flat = AutoCorrelation(std::vector<double>(10, 4.0));
    EXPECT_EQ(flat, std::vector<float>(10, 0.0f));
    // x against itself lagged 0 sits at position M of the cross-correlation.
    const std::vector<double> ramp = {1, 4, 2, 8, 5, 7, 3, 6};
    // Eight samples give M = 4, so lag 0 is at index 4 here, while the auto-correlation starts
    // with lag 0 at index 0.
    const std::vector<float> cross = CrossCorrelation(ramp, ramp);
    EXPECT_NEAR(cross[4], AutoCorrelation(ramp)[0], 1e-6);
}

TEST(PosturoGraphs, HistogramsAndRoseCountEverySample)
{
    // Bin 480 is the centre and each bin is one unit wide, so -3.6 rounds to -4 and falls in 476,
    // and 2.5 falls in 483. Values beyond 480 units either way are counted in the end bins, as 500
    // and -1000 show, so no sample is dropped.
    const std::vector<double> values = {0.4, -3.6, 500, -1000, 2.5};
    const std::vector<std::uint16_t> h = Histogram(values, 0);
    ASSERT_EQ(h.size(), 961u);
    EXPECT_EQ(h[480], 1);
    EXPECT_EQ(h[476], 1);
    EXPECT_EQ(h[960], 1);
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[483], 1) << "halves away from zero";
    EXPECT_EQ(Histogram(values, 0.4)[480], 1) << "centred on the mean";

    std::vector<float> c, s;
    // Four unit steps, one to each side. A direction goes to bin 18 + angle / 10, so 90 degrees is
    // bin 27 and -90 is bin 9. West is both 180 and -180 degrees, which is why the last check
    // accepts either end bin.
    DirectionRose({1, 0, -1, 0}, {0, 1, 0, -1}, 0, 0, c, s);
    ASSERT_EQ(c.size(), 37u);
    EXPECT_NEAR(c[18], 1.0f, 1e-6f); // east: bin 18, drawn at 18 x 10 + 180 degrees, i.e. east
    EXPECT_NEAR(s[27], 1.0f, 1e-6f); // north
    EXPECT_NEAR(s[9], -1.0f, 1e-6f); // south
    EXPECT_NEAR(std::fabs(c[0]) + std::fabs(c[36]), 1.0f, 1e-6f); // west, at either end
}

} // namespace
