/*
 * Turns a time in seconds into a pressure image, then derives the load-cell readings from that
 * image. Frame numbers are first converted to seconds, so live frames and load cells go through
 * the same drawing code. The subject's build comes from the seed, the foot shape from the foot
 * model, and this code adds placement, weight shift, timing and noise. Nothing is kept between
 * calls except the parameters corrected at construction, so times can be asked for in any order.
 */
#include "scene.h"

#include "footmodel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norv::sim {

namespace {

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
    // Later code divides by the rows, the columns and the step time, so none of them may be zero.
    p_.rows = std::max(p_.rows, 1);
    p_.columns = std::max(p_.columns, 1);
    p_.stepSeconds = p_.stepSeconds > 0 ? p_.stepSeconds : 0.8;
    p_.swingSeconds = std::max(p_.swingSeconds, 0.0);
    p_.peak = std::clamp(p_.peak, 1, 255);
}

std::uint8_t SceneGenerator::noise(long long timeKey, int cell) const
{
    // Gives 0 to 4, fixed by seed, millisecond and cell.
    return std::uint8_t(mix((std::uint64_t(p_.seed) << 40) ^ (std::uint64_t(timeKey) << 16) ^ std::uint64_t(cell)) % 5);
}

void SceneGenerator::render(double seconds, std::uint8_t* image) const
{
    const int rows = p_.rows, cols = p_.columns;
    // Clearing comes first because the early returns below leave the plate empty and only cells
    // under a foot are written.
    std::fill_n(image, std::size_t(rows) * std::size_t(cols), std::uint8_t(0));
    const long long timeKey = (long long)std::llround(seconds * 1000.0);
    const Subject subject = Subject::fromSeed(p_.seed);
    FootPlacement place;
    place.heelY = 0.86 * rows;
    place.length = std::min(0.72 * rows * subject.lengthScale, 0.80 * rows);
    place.width = std::min(subject.widthRatio * place.length, 0.40 * cols);
    double foreAft = 0.0; // the stance's sway to the toes (> 0) or the heels
    auto put = [&](double phase, double scale) {
        forEachFootCell(cols, rows, place, subject, phase, [&](int cell, double load) {
            // Runs from about -0.5 at the heel to 0.5 at the toes. It only matters for the stance,
            // as `foreAft` stays 0 in a step.
            const double along = (place.heelY - (cell / cols + 0.5)) / place.length - 0.5;
            const int v = int(load * scale * (1.0 + foreAft * along) * p_.peak) + noise(timeKey, cell);
            // Noise alone reaches at most 4, so it cannot light an unloaded cell. Where both feet
            // touch a cell, the larger value stays.
            if (v > 4)
                image[cell] = std::uint8_t(std::min(255, std::max<int>(image[cell], v)));
        });
    };
    if (p_.kind == SceneKind::StaticStance) {
        // One full sway takes four step times: with 0.8 s it lasts 3.2 s, and at 0.8 s the right
        // foot peaks at 0.918 while the left drops to 0.782.
        const double phase = 2.0 * kPi * seconds / (4.0 * p_.stepSeconds);
        const double side = 0.08 * p_.sway * std::sin(phase);
        foreAft = 0.25 * p_.sway * std::sin(0.7 * phase + 1.0);
        place.foot = Foot::Left;
        place.heelX = 0.30 * cols;
        put(kStanding, 0.85 * (1.0 - side));
        place.foot = Foot::Right;
        place.heelX = 0.70 * cols;
        put(kStanding, 0.85 * (1.0 + side));
        return;
    }
    seconds -= p_.landingSeconds;
    if (seconds < 0)
        return; // the subject has not reached the plate yet
    const double cycle = p_.stepSeconds + p_.swingSeconds;
    // With 0.8 s contact and 0.4 s swing, 2.5 s after landing is step 2, 0.1 s in, on `firstFoot`
    // again.
    const double step = std::floor(seconds / cycle);
    if (p_.steps > 0 && step >= p_.steps)
        return; // the subject walked on past the plate
    const double t = seconds - step * cycle;
    if (t >= p_.stepSeconds)
        return; // swing: the plate is empty
    const double s = t / p_.stepSeconds; // 0 heel strike .. 1 toe-off
    // Starts near 0.70, peaks at about s = 0.41 and ends at 0.45.
    const double load = 0.45 + 0.55 * std::sin(kPi * std::min(1.0, 0.15 + 0.85 * s));
    place.foot = std::fmod(step, 2.0) == 0.0 ? p_.firstFoot : otherFoot(p_.firstFoot);
    // The foot now lies along the columns, so length and width swap the plate dimensions they are
    // measured against.
    place.length = std::min(0.72 * cols * subject.lengthScale, 0.80 * cols);
    place.width = std::min(subject.widthRatio * place.length, 0.40 * rows);
    place.dirX = p_.walksRight ? 1.0 : -1.0;
    place.dirY = 0.0;
    place.heelX = 0.5 * cols - place.dirX * 0.5 * place.length;
    place.heelY = 0.5 * rows;
    put(s, load);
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
    // An empty plate has no centre of pressure, and the divisions below need a total above zero.
    if (total <= 0)
        return {0, 0, 0};
    const double y = sumRow / total / p_.rows;    // 0 front .. 1 back
    const double x = sumCol / total / p_.columns; // 0 left .. 1 right
    const double scaled = std::min(total / 4.0, 3.0 * 65535.0);
    // The cells sit at a triangle's corners, the front one alone: a subject over the plate's middle
    // puts a third of the load on it.
    const double front = scaled * (1.0 - y) * (2.0 / 3.0);
    // A centred total of 12000 scales to 3000: 1000 in front and 2000 behind, split evenly into
    // 1000 each.
    const double back = scaled - front;
    auto clip = [](double v) { return std::uint16_t(std::clamp(v, 0.0, 65535.0)); };
    return {clip(back * x), clip(back * (1.0 - x)), clip(front)};
}

} // namespace norv::sim
