#include "footmodel.h"

namespace norv::sim {

namespace {

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

double bump(double u, double centre, double su, double w, double centreW, double sw)
{
    const double a = (u - centre) / su, b = (w - centreW) / sw;
    return std::exp(-(a * a + b * b));
}

std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The metatarsal heads, first (medial) to fifth: place along and across, and share of the load.
struct Head {
    double u, w, weight;
};
constexpr Head kHeads[5] = {{0.730, 0.58, 0.85}, {0.735, 0.22, 1.00}, {0.715, -0.08, 0.85}, {0.690, -0.38, 0.65},
                            {0.660, -0.68, 0.50}};
constexpr Head kToes[5] = {{0.915, 0.55, 1.00}, {0.885, 0.12, 0.55}, {0.865, -0.18, 0.50}, {0.845, -0.45, 0.45},
                           {0.820, -0.70, 0.40}};

} // namespace

Subject Subject::fromSeed(std::uint32_t seed)
{
    const std::uint64_t h = mix(std::uint64_t(seed) * 0x2545F4914F6CDD1Dull + 17);
    auto unit = [h](int k) { return double((h >> (k * 12)) & 0xFFF) / 4095.0; };
    Subject s;
    s.archDepth = 0.35 + 0.35 * unit(0);
    s.toeOut = 0.05 + 0.10 * unit(1);
    s.widthRatio = 0.36 + 0.04 * unit(2);
    s.lengthScale = 0.92 + 0.12 * unit(3);
    return s;
}

double footProfile(double u)
{
    static constexpr double kU[] = {0.0, 0.06, 0.20, 0.42, 0.66, 0.78, 0.90, 0.97, 1.0};
    static constexpr double kW[] = {0.30, 0.55, 0.62, 0.58, 1.00, 0.97, 0.85, 0.55, 0.0};
    for (int i = 1; i < 9; ++i)
        if (u <= kU[i])
            return kW[i - 1] + (kW[i] - kW[i - 1]) * (u - kU[i - 1]) / (kU[i] - kU[i - 1]);
    return 0.0;
}

double footLoad(const Subject& s, double u, double w, double phase)
{
    if (u < 0.0 || u > 1.0 || w <= -1.0 || w >= 1.0)
        return 0.0;
    // The medial arch lifts the midfoot off the plate from its inner edge: a higher arch leaves
    // a narrower lateral band.
    const double arch = std::exp(-std::pow((u - 0.45) / 0.13, 2.0));
    if (w > 1.0 - (1.2 + 0.7 * s.archDepth) * arch)
        return 0.0;
    const bool toeZone = u > 0.80;

    double heel = 1.0, fore = 0.9, toes = 0.55, midfoot = 1.0, bias = 0.0;
    if (phase != kStanding) {
        const double p = clamp01(phase);
        // Heel off from mid-stance, the forefoot down early, the toes late.
        heel = clamp01(1.0 - (p - 0.10) / 0.45);
        fore = clamp01(p / 0.25) * clamp01((1.0 - p) / 0.12);
        toes = clamp01((p - 0.30) / 0.30) * clamp01((1.0 - p) / 0.05);
        midfoot = clamp01(p / 0.12) * clamp01((0.80 - p) / 0.25);
        // The load runs up the lateral side, then crosses to the big toe.
        bias = -0.80 * std::sin(3.14159265358979 * clamp01((p - 0.05) / 0.90)) + 0.80 * clamp01((p - 0.85) / 0.15);
        // Contact: the heel lifts off behind, the toes come down ahead.
        const double low = std::max(0.0, (p - 0.55) * 1.7);
        const double high = std::min(1.0, 0.35 + p * 2.2);
        if (u < low || u > high)
            return 0.0;
    }

    double load = 0.0;
    if (!toeZone) {
        load += heel * (0.95 * std::exp(-std::pow((u - 0.12) / 0.10, 2.0) - std::pow(w / 0.75, 2.0)) + 0.12);
        load += midfoot * 0.32 * bump(u, 0.42, 0.16, w, -0.55, 0.45);
        for (const Head& h : kHeads)
            load += fore * h.weight * bump(u, h.u, 0.065, w, h.w, 0.22);
        load += 0.10 * std::max({heel, fore, midfoot});
    }
    // The big toe pushes off; the lesser toes carry little while walking.
    const double lesser = phase == kStanding ? 1.0 : 0.35;
    for (const Head& t : kToes)
        load += toes * t.weight * (&t == kToes ? 1.0 : lesser) * bump(u, t.u, 0.04, w, t.w, 0.19);
    // A soft edge, and the side the step leans on.
    load *= std::min(1.0, (1.0 - std::abs(w)) * 4.0);
    load *= std::max(0.15, 1.0 + bias * w);
    return load < 0.04 ? 0.0 : std::min(1.0, load);
}

} // namespace norv::sim
