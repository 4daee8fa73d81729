#pragma once
// The energy bands of a posturology spectrum: up to five bands between the bounds the user sets
// (in hertz, as typed), with their energy, RMS and mean power frequency, and the same figures over
// the whole spectrum up to the capture's upper limit.
#include <QString>

#include <array>
#include <optional>
#include <span>

namespace norv::app {

using TBandBounds = std::array<QString, 4>; // the texts of "borne1" .. "borne4"

// Results indexed 1 to 6: bands 1 to 5, then the whole spectrum (energy 6 is not computed).
struct TFftBands {
    std::array<float, 7> Energy{}, Rms{}, Fpm{};
};

// The highest frequency the bands reach for a capture's frequency: 2 Hz at 5 Hz, 16 at 40, else
// half the frequency.
int FftUpperLimit(int frequency);

// The bands of one spectrum (one value per line, line i at i x `df` hertz; lines past the end of
// `spectrum` read 0) of a capture of `durationMs` at `frequency`.
TFftBands ComputeBands(std::span<const float> spectrum, const TBandBounds& bounds, double df, int durationMs,
                       int frequency);

// The texts of a band grid, [column][row] for columns 0 to 6 and rows 0 to 4; an empty optional
// leaves the cell as it is (the fixed captions).
using TBandGridTexts = std::array<std::array<std::optional<QString>, 5>, 7>;
TBandGridTexts BandGridTexts(const TFftBands& bands, const TBandBounds& bounds, int upperLimit);

} // namespace norv::app
