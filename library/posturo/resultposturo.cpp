/*
 * Computes the figures of a platform recording from its stored sample streams and writes them into
 * blocks of floats at fixed positions. PlaceFeet comes first when a reference is wanted, because
 * Load subtracts YRef from each y and the sway angles need AxisRef and CfRef. Load decodes a
 * stream into two scaled coordinate lists, from which CalcParameters derives the geometry and
 * CalcFrequencies a spectrum; CalcSpectrum reduces the latter to band shares and peaks.
 * SampleCount limits how much of the series these calculations use.
 */
#include "resultposturo.h"

#include "library/base/config.h"
#include "library/base/globals.h"
#include "library/base/settings.h"
#include "library/engine/recording/acqui.h"
#include "posturospectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace norv::posturo {

std::uint8_t gFftMode = 0;
// Applies to the peak search in CalcSpectrum only; the band shares there always use
// kHammingWindow.
std::uint8_t gFftTaper = 0;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = 180.0 / kPi;
// 15 degrees in radians, about 0.2618.
const double kBeta = 15.0 / kDeg;

} // namespace

// Copies bytes because a float position need not be aligned for a double. The value covers `at`
// and at + 1, so the last one CalcParameters writes, at 45, ends exactly at position 46 of block
// 1.
void PutDouble(float* block, int at, double value) { std::memcpy(block + at, &value, sizeof value); }

double GetDouble(const float* block, int at)
{
    double v;
    std::memcpy(&v, block + at, sizeof v);
    return v;
}

// SampleCount starts at 0 and must be set before computing: until then CalcParameters returns
// false and CalcSpectrum writes nothing.
TResultPosturo::TResultPosturo(engine::TAcqui& acqui) : Frequency(acqui.Frequence), Acqui(acqui) {}

SampleLayout TResultPosturo::Layout() const { return {Acqui.PairsPerSample, Acqui.HeaderValues}; }

// CfRef and AxisRef are set whatever `ref` is; only YRef depends on it, and an unknown value
// leaves it 0. Sizes outside the table are clamped to its ends.
void TResultPosturo::PlaceFeet(int ref)
{
    const int size = std::clamp<int>(Acqui.Pointure, lib::kFootSizeFirst, lib::kFootSizeLast);
    const float* row = lib::gFootSizes[size - lib::kFootSizeFirst];
    const double a = row[0], b = row[1], c = row[2];
    const double base = 35 - kTriangleHeight / 3;
    // With a = 25 and cfPied = 0.5: base is 35 - 115.47 = -80.47, and 0.9659 x 250 x 0.5 - 80.47
    // gives 40.27.
    CfRef = std::cos(kBeta) * 10 * a * lib::gSettings.cfPied + base;
    AxisRef = std::cos(kBeta) * 10 * a * lib::gSettings.axePied + base - std::sin(kBeta) * b;
    YRef = 0;
    switch (ref) {
    case 1: YRef = CfRef; break;
    case 2: YRef = AxisRef; break;
    case 3: YRef = base - std::sin(kBeta) * b + c; break;
    case 4:
    case 5: YRef = Acqui.Plate.NbCapX * double(Acqui.Plate.DimCapX) / 2 + 11 - kTriangleHeight / 3; break;
    default: break;
    }
}

Series TResultPosturo::Load(int kind) const
{
    const QByteArray& stream = kind == kGravitySeries ? Acqui.ForceSamples : Acqui.PostSamples;
    const SampleLayout layout = Layout();
    Series s;
    // The pair's 8 bytes must fit within one sample, or reading the last sample would run past the
    // stream. One channel with Header 0 fits (8 of 8 bytes); Header 1 would need 12 and yields an
    // empty series, as does a channel count of 0.
    if (layout.PairOffset(0) + 8 > layout.SampleBytes())
        return s;
    const qsizetype n = layout.SampleCount(stream);
    s.x.resize(std::size_t(n));
    s.y.resize(std::size_t(n));
    const double length = lib::gUnitFactorLength;
    for (qsizetype i = 0; i < n; ++i) {
        float x, y;
        ReadPair(stream, layout, i, &x, &y);
        s.x[std::size_t(i)] = x * length;
        // YRef is in the stream's own unit, so it is subtracted before the length factor is
        // applied.
        s.y[std::size_t(i)] = (y - YRef) * length;
    }
    return s;
}

void TResultPosturo::Means(const Series& s, double* mx, double* my) const
{
    *mx = *my = 0;
    const int n = s.Count();
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        *mx += s.x[std::size_t(i)];
        *my += s.y[std::size_t(i)];
    }
    *mx /= n;
    *my /= n;
}

