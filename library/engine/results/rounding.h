#pragma once
// Rounding on the results' hot paths.
#include <cmath>

namespace norv::engine {

// std::nearbyint without a call into the maths library: adding and taking away 2^52 rounds in the
// current mode as it does.
inline double NearbyInt(double v)
{
    constexpr double k = 4503599627370496.0;
    return v >= 0 && v < k ? (v + k) - k : std::nearbyint(v);
}

} // namespace norv::engine
