#pragma once
// Plausible pressure images for the simulated plates, from a fixed seed that also chooses the
// subject: a static stance (a left and a right foot, the weight swaying slowly from one to the
// other) or one foot rolling from heel to toe, step after step.
// Images are one byte per sensor, row-major, row 0 the plate's front edge, column 0 its left edge.
// The same parameters and time give the same image on every run.
#include "footmodel.h"

#include <array>
#include <cstdint>

namespace norv::sim {

enum class SceneKind {
    StaticStance, // both feet flat, swaying
    RollingStep,  // one foot: heel strike, roll, toe-off, then a swing with the plate empty; the
                  // feet take turns, `firstFoot` first, along the rows
};

struct SceneParams {
    int rows = 48;
    int columns = 48;
    SceneKind kind = SceneKind::RollingStep;
    std::uint32_t seed = 1;
    double stepSeconds = 0.8;  // contact time of one step (rolling) or sway period / 4 (stance)
    double swingSeconds = 0.4; // plate empty between two steps (rolling)
    int peak = 200;            // largest sensor value of a loaded heel
    Foot firstFoot = Foot::Left;
    // A step crosses the plate from side to side, as a plate laid across the walk is walked: the
    // heel lands near one edge and the toes point to the other.
    bool walksRight = true;    // towards the plate's last column (false: towards column 0)
    double landingSeconds = 0; // the plate empty before the first heel strike (rolling)
    int steps = 0;             // rolling: the steps on the plate before it stays empty, 0 for no end
    double sway = 1.0;         // the stance's sway, 1 with the eyes open
};

class SceneGenerator {
public:
    explicit SceneGenerator(const SceneParams& params = {});
    const SceneParams& params() const { return p_; }
    int cells() const { return p_.rows * p_.columns; }

    // Writes the image at `seconds` into `image` (rows x columns bytes).
    void render(double seconds, std::uint8_t* image) const;
    // Image number `index` of a measure at `frequency` images per second.
    void renderFrame(long long index, int frequency, std::uint8_t* image) const;
    // Load cells under the plate for the image at `seconds`: right, left, front (16-bit each), from
    // its total load and centre of pressure.
    std::array<std::uint16_t, 3> loadCells(double seconds) const;

private:
    std::uint8_t noise(long long timeKey, int cell) const;

    SceneParams p_;
};

} // namespace norv::sim
