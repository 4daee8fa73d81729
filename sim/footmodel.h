#pragma once
// An anatomical foot print for the simulated plates: a heel, a lateral midfoot band under a raised
// medial arch, five metatarsal heads and five toes, for a left or a right foot that mirror each
// other. A step rolls from heel strike to toe-off along a curved line: the load runs up the
// lateral side, crosses the metatarsal heads and leaves by the big toe. The subject (arch height,
// toe-out, proportions) comes from a seed, so that two seeds give two different people.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace norv::sim {

enum class Foot { Left, Right };

inline Foot otherFoot(Foot f) { return f == Foot::Left ? Foot::Right : Foot::Left; }

struct Subject {
    double archDepth = 0.5;   // 0 a flat foot .. 1 a high arch
    double toeOut = 0.10;     // outward rotation of the foot, radians
    double widthRatio = 0.38; // widest part of the print / its length
    double lengthScale = 1.0; // 0.92 .. 1.04 of the scene's foot length

    static Subject fromSeed(std::uint32_t seed);
};

// Stance phase of one foot: 0 heel strike .. 1 toe-off; kStanding for a subject standing still.
constexpr double kStanding = -1.0;

// Load (0..1 of the peak) at u along the foot (0 heel .. 1 tip of the toes) and w across it
// (-1 lateral edge .. +1 medial edge, relative to the print's local half-width).
double footLoad(const Subject& subject, double u, double w, double phase);

// Half-width of the print (0..1 of its widest) at u along it.
double footProfile(double u);

// Where a foot stands on an image: its heel's back centre, the direction of walking (a unit
// vector, image x to the right and y down), its length and widest width, in cells.
struct FootPlacement {
    Foot foot = Foot::Left;
    double heelX = 0, heelY = 0;
    double dirX = 0, dirY = -1;
    double length = 30, width = 11;
};

// Calls put(cell index, load) for every loaded cell of a columns x rows image (row-major).
template <class Put>
void forEachFootCell(int columns, int rows, const FootPlacement& p, const Subject& s, double phase, Put put)
{
    // The toes turn out, away from the other foot.
    const double rightX = -p.dirY, rightY = p.dirX; // the walker's right
    const double side = p.foot == Foot::Left ? -1.0 : 1.0; // lateral is the walker's left for a left foot
    const double c = std::cos(s.toeOut), sn = std::sin(s.toeOut);
    const double dx = c * p.dirX + sn * side * rightX, dy = c * p.dirY + sn * side * rightY;
    // Medial: towards the walker's right for a left foot, left for a right foot.
    const double mx = -side * -dy, my = -side * dx;
    const double half = 0.5 * p.width;
    const double reach = p.length + half;
    const int c0 = std::max(0, int(std::floor(p.heelX - reach))), c1 = std::min(columns - 1, int(std::ceil(p.heelX + reach)));
    const int r0 = std::max(0, int(std::floor(p.heelY - reach))), r1 = std::min(rows - 1, int(std::ceil(p.heelY + reach)));
    for (int r = r0; r <= r1; ++r)
        for (int col = c0; col <= c1; ++col) {
            const double x = col + 0.5 - p.heelX, y = r + 0.5 - p.heelY;
            const double u = (x * dx + y * dy) / p.length;
            if (u < 0.0 || u > 1.0)
                continue;
            // The forefoot's axis stands a little medial of the heel's.
            const double t = (x * mx + y * my) / half - 0.12 * std::clamp((u - 0.35) / 0.35, 0.0, 1.0);
            const double profile = footProfile(u);
            if (profile <= 0.0)
                continue;
            const double load = footLoad(s, u, t / profile, phase);
            if (load > 0.0)
                put(r * columns + col, load);
        }
}

} // namespace norv::sim
