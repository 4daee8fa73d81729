/*
 * Connects the engine to the walkway: each call takes the engine's recording and answers from the
 * walkway's analysis or passes the work to its drawing and acquisition functions. The analysis
 * lives in the shared gAcquiLU, which Analysed brings up to date first; WalkwayZone merely reads
 * it and so depends on an earlier analysis.
 */
#include "walklinks.h"

#include "library/walkway/acquilu.h"
#include "library/walkway/imgres.h"
#include "library/walkway/walkdetails.h"
#include "library/walkway/walkdraw.h"
#include "library/walkway/walkrun.h"
#include "library/base/config.h"

#include "library/engine/draw/viewstate.h"
#include "library/engine/draw/overlays.h"

#include "library/engine/export/walkwaysteps.h"

namespace norv::walkway {

namespace {

// gAcquiLU holds `a`, analysed.
TAcquiLU& Analysed(const engine::TAcqui& a)
{
    if (!gAcquiLU)
        gAcquiLU = std::make_unique<TAcquiLU>();
    // The images are compared too, because a recording can change its content under the same
    // number.
    if (gAcquiLU->ID_Acq != a.ID_Acq || gAcquiLU->StepRow != a.StepRow || gAcquiLU->Images != a.Images)
        gAcquiLU->AssignAcqui(a);
    gAcquiLU->Calculate();
    return *gAcquiLU;
}

} // namespace

void WalkwayLoaded(engine::TAcqui& a) { Analysed(a); }

double WalkwayValueFactor(const engine::TAcqui& a)
{
    const TLuResults& r = Analysed(a).LuResults;
    // A reference load below 1 gives 0 instead of a division by zero.
    return r.RefLoad < 1 ? 0.0 : double(r.WeightPerCell) / r.RefLoad;
}

std::vector<engine::WalkwayStep> WalkwaySteps(engine::TAcqui& a)
{
    const TLuResults& r = Analysed(a).LuResults;
    std::vector<engine::WalkwayStep> steps;
    for (int s = 0; s < r.StepCount; ++s)
        steps.push_back({r.FootOfStep(s), r.StepFirstImage[s], r.StepEndImage[s], r.StepFirstCol[s], r.StepLastCol[s]});
    return steps;
}

bool WalkwayDetails(engine::TAcqui& a, QImage& target, int index, const engine::TDrawRect& rect,
                    const engine::TMesures* marks)
{
    DrawDetails(Analysed(a), engine::ViewOf(a), target, index, rect, marks);
    return true;
}

int WalkwayRun(int mode, std::uint16_t* videoFlag, bool skipDialog, float weight)
{
    return AcquireLU(mode, videoFlag, skipDialog, weight);
}

int WalkwayFootPicture(engine::TAcqui& a, int step)
{
    // DrawLUFoot counts from 1, so NbImages + 1 asks for the maximum image.
    return DrawLUFoot(a.ID_Acq, a.NbImages + 1, step, kFootPressure, kToSystemFile);
}

bool WalkwayZone(const engine::TAcqui& a, int firstColumn, int lastColumn, int firstRow, int lastRow, double* surface,
                 double* maxPressure)
{
    const std::uint8_t* image = a.Image(a.WalkImage);
    if (!image || !gAcquiLU)
        return false;
    const CellGeometry plate{a.Plate.NbCapX, a.Plate.NbCapY, a.Plate.DimCapX, a.Plate.DimCapY};
    // The zone is passed as the bounds of a single step; -1 fills the other places.
    auto bounds = [&](int v) { return StepBounds{v, -1, -1, -1}; };
    TImgRes r;
    r.Compute(image, plate, a.Poids, bounds(firstRow), bounds(lastRow), bounds(firstColumn), bounds(lastColumn));
    // Only the reference load comes from the shared analysis; without one the pressure is reported
    // as 0.
    const int reference = gAcquiLU->LuResults.RefLoad;
    *surface = r.Surface;
    *maxPressure = reference ? r.MaxPressure * lib::gUnitFactorPressure / reference : 0.0;
    return true;
}

} // namespace norv::walkway
