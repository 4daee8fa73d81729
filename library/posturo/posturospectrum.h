#pragma once
// Spectra of a posturology axis: the taper windows, a radix-2 transform and the output forms
// (amplitude, power, real and imaginary parts).
#include <complex>
#include <vector>

namespace norv::posturo {

// Output forms of a spectrum.
enum FftForm : int { kFftAmplitude = 0, kFftPower = 1, kFftReal = 2, kFftImaginary = 3 };
constexpr int kWindowCount = 9;  // windows 0..8; other numbers leave the series as it is
constexpr int kHammingWindow = 7;

// Weight of sample t of n under window `window`.
double WindowWeight(int window, int t, int n);
// In place: the mean removed, then every value weighted by the window.
void WindowSeries(std::vector<double>& values, int window);
// In-place forward transform of a power-of-two length (bit-reversed order, decimation in time).
void Fft(std::vector<std::complex<float>>& data);
// The transform length for n values: 2 to the power of log2(n) rounded (halves up).
int TransformLength(int n);
// n / 2 values of the spectrum of `values` (n of them): windowed, transformed over the power of two
// nearest to n (zero-padded when it is longer, the first values when it is shorter) and scaled by
// 2 / n. An unknown form gives zeros.
std::vector<float> Spectrum(std::vector<double> values, int form, int window);

} // namespace norv::posturo
