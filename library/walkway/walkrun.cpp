// The walkway runs: the create export's run on the walkway board, the walk kept in the scratch
// step table, and the re-reading of the board's level sets.
#include "library/walkway/walkrun.h"

#include "library/walkway/acquilu.h"

#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/hostmessages.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/engine/draw/drawstate.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/run/acqrun.h"
#include "library/engine/run/acqrunview.h"
#include "library/engine/run/recorderwait.h"
#include "library/forms/libforms.h"
#include "library/forms/paramdyn.h"
#include "library/forms/parampos.h"
#include "library/forms/waitform.h"
#include "library/link/plate.h"
#include "library/link/pump.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>

#include <cmath>

namespace norv::walkway {

namespace {

namespace progress = engine::recorder::progress;
using engine::recorder::Tick;

constexpr int kPollMs = 50;
constexpr int kStallMs = 200'000;
constexpr int kStartWaitMs = 20'000;
constexpr int kTensionWaitMs = 200;
constexpr int kLiveQuality = 4;
constexpr int kStateAcquiring = 1;

// A run clears the host's flags as it starts and sets gCancel again however it ends: no
// acquisition runs then.
struct CancelOnExit {
    CancelOnExit() { lib::gCancel = lib::gValidate = 0; }
    ~CancelOnExit() { lib::gCancel = 1; }
};

// Replaces the global recording, so a reference to the previous one is dead after this call. The
// plate description is copied in because the recording keeps its own.
TAcquiLU& NewWalkwayRecording(float weight, int kind)
{
    gAcquiLU = std::make_unique<TAcquiLU>();
    if (link::gPlate)
        gAcquiLU->Plate.Assign(*link::gPlate);
    gAcquiLU->Poids = weight;
    gAcquiLU->TypeAcq = std::uint8_t(kind);
    return *gAcquiLU;
}

void DropWalkwayRecording() { gAcquiLU.reset(); }

// Rate and image count from the dynamic-parameter dialog, or from the settings without one.
void TakeWalkParameters(TAcquiLU& a)
{
    int frequency = lib::gSettings.dynFreq;
    // The setting is a duration, the recording needs a count: 5 s at 100 Hz gives 500 images, and
    // 10 ms per image below.
    int images = int(std::nearbyint(lib::gSettings.dynDuration * lib::gSettings.dynFreq));
    if (lib::gParamDyn) {
        frequency = lib::gParamDyn->rules().frequency;
        images = lib::gParamDyn->rules().frequency * lib::gParamDyn->rules().duration;
    }
    a.Frequence = frequency;
    // NbImages has 16 bits; without the clamp a long duration would wrap round to a small count.
    a.NbImages = std::uint16_t(std::clamp(images, 0, 0xFFFF));
    a.MsPerImage = frequency < 1 ? 0.0f : 1000.0f / float(frequency);
}

// The board's reset after an acquisition that ended without data.
void ResetBoard(link::TPlate& board) { board.InitAcqui(); }

// Stores the walk's identity in the recording object and, for a stored row, rebuilds nothing:
// the walkway results are this object's.
void HandOver(TAcquiLU& a)
{
    if (engine::gAcqui)
        AssignFromLU(*engine::gAcqui, a);
}

} // namespace

// Sets the board up, shows live images until the host validates or cancels, then waits for the
// full recording where the type needs one, reads it, reduces it and stores it. Which phases run
// depends on gValidate, gCancel and TypeAcq, not on the return values of the earlier phases. The
// new gAcquiLU is dropped on the -1 paths but stays in place on -3 and -5.
int AcquireLU(int kind, std::uint16_t* videoFlag, bool skipDialog, float weight)
{
    CancelOnExit cancelAtEnd;
    if (!link::gPlate)
        return -1;
    link::TPlate& board = *link::gPlate;
    TAcquiLU& a = NewWalkwayRecording(weight, kind == 1 ? engine::kAcqWalkway : kind);
    if (kind == 1) {
        if (!skipDialog && lib::gParamDyn && lib::gParamDyn->ShowModal() != 1) {
            DropWalkwayRecording();
            return -1;
        }
        // Validating in advance makes the live loop below end before its first turn: a walk goes
        // straight to the wait for its images.
        lib::gValidate = 1;
        // Read after the dialog closes, so that the operator's choices are the ones taken.
        TakeWalkParameters(a);
        a.VideoSync = lib::gParamDyn && lib::gParamDyn->chkVideo->isChecked() ? 1 : 0;
    } else if (kind == 2) {
        if (!skipDialog && lib::gParamPos && lib::gParamPos->ShowModal() != 1) {
            DropWalkwayRecording();
            return -1;
        }
        a.TypeAcq = engine::kAcqPosturo;
        a.Frequence = lib::gParamPos ? lib::gParamPos->rules().frequency : lib::gSettings.posFreq;
        // One image is enough for the live view; the real count is set once the host has
        // validated.
        a.NbImages = 1;
        a.VideoSync = lib::gParamPos && lib::gParamPos->chkVideo->isChecked() ? 1 : 0;
    } else {
        a.NbImages = 1;
    }
    // Type, rate, image count and video choice have to be in `a` by now, since the board is
    // configured from it.
    if (a.PrepareAcquisition(board) < 0) {
        lib::DebugOut(QStringLiteral("erreur send param acqui"));
        DropWalkwayRecording();
        return -1;
    }
    lib::NotifyAcquisitionEvent(lib::kMsgStartVideo, a.VideoSync);
    lib::NotifyAcquisitionEvent(lib::kMsgStartRecording, a.VideoSync, 1);
    // The walkway's views show their trace from here on; the live images draw at a fixed quality.
    lib::gOverlays = 1;
    // The host's drawing quality is put back further down and on the error return in between; a
    // new return added between the two must restore it too.
    const std::uint8_t quality = lib::gDrawQuality;
    lib::gDrawQuality = kLiveQuality;
    auto stopMessages = [&] {
        lib::NotifyAcquisitionEvent(lib::kMsgStopRecording, a.VideoSync);
        lib::NotifyAcquisitionEvent(lib::kMsgStopVideo, a.VideoSync);
    };

    while (!lib::gCancel && !lib::gValidate) {
        if (a.ReadRecording(board) > 0 && a.NbImages > 0)
            engine::DrawRunImage(a, 0, 1);
        // The pause keeps pumping messages so that the host can lift it. Cancel also ends it, but
        // a validation alone does not.
        while (lib::gPause && !lib::gCancel)
            link::PumpMessages(kPollMs);
        engine::recorder::Sleep(kPollMs);
    }
    // The live view used one-image readings. The board is now given the real length, for example
    // 40 Hz for 30 s = 1200 images, and the last live image is cleared so that it does not stay in
    // the recording.
    if (a.TypeAcq == engine::kAcqPosturo) {
        const int rate = lib::gParamPos ? lib::gParamPos->rules().frequency : lib::gSettings.posFreq;
        const int seconds = lib::gParamPos ? lib::gParamPos->rules().duration : int(lib::gSettings.posDuration);
        a.NbImages = std::uint16_t(std::clamp(rate * seconds, 0, 0xFFFF));
        a.Images.clear();
        if (board.SetMode(a.NbImages) < 0) {
            lib::DebugOut(QStringLiteral("erreur send param acqui"));
            lib::gDrawQuality = quality;
            DropWalkwayRecording();
            return -1;
        }
    }
    if (lib::gCancel) {
        ResetBoard(board);
        stopMessages();
    }
    if (a.TypeAcq == engine::kAcqWalkway || a.TypeAcq == engine::kAcqPosturo) {
        const int timeout = int(std::nearbyint(a.Frequence > 0 ? double(a.NbImages) / a.Frequence : 0)) + kStartWaitMs;
        // The outcome of the wait replaces the host's validation: anything but 1 clears the flag
        // and leads to the reset and -3 below. A static image skips this and keeps the host's own
        // answer.
        lib::gValidate = a.WaitForWalk(board, timeout) == 1 ? 1 : 0;
    }
    lib::gDrawQuality = quality;
    stopMessages();

    if (!lib::gValidate) {
        ResetBoard(board);
        return -3;
    }
    lib::gCancel = 1;
    engine::RunBeep();
    db::Table* plates = lib::gMain ? &lib::gMain->TPla : nullptr;
    int read = -1;
    switch (a.TypeAcq) {
    case engine::kAcqStatic:
        ResetBoard(board);
        read = a.ReadRecording(board);
        if (read > 0) {
            // Reduced first, so that the centring works on the columns that are kept.
            a.ReduceTo(64, plates);
            if (lib::gSettings.centerSta)
                a.CenterColumns(0);
            a.Frequence = 0;
        }
        break;
    case engine::kAcqPosturo: {
        // A continuous recording takes a while to read and place: the wait window plays its
        // animation meanwhile, when the program folder has one.
        std::unique_ptr<lib::TfmWait> wait;
        // A widget can only be created under a QApplication; in a host with just a
        // QCoreApplication the cast gives null and the reading goes on without a window. The
        // pointer closes the window at the end of this case.
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            wait = std::make_unique<lib::TfmWait>();
            if (wait->LoadAnimation())
                wait->show();
        }
        read = a.ReadRecording(board);
        if (read > 0) {
            // A loaded span of 63 still fits the 64 format, while 64 or more takes 128. The
            // maximum images are built after this, from the reduced images.
            a.ReduceTo(a.LoadedSpan() >= 64 ? 128 : 64, plates);
            a.BuildMaxImages();
            a.CenterRows(0);
            a.CenterColumns(0);
        }
        break;
    }
    default:
        read = a.ReadRecording(board);
        if (read > 0 && lib::gSettings.walkwayFormerName) {
            a.ReduceTo(128, plates);
            a.BuildMaxImages();
        }
        break;
    }
    a.Valid = read > 0 ? 1 : 0;
    if (!a.Valid)
        return -5;
    engine::RunBeep();
    const std::int32_t id = lib::gMain ? a.SaveToTable(lib::gMain->TAcq) : -1;
    if (id < 0)
        return -5;
    // Zero marks a stored recording as opposed to a scratch step. PrepareWalk reloads a current
    // recording whose StepRow is not zero, even when the identifier matches.
    a.StepRow = 0;
    if (a.TypeAcq == engine::kAcqWalkway || a.TypeAcq == engine::kAcqPosturo)
        a.I1 = a.I2 = a.I3 = a.I4 = a.I5 = a.I6 = a.I7 = a.I8 = 0;
    // The flag is only ever raised here, so the caller has to clear it before the call.
    if (a.VideoSync && videoFlag)
        *videoFlag = 1;
    HandOver(a);
    if (engine::gAcqui)
        engine::gAcqui->StepRow = 0;
    return id;
}

