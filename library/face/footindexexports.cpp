// The exported functions of the foot indices and the ten-zone analysis.
#include "norvbox.h"
#include "library/base/exportboundary.h"

#include "library/engine/draw/drawmax9.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/results/footindices.h"
#include "library/engine/storage/recordingaccess.h"

using namespace norv::engine;

namespace {

// The indices work on the foot they are asked about, which stays the recording's current foot for
// the zone results and measures that follow.
void TakeFoot(TAcqui& a, int foot, bool posturoToo)
{
    const bool kind = a.TypeAcq == kAcqDynamic || (posturoToo && a.TypeAcq == kAcqPosturo);
    if (kind && foot >= 1 && foot <= TAcqui::MaxImageCount(a.TypeAcq))
        a.Foot = std::uint8_t(foot);
}

} // namespace

extern "C" {

int32_t NBCalcArch(int32_t id)
{
    return norv::lib::Guarded([&]() -> int32_t {
        if (EnsureLoaded(id) < 0)
            return -1;
        return CalcArchOf(*gAcqui);
    }, -1);
}

int32_t NBCalcCpei(int32_t id, uint8_t foot)
{
    return norv::lib::Guarded([&]() -> int32_t {
        if (EnsureLoaded(id) < 0)
            return -1;
        TakeFoot(*gAcqui, foot, false);
        return CalcCpeiOf(*gAcqui, foot);
    }, -1);
}

int32_t NBCalcMax9(int32_t mode, uint8_t foot, int32_t dc)
{
    return norv::lib::Guarded([&]() -> int32_t {
        if (!gAcqui)
            return -1;
        if (gAcqui->ID_Acq > 0)
            TakeFoot(*gAcqui, foot, true);
        return CalcMax9(*gAcqui, mode, foot, dc);
    }, 0);
}

int32_t NBCalcMax9File(int32_t id, int32_t mode, uint8_t foot, int32_t dc, const char* resultsFile)
{
    return norv::lib::Guarded([&]() -> int32_t {
        if (!resultsFile || !*resultsFile)
            return -2;
        if (EnsureLoaded(id) < 0 || !gAcqui)
            return -1;
        TakeFoot(*gAcqui, foot, true);
        return CalcMax9(*gAcqui, mode, foot, dc, QString::fromUtf8(resultsFile));
    }, 0);
}

void NBSetPointure(int32_t size)
{
    if (gAcqui)
        gAcqui->Pointure = uint16_t(size);
}

int32_t NBGetFeetLengthFromPlate(int32_t*, int32_t*, int32_t*, int32_t*) { return 0; }

} // extern "C"
