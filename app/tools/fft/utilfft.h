#pragma once
// The power spectrum of a posturology centre-of-pressure curve: a radix-2 complex FFT, the
// one-sided power spectrum with its frequency axis, and the search of its maximum. Arithmetic is
// carried in extended precision and every stored value is rounded to a single.
#include <array>
#include <vector>

namespace norv::app {

constexpr int kFFTSize = 1024;

// In-place forward transform of the n complex values (re[k], im[k]), unscaled. n must be a power
// of two from 1 to 1024; any other n leaves the values untouched and gives false.
bool ComputeFFT(float* re, float* im, int n);

float SquaredModulus(float a, float b);

// Transforms (re, im), then leaves in re[0..n/2] the one-sided power spectrum and in im[0..n/2]
// the frequency of each point; `period` is the time between two samples in seconds.
bool PowerSpectrum(float* re, float* im, int n, float period);

// The largest of values[0] .. values[fftSize / 2].
float SpectrumMax(const float* values, int fftSize);

// One axis of a posturology spectrum: the 513 points of a 1024-point transform.
struct TSpectrum {
    static constexpr int kPoints = kFFTSize / 2 + 1;
    std::array<float, kPoints> power{};
    std::array<float, kPoints> frequency{};
    float max = 0;
};

// The spectrum of `curve` taken from its first value, sampled every `period` seconds. Only the
// first 1024 samples fit the transform; later ones are left out. With `logScale` each power reads
// log10(power / max) + 10, floored at 0; a curve with no power (constant) stays at zeros.
TSpectrum PosturoSpectrum(const std::vector<float>& curve, float period, bool logScale);

} // namespace norv::app
