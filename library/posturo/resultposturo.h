#pragma once
// The posturology results of a recording object: the feet placement, the parameters of a working
// series (lengths, speeds, surfaces, dispersion, principal axes, sway angles, the centre-of-gravity
// block), its spectra, and the trace statistics of a pressure-plate recording. One object is made
// for one call on the recording it reads; every array is sized by the data.
#include "posturosway.h"

#include <array>
#include <cstdint>
#include <vector>

namespace norv::engine {
class TAcqui;
}

namespace norv::posturo {

constexpr int kBlock1Size = 47;
constexpr int kBlock2Size = 46;
constexpr int kTraceSize = 24;
constexpr double kTriangleHeight = 346.41016151377545; // sqrt(400^2 - 200^2), mm
constexpr float kEllipseCap = 100000.0f;
constexpr float kEllipseCapped = 1000.0f;

// Spectrum settings kept between calls (NBSetParamFFT).
extern std::uint8_t gFftMode;
extern std::uint8_t gFftTaper;

enum SeriesKind : int { kPlatformSeries = 0, kGravitySeries = 1 };

// The working series of the recording read for computation: x x length factor and
// (y - YRef) x length factor.
struct Series {
    std::vector<double> x;
    std::vector<double> y;
    int Count() const { return int(x.size()); }
};

class TResultPosturo {
public:
    explicit TResultPosturo(engine::TAcqui& acqui);

    std::uint8_t Computed = 0;
    // Sampling frequency of the working series: the recording's, or the rate of the slot it came from.
    int Frequency = 0;
    std::array<float, kTraceSize> Trace{};
    std::vector<double> Instability;
    double YRef = 0;
    int SampleCount = 0;
    engine::TAcqui& Acqui;
    double AxisRef = 0;
    double CfRef = 0;

    SampleLayout Layout() const;
    // Sets CfRef, AxisRef and YRef for a reference (0 none, 1 foot centre, 2 foot axis, 3 heel
    // line, 4 and 5 the middle of a pressure plate set on the platform).
    void PlaceFeet(int ref);
    // The working series: PostSamples, or ForceSamples for the centre of gravity.
    Series Load(int kind) const;
    // Block 1 positions 0..36, or with `trimmed` the centre-of-gravity values at 37..46 (64-bit
    // floats). False, nothing written, when the sample count, frequency or height is 0.
    bool CalcParameters(bool swayAngles, bool trimmed, float* block) const;
    // Block 2: band shares and the first ten peaks of both axes.
    void CalcSpectrum(int kind, float* block) const;
    std::vector<float> CalcFrequencies(int mode, int kind, int axis, int window) const;
    // The mean point of the whole working series, as block 1 gives it.
    void Means(const Series& s, double* mx, double* my) const;
};

// Writes a 64-bit float into a block of 32-bit floats at position `at` (two positions).
void PutDouble(float* block, int at, double value);
double GetDouble(const float* block, int at);

} // namespace norv::posturo
