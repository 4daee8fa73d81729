// ReadPlatForm: the one entry through which a run fills the recording in a given mode: a still
// reading (static or single frame), both feet of a dynamic recording, a posturology sequence on
// the plate. The sampling-thread modes are in acqrunthreads.cpp.
#include "acqrun.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "library/engine/recording/imageutils.h"
#include "recorders.h"
#include "recorderwait.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/link/plate.h"
#include "platform/ui/msgbox.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace norv::engine {

void ReadCoupled(TAcqui& a, link::TPlate& plate, int imageCount, int frequency, int durationMs);
void ReadPlatformAlone(TAcqui& a, int imageCount, int frequency);

namespace {

using namespace recorder;

// How long a still reading waits for the plate's next frame when none has come yet.
constexpr int kStillFrameWaitMs = 1000;
constexpr int kStillRetryMs = 5;

void ReadStill(TAcqui& a, link::TPlate& plate, int mode)
{
    a.NbImages = 1;
    a.Images = QByteArray(a.DimImage, '\0');
    plate.TriggerScan();
    plate.ReadTimeout = lib::gSettings.readDrawTimeout;
    const int scans = mode == kRunStatic && !plate.PacedByReads() ? lib::gSettings.nbScan : 1;
    auto* image = a.Image(0);
    int r = plate.ReadImage(image, scans);
    if (mode == kRunStatic) {
        // A radio board gives the newest frame it received; right after the preview there may be
        // none yet, or only part of one.
        const bool unasked = plate.SendsFramesUnasked();
        auto nothingYet = [&] {
            return r == -2 || (unasked && r > 0 && !ImageHasLoad(image, a.DimImage, 0, 1));
        };
        const std::int64_t deadline = Tick() + kStillFrameWaitMs;
        while (nothingYet() && Tick() < deadline) {
            Sleep(kStillRetryMs);
            r = plate.ReadImage(image, scans);
        }
    }
    if (r > 0 && plate.ScaleImages)
        a.ScaleToMax(255);
    // Only a reading that came from the plate is a recording.
    a.Valid = r > 0 ? 1 : 0;
}

void SayBoardSilent()
{
    ui::messageBox(lib::Tr(QStringLiteral("La plaque ne répond plus : l'acquisition n'est pas enregistrée.")),
                   lib::Tr(QStringLiteral("Attention...")), ui::Buttons::Ok, ui::Icon::Warning);
}

void AskFoot(int foot)
{
    const QString title = lib::Tr(QStringLiteral("Attention..."));
    const QString text = lib::Tr(foot == 1 ? QStringLiteral("Attente pied gauche") : QStringLiteral("Attente pied droit"));
    if (lib::gMsgBox)
        lib::gMsgBox->ShowModal(title, text, false);
    else
        ui::messageBox(text, title, ui::Buttons::Ok, ui::Icon::Information);
}

void ReadDynamic(TAcqui& a, link::TPlate& plate, int imageCount, int durationMs)
{
    if (imageCount == 0 || lib::gReadingsEnabled != 100)
        return;
    a.SizeImageStream();
    lib::gCancel = 0;
    a.MsPerImage1 = a.MsPerImage2 = 0;
    const int half = imageCount / 2;
    const bool onBoard = plate.RecordsOnBoard();
    // Read image by image, the feet come from the plate's continuous acquisition, which a dynamic
    // run has not started yet (a radio board starts one measure per foot instead).
    if (!onBoard && plate.StartAcquisition(a.Frequence, 0, false, 0) < 0)
        return;
    bool both = true;
    for (int foot = 1; foot <= 2 && both; ++foot) {
        a.Foot = std::uint8_t(foot);
        int r = kFootNotKept;
        // A foot the operator refuses is recorded again; a cancel or a failure ends the run.
        for (;;) {
            if (a.ConfirmPrompts)
                AskFoot(foot);
            if (lib::gCancel)
                break;
            if (onBoard)
                TellSubject(foot);
            std::uint8_t* start = a.Image(foot == 1 ? 0 : half);
            plate.TriggerScan();
            plate.ReadTimeout = lib::gSettings.readTimeout;
            r = onBoard ? AcqMonoDynBxen(a, plate, half, start, a.ConfirmPrompts != 0, false)
                        : AcqMonoDyn(a, plate, durationMs / 2, start, a.ConfirmPrompts != 0, true, true);
            if (r == kFootDone || r < 0 || lib::gCancel)
                break;
        }
        if (r == kRecorderBoardSilent)
            SayBoardSilent();
        both = r == kFootDone;
    }
    if (a.VideoSync) {
        a.I1 = a.MsPerImage1;
        a.I5 = a.MsPerImage2;
    }
    lib::gCancel = 1;
    if (!both)
        return;
    if (plate.ScaleImages)
        a.ScaleToMax(255);
    TrimDynamic(a);
    a.Valid = 1;
    a.BuildMaxImages();
    if (a.VideoSync)
        a.VP = 1;
}

void ReadPosturo(TAcqui& a, link::TPlate& plate, int imageCount, int durationMs)
{
    if (imageCount == 0 || lib::gReadingsEnabled != 100)
        return;
    a.SizeImageStream();
    lib::gCancel = 0;
    const int r = plate.RecordsOnBoard() ? AcqPosturoBxen(a, plate, imageCount, durationMs)
                                         : AcqPosturoPlate(a, plate, imageCount, durationMs, 1);
    plate.StopAcquisition();
    progress::Hide();
    if (r == kRecorderBoardSilent)
        SayBoardSilent();
    // A cancelled or failed sequence is no recording.
    if (lib::gCancel || r != 1) {
        lib::gCancel = 1;
        return;
    }
    if (plate.ScaleImages)
        a.ScaleToMax(255);
    a.Valid = 1;
    a.BuildMaxImages();
    if (a.VideoSync)
        a.VP = 1;
}

} // namespace

