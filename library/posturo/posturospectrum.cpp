/*
 * Turns a real series into half a spectrum. Spectrum works on its own copy of the values:
 * WindowSeries centres and tapers them, TransformLength picks a power of two, Fft transforms in
 * place, and the first n / 2 bins are scaled and reduced to one real number each. Nothing is kept
 * between calls.
 */
#include "posturospectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace norv::posturo {

double WindowWeight(int window, int t, int n)
{
    if (n <= 0)
        return 1;
    const double pi = std::numbers::pi;
    const double h = 2 * pi / n;
    const double N = n;
    switch (window) {
    case 1:
        // A falling ramp: 2 at the first sample, 1 in the middle.
        return 2 - 2.0 * t / N;
    case 2:
        return 0.42 - 0.5 * std::cos(h * (t - 0.5)) + 0.08 * std::cos(2 * h * (t - 0.5));
    case 3: {
        // Cosine taper over the first and the last tenth.
        const double edge = std::min<double>(t, N - t);
        // At n = 100, sample 5 gets weight 0.5, and at 10 the taper reaches 1, where it meets the
        // flat part without a step.
        return edge <= 0.1 * N ? (1 - std::cos(5 * h * edge)) / 2 : 1.0;
    }
    case 4:
        return std::sin(h * t / 2);
    case 5:
    case 8:
        return (1 - std::cos(h * t)) / 2;
    case 6: {
        // u is 1 at the start and 0 in the middle. Both branches give 0.25 at u = 0.5, so the
        // curve has no jump.
        const double u = std::fabs(2.0 * t / N - 1);
        return u >= 0.5 ? 2 * std::pow(1 - u, 3) : 1 - 6 * u * u + 6 * u * u * u;
    }
    case 7:
        // Rises from 0.08 at the start to 1 in the middle, so the first sample is not lost
        // entirely.
        return 0.46 * (1 - std::cos(h * t)) + 0.08;
    default:
        return 1;
    }
}

void WindowSeries(std::vector<double>& values, int window)
{
    const int n = int(values.size());
    if (n == 0)
        return;
    double mean = 0;
    for (double v : values)
        mean += v;
    // The mean is removed for every window number, including those whose weight is 1. Left in, a
    // constant offset would spread through the taper into the low bins.
    mean /= n;
    for (int t = 0; t < n; ++t)
        values[t] = (values[t] - mean) * WindowWeight(window, t, n);
}

void Fft(std::vector<std::complex<float>>& data)
{
    const std::size_t n = data.size();
    if (n < 2)
        return;
    // j is i with its bits reversed: for 8 values, 1 pairs with 4 and 3 with 6. The i < j test
    // swaps each pair once; swapping twice would undo it. The scheme only holds for a power-of-two
    // length.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    // Merges transforms of len / 2 into transforms of len. Looping over k outside start computes
    // each factor once per stage, in double, before rounding to float.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / double(len);
        for (std::size_t k = 0; k < len / 2; ++k) {
            const std::complex<float> w(float(std::cos(angle * double(k))), float(std::sin(angle * double(k))));
            for (std::size_t start = 0; start < n; start += len) {
                const std::complex<float> a = data[start + k];
                const std::complex<float> b = data[start + k + len / 2] * w;
                data[start + k] = a + b;
                data[start + k + len / 2] = a - b;
            }
        }
    }
}

int TransformLength(int n)
{
    if (n <= 1)
        return 1;
    // 1200 gives 1024 (log2 is about 10.23), while 1500 gives 2048 (about 10.55).
    const int m = int(std::floor(std::log2(double(n)) + 0.5));
    return 1 << m;
}

std::vector<float> Spectrum(std::vector<double> values, int form, int window)
{
    const int n = int(values.size());
    std::vector<float> out(std::size_t(n / 2), 0.0f);
    if (n < 2 || form < kFftAmplitude || form > kFftImaginary)
        return out;
    WindowSeries(values, window);
    const int p = TransformLength(n);
    std::vector<std::complex<float>> data(static_cast<std::size_t>(p));
    // With 1200 values the last 176 are left out; with 1500 the remaining 548 places stay zero.
    for (int i = 0; i < std::min(n, p); ++i)
        data[std::size_t(i)] = float(values[std::size_t(i)]);
    Fft(data);
    // Bin k stands for k / p cycles per sample, so a frequency axis has to use the transform
    // length p and not n.
    for (std::size_t k = 0; k < out.size() && k < data.size(); ++k) {
        const std::complex<float> x = data[k] * (2.0f / float(n));
        switch (form) {
        case kFftAmplitude: out[k] = std::abs(x); break;
        // std::norm is the squared magnitude, so power is the square of the amplitude form.
        case kFftPower: out[k] = std::norm(x); break;
        case kFftReal: out[k] = x.real(); break;
        default: out[k] = x.imag(); break;
        }
    }
    return out;
}

} // namespace norv::posturo
