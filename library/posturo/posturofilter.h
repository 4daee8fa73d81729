#pragma once
// The 21-tap filters of the platform pairs of a posturology series: low-pass (kind 1) and
// high-pass (kind 2), one table per sampling frequency (5, 10, 20 and 40 Hz).
#include "posturosway.h"

#include <QByteArray>

namespace norv::posturo {

constexpr int kFilterTaps = 21;
enum FilterKind : int { kFilterNone = 0, kFilterLowPass = 1, kFilterHighPass = 2 };

// The coefficients of a kind at a frequency, or nullptr when there is no such table.
const double* FilterCoefficients(int kind, int frequency);
// Filters the platform pairs in place; false (and nothing changes) without a table.
bool FilterSeries(QByteArray& series, const SampleLayout& layout, int kind, int frequency);

} // namespace norv::posturo