void ReadPlatForm(TAcqui& a, link::TPlate& plate, int mode, int imageCount, int frequency, int durationMs)
{
    // A recording carries the rate the board runs at, for the same duration, or its time axis is wrong.
    if (const int running = plate.RunFrequency(frequency); mode == kRunDynamic && running > 0 && running != frequency &&
                                                           frequency > 0) {
        lib::LogLine(QString("ReadPlatForm : %1 Hz demandés, la plaque enregistre à %2 Hz").arg(frequency).arg(running));
        imageCount = int(std::llround(double(imageCount) * running / frequency));
        frequency = running;
    }
    a.Valid = 0;
    a.ID_Acq = -1;
    a.Plate.Assign(plate);
    a.DimImage = plate.CellCount;
    a.NbImages = std::uint16_t(std::clamp(imageCount, 0, 0xFFFF));
    a.Frequence = frequency;
    a.TypeAcq = std::uint8_t(mode);
    a.MsPerImage = frequency < 1 ? 0.0f : 1000.0f / float(frequency);
    a.Images.clear();
    // The drift compensation belongs to the recording that was loaded, not to this one.
    a.Compensated = 0;
    a.StoredImages.clear();
    a.StoredImagesId = -1;
    try {
        switch (mode) {
        case kRunStatic:
        case kRunFrame: ReadStill(a, plate, mode); break;
        case kRunDynamic: ReadDynamic(a, plate, imageCount, durationMs); break;
        case kRunPosturo: ReadPosturo(a, plate, imageCount, durationMs); break;
        case kRunCoupled: ReadCoupled(a, plate, imageCount, frequency, durationMs); break;
        case kRunPlatform: ReadPlatformAlone(a, imageCount, frequency); break;
        default: break;
        }
    } catch (const std::exception&) {
        if (plate.StopsAfterRun())
            plate.StopAcquisition();
        lib::DebugOut("TAcqui.ReadPlatForm : unknown error");
        a.Valid = 0;
    }
}

} // namespace norv::engine
