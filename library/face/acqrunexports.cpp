// The acquisition exports: the run itself, and the flags the host sets while it goes.
#include "library/engine/run/acqrun.h"
#include "library/engine/run/acqstep.h"
#include "library/face/hostlist.h"

#include "library/base/exportboundary.h"
#include "library/base/globals.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "norvbox.h"

#include <cstring>
#include <exception>

using namespace norv;

extern "C" {

int32_t NBCreate(uint8_t mode, float weight, uint16_t* delay, NBBool noDialog, NBBool videoAllowed)
{
    // An exception must not cross the C interface, so it is logged and becomes a return code here.
    // NBCreateStepDyn does the same with its own code.
    try {
        return engine::CreateRecording(mode, weight, delay, noDialog != 0, videoAllowed != 0);
    } catch (const std::exception& e) {
        lib::LogLine(QString("NBCreate : ") + QString::fromUtf8(e.what()));
        return engine::kRunFailed;
    }
}

int32_t NBCreateStepDyn(NBBool first, float weight, uint8_t* foot, NBList* results, NBBool noDialog)
{
    try {
        // The results gather in a C++ vector first. They are copied to the host's list after
        // CreateStepDyn returns, so an exception inside it leaves that list untouched.
        std::vector<engine::ResultRecord> records;
        const int id = engine::CreateStepDyn(first != 0, weight, foot, records, noDialog != 0);
        for (const engine::ResultRecord& r : records)
            engine::AppendToHostList(results, r);
        return id;
    } catch (const std::exception& e) {
        lib::LogLine(QString("NBCreateStepDyn : ") + QString::fromUtf8(e.what()));
        return engine::kStepFailed;
    }
}

int32_t NBModifyStepDyn(int32_t operation, int32_t id1, int32_t id2)
{
    return lib::Guarded([&] { return engine::ModifyStepDyn(operation, id1, id2); }, -1);
}

NBBool NBPause(void)
{
    // Toggles between 0 and 1 and returns the new state: 1 - 0 pauses, 1 - 1 resumes.
    lib::gPause = std::uint8_t(1 - lib::gPause);
    return lib::gPause;
}

void NBCancel(void)
{
    // A host's cancel during a recording ends it as the window's "Annuler" does: nothing is kept.
    if (engine::RunActive() && lib::gProgress)
        lib::gProgress->Cancelled = 1;
    // Set even when no recording runs. Exit refuses with -1 while gCancel is 0, so this flag also
    // decides whether the library can be closed.
    lib::gCancel = 1;
}

void NBValidate(void) { lib::gValidate = 1; }

void NBSetParamAcq(uint8_t kind, int32_t duration, int32_t frequency)
{
    // The function returns nothing, so an error in the parameters ends here without the host being
    // told.
    try {
        engine::SetParamAcq(kind, duration, frequency);
    } catch (const std::exception&) {
    }
}

int32_t NBGetInfoAcqui(int32_t* a, int32_t* b, int32_t* c)
{
    // Without a posturology acquisition object the three values are 0.0f, whose bits are also
    // integer 0.
    const lib::TAcqPosturoBase* thread = lib::gAcqPosturo.get();
    const float values[3] = {thread ? thread->LastLoad.load() : 0.0f, thread ? thread->SwayLat.load() : 0.0f,
                             thread ? thread->SwayAP.load() : 0.0f};
    // The host receives the bit patterns of floats, not rounded integers: 1.0f arrives as
    // 1065353216 (0x3F800000) and must be reinterpreted as a float. Null pointers are skipped, and
    // the third value is also the return value.
    std::int32_t bits[3];
    std::memcpy(bits, values, sizeof bits);
    if (a)
        *a = bits[0];
    if (b)
        *b = bits[1];
    if (c)
        *c = bits[2];
    return bits[2];
}

} // extern "C"
