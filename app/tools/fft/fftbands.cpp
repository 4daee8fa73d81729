/*
 * Splits a spectrum into up to five bands at the typed bounds, works out the figures of each band
 * and of the whole, and turns them into grid texts. ComputeBands converts the bounds to line
 * numbers and makes one pass over the lines. BandGridTexts then formats the result and must be
 * given the same bounds, since the figures carry no band limits. Nothing is kept between calls.
 */
#include "app/tools/fft/fftbands.h"

#include "app/core/textfloat.h"
#include "app/reports/reportformat.h"

#include <cmath>

namespace norv::app {

namespace {

float boundValue(const QString& text)
{
    try {
        return TextToFloat(text);
    } catch (const ConvertError&) {
        return 0; // an unreadable bound sets no band
    }
}

QString twoDecimals(double v) { return FormatValue("%.02f", v); }

} // namespace

int FftUpperLimit(int frequency)
{
    if (frequency == 5)
        return 2;
    if (frequency == 40)
        return 16;
    // Integer halving drops the remainder: 25 gives 12.
    return frequency / 2;
}

TFftBands ComputeBands(std::span<const float> spectrum, const TBandBounds& bounds, double df, int durationMs,
                       int frequency)
{
    TFftBands r;
    const int f = FftUpperLimit(frequency);
    // The first line of each next band; 0 for a bound that sets none.
    std::array<long long, 4> firstLine{};
    for (std::size_t k = 0; k < 4; ++k) {
        const float b = boundValue(bounds[k]);
        if (b != 0 && b <= f && df > 0)
            firstLine[k] = RoundHalfEven(b / df) + 1;
    }
    const long long n = RoundHalfEven(double(durationMs) * f / 1000.0);
    const auto line = [&](long long i) {
        return i >= 0 && std::size_t(i) < spectrum.size() ? double(spectrum[std::size_t(i)]) : 0.0;
    };
    std::array<double, 7> energy{}, fpmSum{}, ampSum{}, squareSum{};
    std::array<long long, 7> count{};
    std::size_t j = 1;
    for (long long i = 1; i < n; ++i) {
        // Each bound that falls on this line moves on by one band, so two equal bounds leave an
        // empty band between them.
        for (long long first : firstLine)
            if (first != 0 && i == first && j < 5)
                ++j;
        const double a = line(i);
        energy[j] += (line(i - 1) + a) / 2;
        fpmSum[j] += double(i) * df * a;
        fpmSum[6] += double(i) * df * a;
        ampSum[j] += a;
        squareSum[j] += a * a;
        squareSum[6] += a * a;
        ++count[j];
    }
    for (std::size_t k = 1; k <= 5; ++k) {
        count[6] += count[k];
        ampSum[6] += ampSum[k];
    }
    for (std::size_t k = 1; k <= 6; ++k) {
        if (k <= 5)
            r.Energy[k] = float(energy[k]);
        r.Rms[k] = count[k] == 0 ? 0.f : float(std::sqrt(squareSum[k] / double(count[k])));
        r.Fpm[k] = ampSum[k] == 0 ? 0.f : float(fpmSum[k] / ampSum[k]);
    }
    return r;
}

TBandGridTexts BandGridTexts(const TFftBands& bands, const TBandBounds& bounds, int upperLimit)
{
    const QString limit = QString::number(upperLimit);
    std::array<QString, 5> t; // t[1] .. t[4]
    for (std::size_t k = 0; k < 4; ++k) {
        const QString& text = bounds[k];
        if (text.isEmpty() || text == "0")
            t[k + 1].clear();
        else if (boundValue(text) > upperLimit)
            t[k + 1] = limit;
        else
            t[k + 1] = text;
    }
    double total = 0;
    for (std::size_t c = 1; c <= 5; ++c)
        total += bands.Energy[c];
    TBandGridTexts g;
    for (std::size_t c = 1; c <= 5; ++c) {
        auto& column = g[c];
        const double e = bands.Energy[c];
        // Empty strings rather than empty optionals, so that the texts of an earlier fill are
        // wiped. Skipping these columns also keeps an all-zero spectrum from dividing by a zero
        // total below.
        if (e == 0) {
            for (auto& cell : column)
                cell = QString();
            continue;
        }
        column[0] = c == 1   ? "0 -> " + t[1]
                    : c == 5 ? t[4] + " -> " + limit
                             : t[c - 1] + " -> " + t[c];
        column[1] = twoDecimals(e);
        column[2] = twoDecimals(e * 100 / total);
        column[3] = twoDecimals(bands.Rms[c]);
        column[4] = twoDecimals(bands.Fpm[c]);
    }
    g[6][1] = twoDecimals(total);
    g[6][2] = QStringLiteral("100");
    g[6][3] = twoDecimals(bands.Rms[6]);
    g[6][4] = twoDecimals(bands.Fpm[6]);
    return g;
}

} // namespace norv::app
