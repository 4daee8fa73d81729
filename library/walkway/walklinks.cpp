// The walkway's entries in the floors below it: the create export's run on the walkway board, the
// load of a stored walk, the pressure of a walkway sensor, the steps the matrix exports cut and the
// overlays of a walkway image.
#include "library/walkway/acquilu.h"
#include "library/walkway/walkdetails.h"
#include "library/walkway/walkdraw.h"
#include "library/walkway/walkrun.h"

#include "library/engine/draw/viewstate.h"
#include "library/engine/draw/overlays.h"

#include "library/engine/export/walkwaysteps.h"
#include "library/engine/run/acqrun.h"
#include "library/engine/storage/storagehooks.h"

namespace norv::walkway {

namespace {

// gAcquiLU holds `a`, analysed.
TAcquiLU& Analysed(const engine::TAcqui& a)
{
    if (!gAcquiLU)
        gAcquiLU = std::make_unique<TAcquiLU>();
    if (gAcquiLU->ID_Acq != a.ID_Acq || gAcquiLU->StepRow != a.StepRow || gAcquiLU->Images != a.Images)
        gAcquiLU->AssignAcqui(a);
    gAcquiLU->Calculate();
    return *gAcquiLU;
}

void WalkwayLoaded(engine::TAcqui& a) { Analysed(a); }

double WalkwayValueFactor(const engine::TAcqui& a)
{
    const TLuResults& r = Analysed(a).LuResults;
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
    return DrawLUFoot(a.ID_Acq, a.NbImages + 1, step, kFootPressure, kToSystemFile);
}

[[maybe_unused]] const bool gInstalled =
    (engine::StorageHooks::WalkwayLoaded = &WalkwayLoaded, engine::StorageHooks::WalkwayValueFactor = &WalkwayValueFactor,
     engine::exportlinks::WalkwaySteps = &WalkwaySteps,
     engine::exportlinks::WalkwayFootPicture = &WalkwayFootPicture, engine::WalkwayRun = &WalkwayRun,
     engine::gWalkwayOverlayHook = &WalkwayDetails, true);

} // namespace

} // namespace norv::walkway
