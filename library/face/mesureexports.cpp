// The measuring tool's exports.
#include "norvbox.h"
#include "library/base/config.h"
#include "library/base/exportboundary.h"
#include "library/engine/mesure/mesureform.h"
#include "library/engine/recording/acqui.h"

using namespace norv;
using namespace norv::engine;


extern "C" {

// Passes the host's measuring calls to the global gToolMes, which each export tests first, so a
// call made while it is null has no effect. Setup, showing and hiding go to the object itself,
// points and clearing to its Tool member.
void NBMesureInit(int32_t window, int32_t colour)
{
    lib::GuardedVoid([&] {
        if (gToolMes)
            gToolMes->MesureInit(window, colour);
    });
}

uint16_t NBMesureSet(uint16_t x, uint16_t y)
{
    // 0 also stands for a null gToolMes.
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
        // Any non-zero byte counts as true: 2 acts like 1.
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
