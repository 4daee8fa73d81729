#include "scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norv::sim {

namespace {

// Half-width of the foot (fraction of the widest) along its length u (0 heel, 1 toes).
double profile(double u)
{
    static constexpr double kU[] = {0.0, 0.08, 0.25, 0.45, 0.70, 0.85, 0.95, 1.0};
    static constexpr double kW[] = {0.35, 0.60, 0.62, 0.50, 1.00, 0.95, 0.70, 0.0};
    for (int i = 1; i < 8; ++i)
        if (u <= kU[i])
            return kW[i - 1] + (kW[i] - kW[i - 1]) * (u - kU[i - 1]) / (kU[i] - kU[i - 1]);
    return 0.0;
}

// Load carried along the foot: heel and forefoot heavy, the arch light.
double loadAlong(double u)
{
    static constexpr double kU[] = {0.0, 0.15, 0.32, 0.50, 0.68, 0.80, 0.92, 1.0};
    static constexpr double kL[] = {0.8, 1.00, 0.55, 0.30, 0.85, 0.90, 0.60, 0.4};
    for (int i = 1; i < 8; ++i)
        if (u <= kU[i])
            return kL[i - 1] + (kL[i] - kL[i - 1]) * (u - kU[i - 1]) / (kU[i] - kU[i - 1]);
    return 0.0;
}

std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

constexpr double kPi = 3.14159265358979323846;

} // namespace

SceneGenerator::SceneGenerator(const SceneParams& params) : p_(params)
{
    p_.rows = std::max(p_.rows, 1);
    p_.columns = std::max(p_.columns, 1);
    p_.stepSeconds = p_.stepSeconds > 0 ? p_.stepSeconds : 0.8;
    p_.swingSeconds = std::max(p_.swingSeconds, 0.0);
    p_.peak = std::clamp(p_.peak, 1, 255);
}

std::uint8_t SceneGenerator::noise(long long timeKey, int cell) const
{
    return std::uint8_t(mix((std::uint64_t(p_.seed) << 40) ^ (std::uint64_t(timeKey) << 16) ^ std::uint64_t(cell)) % 5);
}

double SceneGenerator::footPressure(double row, double column, double heelRow, double centreColumn, double contactLow,
                                    double contactHigh, double rollCentre) const
{
    const double length = 0.72 * p_.rows;
    const double width = std::min(0.36 * length, 0.42 * p_.columns);
    const double u = (heelRow - row) / length;
    if (u < 0.0 || u > 1.0 || u < contactLow || u > contactHigh)
        return 0.0;
    const double half = 0.5 * width * profile(u);
    if (half <= 0.0)
        return 0.0;
    const double v = (column - centreColumn) / half;
    if (std::abs(v) >= 1.0)
        return 0.0;
    double value = loadAlong(u) * std::sqrt(1.0 - v * v);
    if (rollCentre >= 0.0)
        value *= 0.35 + 0.65 * std::exp(-std::pow((u - rollCentre) / 0.28, 2.0));
    return value;
}

void SceneGenerator::render(double seconds, std::uint8_t* image) const
{
    const int rows = p_.rows, cols = p_.columns;
    std::fill_n(image, std::size_t(rows) * std::size_t(cols), std::uint8_t(0));
    const long long timeKey = (long long)std::llround(seconds * 1000.0);
    const double heelRow = 0.86 * rows;
    auto put = [&](double load, double low, double high, double roll, double centre, double scale) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const double f = footPressure(r + 0.5, c + 0.5, heelRow, centre, low, high, roll) * scale * load;
                if (f <= 0.0)
                    continue;
                const int cell = r * cols + c;
                const int v = int(f * p_.peak) + noise(timeKey, cell);
                if (v > 4)
                    image[cell] = std::uint8_t(std::min(255, std::max<int>(image[cell], v)));
            }
    };
    if (p_.kind == SceneKind::StaticStance) {
        const double phase = 2.0 * kPi * seconds / (4.0 * p_.stepSeconds);
        const double side = 0.08 * std::sin(phase);
        put(1.0, 0.0, 1.0, -1.0, 0.30 * cols, 0.85 * (1.0 - side));
        put(1.0, 0.0, 1.0, -1.0, 0.70 * cols, 0.85 * (1.0 + side));
        return;
    }
    const double cycle = p_.stepSeconds + p_.swingSeconds;
    double t = std::fmod(seconds, cycle);
    if (t < 0)
        t += cycle;
    if (t >= p_.stepSeconds)
        return; // swing: the plate is empty
    const double s = t / p_.stepSeconds;          // 0 heel strike .. 1 toe-off
    const double low = std::max(0.0, (s - 0.45) * 1.6);   // heel leaves from mid-stance on
    const double high = std::min(1.0, 0.25 + s * 2.0);    // forefoot and toes come down early
    const double load = 0.45 + 0.55 * std::sin(kPi * std::min(1.0, 0.15 + 0.85 * s));
    put(load, low, high, 0.1 + 0.85 * s, 0.5 * cols, 1.0);
}

void SceneGenerator::renderFrame(long long index, int frequency, std::uint8_t* image) const
{
    render(frequency > 0 ? double(index) / frequency : 0.0, image);
}

std::array<std::uint16_t, 3> SceneGenerator::loadCells(double seconds) const
{
    std::vector<std::uint8_t> image(static_cast<std::size_t>(cells()));
    render(seconds, image.data());
    double total = 0, sumRow = 0, sumCol = 0;
    for (int r = 0; r < p_.rows; ++r)
        for (int c = 0; c < p_.columns; ++c) {
            const double v = image[std::size_t(r * p_.columns + c)];
            total += v;
            sumRow += v * (r + 0.5);
            sumCol += v * (c + 0.5);
        }
    if (total <= 0)
        return {0, 0, 0};
    const double y = sumRow / total / p_.rows;    // 0 front .. 1 back
    const double x = sumCol / total / p_.columns; // 0 left .. 1 right
    const double scaled = std::min(total / 4.0, 3.0 * 65535.0);
    const double front = scaled * (1.0 - y);
    const double back = scaled - front;
    auto clip = [](double v) { return std::uint16_t(std::clamp(v, 0.0, 65535.0)); };
    return {clip(back * x), clip(back * (1.0 - x)), clip(front)};
}

} // namespace norv::sim
