// The exported functions of recording access and the time base: what a stored recording is, its
// images, values and time markers, the step-phase percentages and the butterfly sequence.
#include "library/face/norvbox.h"
#include "library/base/exportboundary.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "library/engine/draw/drawstate.h"
#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/liblog.h"
#include "library/engine/storage/recordingaccess.h"
#include "library/engine/draw/viewstate.h"

#include <QString>
#include <cstring>
#include <exception>

using namespace norv::engine;
namespace lib = norv::lib;

namespace {

// The table that holds a recording's row: Posturo.db in posturology mode, else Data.DB.
norv::db::Table* RowTable()
{
    // Null only without a data module: the table may still be closed. The callers below turn null
    // into their own failure value.
    if (!lib::gMain)
        return nullptr;
    return lib::gPosturoMode ? &lib::gMain->TPosturo : &lib::gMain->TAcq;
}

} // namespace

extern "C" {

int32_t NBSize(int32_t id)
{
    // Identifier 0 gives size 0 without touching a table. Other identifiers are looked up in TAcq
    // in either mode, not through RowTable.
    return norv::lib::Guarded([&] { return id == 0 ? 0 : lib::gMain ? RowImageSize(lib::gMain->TAcq, id) : -1; }, -1);
}

int32_t NBType(int32_t id)
{
    return norv::lib::Guarded([&] { return RowTable() ? RowKind(*RowTable(), id) : -1; }, -1);
}

int32_t NBNbImg(int32_t id)
{
    return norv::lib::Guarded([&] { return RowTable() ? RowImageCount(*RowTable(), lib::gPosturoMode, id) : -1; }, -1);
}

int32_t NBGetFreq(int32_t id)
{
    // Without a table the frequency is 0, where the neighbouring functions give -1.
    return norv::lib::Guarded([&] { return RowTable() ? RowFrequency(*RowTable(), id) : 0; }, 0);
}

float NBGetDuree(int32_t id)
{
    return norv::lib::Guarded([&] { return RowTable() ? float(RowDuration(*RowTable(), lib::gPosturoMode, id)) : -1.0f; }, -1.0f);
}

float NBGetDelaiImage(int32_t id)
{
    return norv::lib::Guarded([&] { return EnsureLoaded(id) < 0 ? -1.0f : gAcqui->MsPerImage; }, -1.0f);
}

int32_t NBGetTime(int32_t id, int32_t image)
{
    // Image numbers are words: -1 is the last image, not a time before the first.
    const int n = std::uint16_t(image);
    // The word conversion turns -1 into 65535 and 65536 into 0, so ImageTime never receives a
    // negative number.
    return norv::lib::Guarded([&] { return EnsureLoaded(id) < 0 ? -1 : ImageTime(*gAcqui, n); }, -1);
}

NBBool NBSetTimeDyn(int32_t id, uint8_t foot, int32_t index, int32_t value)
{
    return norv::lib::Guarded([&]() -> NBBool {
        if (EnsureLoaded(id) < 0 || !SetTimeMarker(*gAcqui, foot, index, value))
            return 0;
        // The marker is already changed in memory here; without a data module it stays there only,
        // and the call still returns 1.
        if (lib::gMain)
            gAcqui->SaveTimeMarkers(lib::gMain->TAcq);
        return 1;
    }, NBBool(0));
}

NBBool NBGetTimeDyn(int32_t id, uint8_t foot, int32_t* t1, int32_t* t2, int32_t* t3, int32_t* t4)
{
    return norv::lib::Guarded([&]() -> NBBool {
        if (EnsureLoaded(id) < 0)
            return 0;
        std::int32_t t[4];
        GetTimeMarkers(*gAcqui, foot, t);
        int32_t* out[4] = {t1, t2, t3, t4};
        // The markers go through a local array so that a caller may pass null for those it does
        // not want.
        for (int i = 0; i < 4; ++i)
            if (out[i])
                *out[i] = t[i];
        return 1;
    }, NBBool(0));
}

int32_t NBSetPhasePas(int32_t phase1, int32_t phase2, int32_t phase3) { return SetStepPhases(phase1, phase2, phase3); }

int32_t NBGetMatrix(int32_t id, uint16_t image, uint8_t foot, uint8_t* destination)
{
    return norv::lib::Guarded([&]() -> int32_t {
        if (EnsureLoaded(id) < 0)
            return -1;
        const TAcqui& a = *gAcqui;
        // The image and foot are mapped to one index into the stored images; -5 tells a refused
        // pair from a failed load, which gives -1.
        const int k = MatrixImage(a, image, foot);
        if (k < 0)
            return -5;
        // The destination needs room for DimImage bytes. With null, the caller gets the image
        // number alone.
        if (destination)
            std::memcpy(destination, a.Image(k), a.DimImage);
        // The number returned counts from one: index 0 gives 1, so success is always positive.
        return k + 1;
    }, -1);
}

float NBGetValue(int32_t id, int32_t image, uint8_t foot, int32_t x, int32_t y)
{
    return norv::lib::Guarded([&]() -> float {
        // A negative gDrawWnd ends the call before any load. The position is read against the
        // current drawing rectangle, so the same x and y can name another sensor once that
        // rectangle changes size.
        if (lib::gDrawWnd < 0 || EnsureLoaded(id) < 0)
            return -1;
        return ValueAtPixel(*gAcqui, image, foot, x, y, gDrawRect.Width(), gDrawRect.Height());
    }, -1.0f);
}

float NBGetDeltaY(void) { return gAcqui ? gAcqui->DriftY : 0.0f; }

// Like NBGetDeltaY, this takes no identifier and loads nothing: it answers for the recording in
// memory.
int32_t NBGetLastValidImgDyn(uint8_t foot) { return gAcqui ? LastValidImage(*gAcqui, foot) : -1; }

int32_t NBGetDureeImgDyn(int32_t* msPerImage1, int32_t* msPerImage2)
{
    // Both durations are tested before either is written, so a return of -1 leaves both outputs
    // untouched.
    if (!gAcqui || gAcqui->MsPerImage1 < 0 || gAcqui->MsPerImage2 < 0)
        return -1;
    if (msPerImage1)
        *msPerImage1 = gAcqui->MsPerImage1;
    if (msPerImage2)
        *msPerImage2 = gAcqui->MsPerImage2;
    return 1;
}

int32_t NBLoadDataButterfly(void)
{
    // Set before the calculation, and it stays set even when there is no recording and the result
    // is 0.
    lib::gCoPTracePlate = 1;
    return norv::lib::Guarded([] { return gAcqui && lib::gMain ? CalcButterfly(*gAcqui, lib::gMain->tTmpStep) : 0; }, 0);
}

} // extern "C"
