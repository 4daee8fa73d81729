#include "app/tools/fft/utilfft.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace norv::app {

namespace {

using Ext = long double;

bool powerOfTwo(int n) { return n >= 1 && n <= kFFTSize && (n & (n - 1)) == 0; }

} // namespace

bool ComputeFFT(float* re, float* im, int n)
{
    if (!powerOfTwo(n))
        return false;
    // Bit-reversal permutation.
    for (int i = 0, j = 0; i < n - 1; ++i) {
        if (j > i) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    int m = 0;
    for (int h = n; h > 1; h /= 2)
        ++m;
    std::array<float, kFFTSize> cosTable, minusSinTable;
    const float theta = float(2 * std::numbers::pi_v<Ext> / n);
    for (int i = 0; i < n; ++i) {
        cosTable[std::size_t(i)] = float(std::cos(Ext(i) * theta));
        minusSinTable[std::size_t(i)] = float(-std::sin(Ext(i) * theta));
    }
    for (int le = 2, half = 1; m > 0; --m, le *= 2, half *= 2) {
        const int step = n / le;
        for (int j = 0, k = 0; j < half; ++j, k += step) {
            const Ext c = cosTable[std::size_t(k)], s = minusSinTable[std::size_t(k)];
            for (int i = j; i < n; i += le) {
                const int ip = i + half;
                Ext tr = re[ip], ti = im[ip];
                if (j != 0) {
                    tr = Ext(re[ip]) * c - Ext(im[ip]) * s;
                    ti = Ext(re[ip]) * s + Ext(im[ip]) * c;
                }
                re[ip] = float(re[i] - tr);
                im[ip] = float(im[i] - ti);
                re[i] = float(re[i] + tr);
                im[i] = float(im[i] + ti);
            }
        }
    }
    return true;
}

float SquaredModulus(float a, float b) { return float(Ext(b) * b + Ext(a) * a); }

bool PowerSpectrum(float* re, float* im, int n, float period)
{
    if (!powerOfTwo(n))
        return false;
    const float ns = float(n);
    const float norm = float(1 / (Ext(ns) * ns));
    ComputeFFT(re, im, n);
    re[0] = float(SquaredModulus(re[0], im[0]) * Ext(norm));
    if (n > 1) {
        for (int k = 1; k < n / 2; ++k)
            re[k] = float((Ext(SquaredModulus(re[k], im[k])) + SquaredModulus(re[n - k], im[n - k])) * norm);
        re[n / 2] = float(2 * Ext(SquaredModulus(re[n / 2], im[n / 2])) * norm);
    }
    const float span = float(Ext(n) * period);
    for (int k = 0; k <= n / 2; ++k)
        im[k] = span > 0 ? float(Ext(k) / span) : 0.0f;
    return true;
}

float SpectrumMax(const float* values, int fftSize)
{
    float best = values[0];
    for (int k = 1; k <= fftSize / 2; ++k)
        if (values[k] > best)
            best = values[k];
    return best;
}

TSpectrum PosturoSpectrum(const std::vector<float>& curve, float period, bool logScale)
{
    std::array<float, kFFTSize> re{}, im{};
    const float first = curve.empty() ? 0.0f : curve.front();
    const std::size_t count = std::min(curve.size(), std::size_t(kFFTSize));
    for (std::size_t k = 0; k < count; ++k)
        re[k] = float(Ext(first) - curve[k]);
    PowerSpectrum(re.data(), im.data(), kFFTSize, period);
    TSpectrum s;
    s.max = SpectrumMax(re.data(), kFFTSize);
    for (int k = 0; k < TSpectrum::kPoints; ++k) {
        float v = re[std::size_t(k)];
        if (logScale) {
            // Without power the ratio has no meaning: the curve stays at zeros.
            const Ext scaled = s.max > 0 && v > 0 ? std::log10(Ext(v) / s.max) + 10 : 0;
            v = scaled < 1e-10L ? 0.0f : float(scaled);
        }
        s.power[std::size_t(k)] = v;
        s.frequency[std::size_t(k)] = im[std::size_t(k)];
    }
    return s;
}

} // namespace norv::app