// Follows the walk by polling the board's image count, with no live view, then analyses it before
// saving, so the foot curves come from memory rather than from the stored row. The two item lists
// are left as they were when the analysis fails, and may already be filled when the save then
// returns -5.
int CreateWalkLU(bool showDialog, float weight, int option, LuItems& firstFoot, LuItems& secondFoot)
{
    CancelOnExit cancelAtEnd;
    if (!link::gPlate)
        return -1;
    link::TPlate& board = *link::gPlate;
    TAcquiLU& a = NewWalkwayRecording(weight, engine::kAcqWalkway);
    // Only the low byte of `option` suppresses the dialog: 0x100 still shows it, 0x101 does not.
    if (showDialog && (option & 0xFF) == 0 && lib::gParamDyn) {
        QCheckBox* video = lib::gParamDyn->chkVideo;
        video->setEnabled(false);
        const int answer = lib::gParamDyn->ShowModal();
        // Enabled again before the answer is looked at, because AcquireLU shows the same dialog
        // and needs the box whether or not this one was accepted.
        video->setEnabled(true);
        if (answer != 1) {
            DropWalkwayRecording();
            return 0;
        }
        a.VideoSync = 0;
    }
    TakeWalkParameters(a);
    if (a.PrepareAcquisition(board) < 0) {
        lib::DebugOut(QStringLiteral("erreur send param acqui"));
        DropWalkwayRecording();
        return -1;
    }

    progress::Show(100, 0, QString());
    const std::int64_t start = Tick();
    int count = 0;
    int previous = -1;
    while (count < a.NbImages && !lib::gCancel) {
        link::WalkStatus status;
        // A failed status read keeps the last count, so it looks like a poll without progress.
        if (board.ReadStatus(status) > 0) {
            count = status.images;
            progress::Label(status.state == kStateAcquiring ? QStringLiteral("Acqui") : QStringLiteral("Arret"));
            // 150 images of 600 show as 25 percent.
            progress::Position(a.NbImages > 0 ? int(std::int64_t(count) * 100 / a.NbImages) : 0,
                               progress::Count(count, a.NbImages));
        }
        if (count >= a.NbImages)
            break;
        // The time runs from the start of the loop, not from the last new image: past 200 s, the
        // first poll that brings nothing new ends the wait.
        if (Tick() - start > kStallMs && count == previous)
            break;
        previous = count;
        engine::recorder::Sleep(kPollMs);
    }
    progress::Hide();
    // Cancel and stall both arrive here with a short count. A walk whose last image came in is
    // kept even if cancel was set during that poll.
    if (count < a.NbImages) {
        ResetBoard(board);
        // What the board held is gone with the reset; the operator is told rather than left guessing.
        if (count > 0)
            ui::messageBox(QStringLiteral("La marche n'a pas été enregistrée en entier (%1 images sur %2) : "
                                          "le tapis a été remis à zéro.")
                               .arg(count)
                               .arg(a.NbImages),
                           QStringLiteral("NorvBox"), ui::Buttons::Ok, ui::Icon::Warning);
        return -3;
    }
    lib::gCancel = 1;
    engine::RunBeep();
    if (a.ReadRecording(board) < 1)
        return -5;
    a.BuildMaxImages();
    if (lib::gSettings.walkwayFormerName) {
        a.ReduceTo(128, lib::gMain ? &lib::gMain->TPla : nullptr);
        // The maximum images built above belong to the unreduced plate, so they are built again.
        a.BuildMaxImages();
    }
    // A provisional identity for the analysis; the real identifier exists only after the save
    // below and then replaces it.
    a.ID_Acq = 1;
    a.StepRow = 1;
    a.Foot = 0;
    a.LuResults.ResultId = -1;
    if (a.Calculate() > 0) {
        a.LuResults.ResultList(kLuFootCurve, 0, firstFoot);
        a.LuResults.ResultList(kLuFootCurve, 1, secondFoot);
    }
    engine::RunBeep();
    const std::int32_t id = lib::gMain ? a.SaveToTmpStep(lib::gMain->tTmpStep) : -1;
    if (id < 0)
        return -5;
    a.ID_Acq = id;
    a.ResultStepRow = 1;
    // StepCop compares this with the current recording's identifier. Setting both to `id` lets it
    // use these results without analysing again.
    a.LuResults.ResultId = id;
    a.Valid = 1;
    HandOver(a);
    return id;
}

// Gives 0 even without a board. The new empty recording replaces gAcquiLU, so a walk analysed
// before is gone afterwards.
int ReadTension()
{
    NewWalkwayRecording(0, engine::kAcqWalkway);
    engine::recorder::Sleep(kTensionWaitMs);
    if (link::gPlate)
        link::gPlate->ReadLevels();
    return 0;
}

// Unlike the runs above, this returns at once and leaves gCancel and gValidate alone. On success
// the one-image recording stays in gAcquiLU for the live readings that follow.
int StartContinuous()
{
    constexpr float kLiveWeight = 80.0f;
    TAcquiLU& a = NewWalkwayRecording(kLiveWeight, engine::kAcqStatic);
    a.NbImages = 1;
    if (!link::gPlate || a.PrepareAcquisition(*link::gPlate) != 1) {
        lib::DebugOut(QStringLiteral("erreur send param acqui"));
        DropWalkwayRecording();
        return -1;
    }
    return 1;
}

} // namespace norv::walkway