// Both modes share the statistics up to the speed; the trimmed one then writes its five values and
// returns, leaving positions 0..36 alone.
bool TResultPosturo::CalcParameters(bool swayAngles, bool trimmed, float* block) const
{
    const Series s = Load(trimmed ? kGravitySeries : kPlatformSeries);
    const int count = std::min(SampleCount, s.Count());
    const int f = Frequency;
    if (count <= 0 || f <= 0 || Acqui.Taille == 0)
        return false;
    const auto& X = s.x;
    const auto& Y = s.y;

    // Range: the whole series, or without its first and last 3 s.
    int first = 0, last = count - 1;
    if (trimmed) {
        // At 40 Hz, 1000 samples keep 120..879, that is 760 samples or 19 s. A series too short
        // for the cut, say 200 samples, shrinks to the single sample 120, so n is never 0.
        first = std::min(3 * f, count - 1);
        last = std::max(first, count - 3 * f - 1);
    }
    const int n = last - first + 1;
    const double tr = double(n) / f;

    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    double xmin = X[std::size_t(first)], xmax = xmin, ymin = Y[std::size_t(first)], ymax = ymin;
    for (int i = first; i <= last; ++i) {
        const double x = X[std::size_t(i)], y = Y[std::size_t(i)];
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    const double mx = sx / n, my = sy / n;
    const double vx = sxx / n - mx * mx, vy = syy / n - my * my, cxy = sxy / n - mx * my;
    // Rounding can leave a tiny negative variance for a still patient; fabs keeps the root real.
    const double ox = std::sqrt(std::fabs(vx)), oy = std::sqrt(std::fabs(vy));
    const double r = ox == 0 || oy == 0 ? 0 : cxy / (ox * oy);

    // Principal directions of the confidence ellipse.
    double s1 = 0;
    if (cxy != 0) {
        const double k = (vx - vy) / cxy;
        // Takes the slope of the minor axis, whose sign is opposite to cxy. `along` gives the
        // variance across a line of that slope, so `a` becomes the long half axis. With vx = vy =
        // 2 and cxy = 1: k = 0, s1 = -1, s2 = 1, the variances are 3 and 1, a = 3.71 and b = 2.14.
        s1 = cxy >= 0 ? (-k - std::sqrt(k * k + 4)) / 2 : (-k + std::sqrt(k * k + 4)) / 2;
    }
    const double s2 = s1 == 0 ? -1 : -1 / s1;
    const auto along = [&](double sl) { return (sl * sl * vx - 2 * sl * cxy + vy) / (sl * sl + 1); };
    const double a = std::sqrt(4.6 * std::fabs(along(s1)));
    const double b = std::sqrt(4.6 * std::fabs(along(s2)));
    const double area = kPi * a * b;
    // A falling long axis gets half a turn added: slope -1 gives 135 degrees rather than -45.
    const double theta = std::atan(s2) + (cxy < 0 ? kPi : 0);

    double length = 0, adx = 0, ady = 0;
    for (int i = first + 1; i <= last; ++i) {
        const double dx = X[std::size_t(i)] - X[std::size_t(i - 1)];
        const double dy = Y[std::size_t(i)] - Y[std::size_t(i - 1)];
        length += std::sqrt(dx * dx + dy * dy);
        adx += std::fabs(dx);
        ady += std::fabs(dy);
    }
    const double speed = length / tr;

    if (trimmed) {
        PutDouble(block, 37, mx);
        PutDouble(block, 39, my);
        PutDouble(block, 41, length);
        PutDouble(block, 43, area);
        PutDouble(block, 45, speed);
        return true;
    }

    // Deviation of the sample-to-sample speed from the mean speed.
    double dev = 0;
    for (int j = 0; j < count; ++j) {
        const double dx = j == 0 ? X[0] : X[std::size_t(j)] - X[std::size_t(j - 1)];
        const double dy = j == 0 ? Y[0] : Y[std::size_t(j)] - Y[std::size_t(j - 1)];
        // Distance per sample times samples per second: 0.5 at 40 Hz is a speed of 20.
        const double d = std::sqrt(dx * dx + dy * dy) * f - speed;
        dev += d * d;
    }
    dev = std::sqrt(dev / count);

    // Norms by eyes condition and patient type.
    const bool situation = Acqui.SituationDigit != 0;
    const bool patient = Acqui.TypePatient != 0;
    const double c0 = situation ? 6.777 : 5.597, c1 = situation ? -0.124 : -0.044;
    const double c2 = situation ? 0.0016 : 0.004, c3 = situation ? 0.000006 : 0.00002;
    // Cubic in the mean y, so it shifts with the reference chosen in PlaceFeet. With the situation
    // digit set and my = -30: 6.777 + 3.72 + 1.44 - 0.162 = 11.775.
    const double norm = c0 + c1 * my + c2 * my * my + c3 * my * my * my;
    const double na = situation ? (patient ? 485 : 973) : (patient ? 396 : 831);
    const double nb = situation ? (patient ? 0.0008 : 0.0005) : (patient ? 0.0008 : 0.0006);
    // An area over 100000 is replaced by 1000, not held at the limit, and the replaced value also
    // enters the exponent for block[25].
    const double capped = area > kEllipseCap ? kEllipseCapped : area;

    block[0] = float(length);
    block[1] = float(capped);
    block[2] = float(speed);
    block[11] = float(mx);
    block[12] = float(my);
    block[18] = float(xmax);
    block[19] = float(ymax);
    block[20] = float(xmin);
    block[21] = float(ymin);
    block[22] = float(ox);
    block[23] = float(oy);
    block[24] = float(dev - norm);
    // Ratio of the measured length to the one expected for this area: with na = 831, nb = 0.0006
    // and an area of 200, 831 x exp(0.12) is about 937, so a length of 937 gives 1.
    block[25] = float(length / (na * std::exp(nb * capped)));
    block[26] = float(dev);
    block[27] = float(a);
    block[28] = float(b);
    block[29] = float(theta);
    block[30] = float(r);
    block[31] = float(adx);
    block[32] = float(ady);
    block[36] = float(theta - kPi / 2);

    // Averages the angles sample by sample, not the angle of the mean point. Positions 33..35 stay
    // as they were when the angles are not asked for.
    if (swayAngles) {
        const double hcg = Acqui.Taille * 10 * lib::gSettings.cgTaille;
        double ap = 0, lat = 0;
        for (int j = 0; j < count; ++j) {
            ap += std::atan((Y[std::size_t(j)] + YRef - AxisRef) / hcg);
            lat += std::atan(X[std::size_t(j)] / hcg);
        }
        block[33] = float(ap / count * kDeg);
        block[34] = float(std::atan((CfRef - AxisRef) / hcg) * kDeg);
        block[35] = float(lat / count * kDeg);
    }
    return true;
}

std::vector<float> TResultPosturo::CalcFrequencies(int mode, int kind, int axis, int window) const
{
    Series s = Load(kind);
    const int n = std::min(SampleCount, s.Count());
    std::vector<double>& values = axis == 0 ? s.x : s.y;
    // Cuts the series to SampleCount, which gives the same n as in CalcSpectrum; its bin width f /
    // n relies on that.
    values.resize(std::size_t(std::max(n, 0)));
    return Spectrum(std::move(values), mode, window);
}

void TResultPosturo::CalcSpectrum(int kind, float* block) const
{
    const QByteArray& stream = kind == kGravitySeries ? Acqui.ForceSamples : Acqui.PostSamples;
    const int n = int(std::min<qsizetype>(SampleCount, Layout().SampleCount(stream)));
    const int f = Frequency;
    if (n < 2 || f <= 0)
        return;
    // Width of one bin in Hz: 1600 samples at 40 Hz give 0.025, so bin 4 lies at 0.1 Hz.
    const double df = double(f) / n;
    for (int axis = 0; axis < 2; ++axis) {
        const std::vector<float> s = CalcFrequencies(gFftMode, kind, axis, gFftTaper);
        int peaks = 0;
        for (std::size_t k = 1; k < s.size() && peaks < 10; ++k) {
            if (s[k] < s[k - 1]) {
                ++peaks;
                // `peaks` runs from 1 to 10 here, so frequencies fill 6..25 and amplitudes 26..45,
                // with x on even and y on odd positions. Positions 0..5 are left to the band
                // shares.
                block[4 + 2 * peaks + axis] = float(double(k - 1) * df);
                block[24 + 2 * peaks + axis] = s[k - 1];
            }
        }
        const std::vector<float> h = CalcFrequencies(gFftMode, kind, axis, kHammingWindow);
        double e1 = 0, e2 = 0, et = 0;
        for (std::size_t k = 1; k < h.size(); ++k) {
            const double fk = double(k) * df;
            if (fk >= 0.16 && fk <= 0.24)
                e1 += h[k];
            if (fk >= 0.26 && fk <= 0.34)
                e2 += h[k];
            if (fk >= 0.04 && fk <= 0.6)
                et += h[k];
        }
        // Shares in percent of the energy sum from 0.04 to 0.6 Hz; an empty band gives 0 instead
        // of a division by zero.
        const double r1 = et == 0 ? 0 : 100 * e1 / et;
        const double r2 = et == 0 ? 0 : 100 * e2 / et;
        if (kind == kGravitySeries) {
            block[axis] = float(r1);
        } else {
            block[2 + axis] = float(r1);
            block[4 + axis] = float(r2);
        }
    }
}

} // namespace norv::posturo
