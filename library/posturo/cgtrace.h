#pragma once
// The centre-of-pressure traces of the posturology series in the platform's frame: the trace with
// its grid, axes, load-cell markers, norm rectangle, confidence ellipse, foot pictures and feet
// placement guide; the overlay of the loaded slots with their norm areas; and what NBDrawCG and
// NBDrawMultiCG do.
#include "library/engine/draw/drawstate.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace norv::engine {
class TAcqui;
}

namespace norv::posturo {

// Tool flags of the view state, by position.
enum TraceTool : int {
    kToolEllipse = 0,
    kToolGrid = 1,
    kToolAxes = 3,
    kToolSensors = 4,
    kToolEllipseAxis = 5,
    kToolFootPictures = 6,
    kToolGuide = 7,
    kToolNorm = 8,
};

// The norm area of the mean point (mm), from a Norme.db row.
struct NormArea {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// Per slot, as NBDrawMultiCG hands them over (copied).
struct SlotArrays {
    std::vector<std::uint16_t> images;
    std::vector<std::int32_t> colours;
    std::vector<std::int32_t> secondColours;
    std::vector<std::int32_t> norms; // empty when the host gave none
};
extern SlotArrays gSlotArrays;
// The norm rectangle that the trace draws with TraceNorm on.
extern std::optional<NormArea> gCurrentNorm;

// Grid and axis step in mm for a drawing scale: 1 -> 50, 2 -> 25, 3 -> 15, others 10.
int GridStep(float drawScale);
// "Zoom x 2.00".
QString ZoomText(float drawScale);
// The image label and (empty without a frequency) the time text of the trace up to sample s of n.
void TraceLabel(int s, int n, int frequency, QString* label, QString* time);

// The trace of the recording's series up to sample `last` into `target`, whose size is the
// drawing rectangle's.
void DrawCGTrace(engine::TAcqui& acqui, QImage& target, int last, const engine::TDrawRect& rect, int labelStyle);
// The loaded slots drawn one over the other with gSlotArrays; the recording is left as it was.
void DrawCGNorm(engine::TAcqui& acqui, QImage& target, const engine::TDrawRect& rect, int labelStyle);
// The norm area of a Norme.db row, when the library's table holds it.
std::optional<NormArea> ReadNorm(std::int32_t key);

// NBDrawCG: 1, -1 not loadable, -2 no drawing window, -5 bad image number.
int DrawCG(std::int32_t id, int image, int shiftX, int shiftY, float drawScale, int feetLayout, int outputMode);
// NBDrawMultiCG: 1, -1 not loadable, -2 no drawing window. The arrays hold one entry per slot;
// `norms` may be null.
int DrawMultiCG(const std::uint16_t* images, const std::int32_t* colours, const std::int32_t* secondColours,
                const std::int32_t* norms, std::int32_t id, int shiftX, int shiftY, float drawScale, int feetLayout,
                int outputMode);

} // namespace norv::posturo
