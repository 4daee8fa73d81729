// The measuring tool's exports, and the walkway side of its zones.
#include "norvbox.h"
#include "library/base/config.h"
#include "library/base/exportboundary.h"
#include "library/engine/mesure/mesureform.h"
#include "library/engine/recording/acqui.h"
#include "library/walkway/acquilu.h"
#include "library/walkway/imgres.h"

using namespace norv;
using namespace norv::engine;

namespace {

// A zone of a walkway image: its surface and its maximum pressure against the walk's reference
// load.
bool WalkwayZone(const TAcqui& a, int firstColumn, int lastColumn, int firstRow, int lastRow, double* surface,
                 double* maxPressure)
{
    const std::uint8_t* image = a.Image(a.WalkImage);
    if (!image || !walkway::gAcquiLU)
        return false;
    const walkway::CellGeometry plate{a.Plate.NbCapX, a.Plate.NbCapY, a.Plate.DimCapX, a.Plate.DimCapY};
    auto bounds = [&](int v) { return walkway::StepBounds{v, -1, -1, -1}; };
    walkway::TImgRes r;
    r.Compute(image, plate, a.Poids, bounds(firstRow), bounds(lastRow), bounds(firstColumn), bounds(lastColumn));
    const int reference = walkway::gAcquiLU->LuResults.RefLoad;
    *surface = r.Surface;
    *maxPressure = reference ? r.MaxPressure * lib::gUnitFactorPressure / reference : 0.0;
    return true;
}

[[maybe_unused]] const bool gWalkwayZoneInstalled = (gWalkwayZoneHook = &WalkwayZone, true);

} // namespace

extern "C" {

void NBMesureInit(int32_t window, int32_t colour)
{
    lib::GuardedVoid([&] {
        if (gToolMes)
            gToolMes->MesureInit(window, colour);
    });
}

uint16_t NBMesureSet(uint16_t x, uint16_t y)
{
    return lib::Guarded([&]() -> uint16_t { return gToolMes ? uint16_t(gToolMes->Tool.Set(x, y)) : 0; }, 0);
}

void NBMesureMove(uint16_t x, uint16_t y)
{
    lib::GuardedVoid([&] {
        if (gToolMes)
            gToolMes->Tool.Move(x, y);
    });
}

void NBMesureClear(void)
{
    lib::GuardedVoid([&] {
        if (gToolMes)
            gToolMes->Tool.Clear();
    });
}

void NBMesureShow(uint8_t clear)
{
    lib::GuardedVoid([&] {
        if (gToolMes)
            gToolMes->MesureShow(clear != 0);
    });
}

void NBMesureHide(void)
{
    lib::GuardedVoid([&] {
        if (gToolMes)
            gToolMes->MesureHide();
    });
}

} // extern "C"
