// The platform-alone recording of NBCreateWinPost: the operator's handshake, the run on the
// platform-alone sampling thread, and the series stored in the posturology table.
#include "acqrun.h"

#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/engine/recording/acqui.h"
#include "library/forms/libforms.h"
#include "library/link/plate.h"
#include "library/link/pump.h"
#include "recorders.h"
#include "recorderwait.h"
#include "runguards.h"

#include <QApplication>
#include <cmath>

namespace norv::engine {

void ReadPlatformAlone(TAcqui& a, int imageCount, int frequency);

namespace {

constexpr int kPausedPollMs = 20;

// Until the operator validates or cancels; true when validated.
bool AwaitOperator()
{
    lib::gCancel = 0;
    lib::gValidate = 0;
    lib::gPause = 0;
    while (!lib::gCancel && !lib::gValidate) {
        if (lib::gPause)
            link::PumpUntil([] { return !lib::gPause || lib::gCancel || lib::gValidate; }, kPausedPollMs, 5);
        else
            recorder::Sleep(1);
    }
    const bool validated = lib::gValidate != 0;
    lib::gCancel = 1;
    return validated;
}

} // namespace

int CreatePlatformRecording(int durationMs, int frequency, bool test)
{
    if (!lib::gCancel || gRunActive)
        return kRunBusy;
    if (lib::gDrawWnd < 0)
        return kRunNoWindow;
    if (!gAcqui || !lib::gAcqPosturo)
        return kRunFailed;
    ActiveRun active;
    TAcqui& a = *gAcqui;
    if (!AwaitOperator())
        return kRunBusy;
    RunBeep();
    const int count = int(std::nearbyint(durationMs * 0.001 * frequency));
    if (link::gPlate) {
        ReadPlatForm(a, *link::gPlate, kRunPlatform, count, frequency, durationMs);
    } else {
        a.Valid = 0;
        a.ID_Acq = -1;
        a.NbImages = 0;
        a.Frequence = frequency;
        a.TypeAcq = std::uint8_t(kRunPlatform);
        a.Images.clear();
        ReadPlatformAlone(a, count, frequency);
    }
    lib::gCancel = 1;
    // A run that received nothing is no recording either.
    if (!a.Valid || test || lib::gAcqPosturo->Available <= 0 || !lib::gMain)
        return kRunFailed;
    ImportPosturoData(a);
    const int id = a.SavePosturoToTable(lib::gMain->TPosturo);
    if (id < 0)
        return kRunFailed;
    RunBeep();
    return id;
}

} // namespace norv::engine
