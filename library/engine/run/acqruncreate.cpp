// NBCreate: the live preview, the parameter dialogs, the recording of the mode and its storing.
// Whatever way a run ends, the flags, the display switches and the positioner are as they were
// before it, and the next run can start.
#include "acqrun.h"

#include "acqrunview.h"
#include "runguards.h"
#include "library/engine/drift/drift.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "library/engine/draw/drawstate.h"
#include "recorders.h"
#include "recorderwait.h"
#include "library/engine/storage/storagehooks.h"
#include "library/engine/storage/storagewrite.h"
#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/hostmessages.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/link/plate.h"
#include "library/link/pump.h"
#include "platform/db/table.h"
#include "platform/os/paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace norv::engine {

namespace {

using namespace recorder;

constexpr int kPreviewFrequency = 20;
// Failed readings in a row that the preview bears; the ninth cancels it, unless the plate is on
// Wi-Fi.
constexpr int kMaxFailedFrames = 8;
constexpr int kRadioPreviewPauseMs = 50; // longest wait for a radio board's next frame
constexpr int kPreviewFrameGapMs = 10;   // no more pictures than a screen shows
constexpr int kPreviewPauseMs = 1;
constexpr int kPausedPollMs = 20;
constexpr int kStaticSteps = 10;
// A shorter delay gives a single static reading.
constexpr int kStaticMinDelayMs = 100;

// The plate is stopped when the run ends.
class PlateStop {
public:
    explicit PlateStop(link::TPlate& plate) : plate_(plate) {}
    // Covers each return made after the guard exists, so the run's branches need not stop the
    // plate themselves.
    ~PlateStop() { plate_.StopAcquisition(); }
    PlateStop(const PlateStop&) = delete;
    PlateStop& operator=(const PlateStop&) = delete;

private:
    link::TPlate& plate_;
};

// The subject waits off the plate for a dynamic run and stands on it for the others, and stands
// again once the run ends.
class SubjectBriefed {
public:
    explicit SubjectBriefed(bool walks) { TellSubject(walks ? SubjectHooks::kWaitsOff : SubjectHooks::kStands); }
    ~SubjectBriefed() { TellSubject(SubjectHooks::kStands); }
    SubjectBriefed(const SubjectBriefed&) = delete;
    SubjectBriefed& operator=(const SubjectBriefed&) = delete;
};

} // namespace

// Each turn reads a frame, computes its results, draws it and then handles the waiting events,
// through which the host's calls can set the flags polled here. When gValidate is already set on
// entry, the loop is skipped after one reading and the result is true.
bool Preview(TAcqui& a, link::TPlate& plate, int mode, float weight)
{
    const bool unasked = plate.SendsFramesUnasked();
    const int pause = unasked ? kRadioPreviewPauseMs : kPreviewPauseMs;
    if (unasked)
        a.Images = QByteArray(plate.CellCount, '\0');
    ReadPlatForm(a, plate, kRunFrame, 1, 0, 0);
    a.VP = 0;
    a.Poids = weight;
    int failed = 0;
    QByteArray lastFrame;
    const lib::TAcqCouplageBase* coupled = lib::gAcqCouplage.get();
    while (!lib::gCancel && !lib::gValidate) {
        // A coupled run that does not use the plate reads nothing here: a blank image is shown.
        // The plate, DimImage and Images are set together because TResults refuses an image when
        // the plate has more cells than DimImage.
        if (mode == kRunCoupled && coupled && !coupled->UsePlate) {
            a.Plate.Assign(plate);
            a.DimImage = plate.CellCount;
            a.NbImages = 1;
            a.TypeAcq = kAcqFrame;
            a.Images = QByteArray(plate.CellCount, '\0');
        } else {
            ReadPlatForm(a, plate, kRunFrame, 1, 0, 0);
            // Counts failures in a row; one good frame starts the count again.
            failed = a.Valid ? 0 : failed + 1;
            // A radio board often has no whole frame yet between two reads: the picture stays on
            // the last frame instead of flashing black.
            if (a.Valid)
                lastFrame = a.Images;
            else if (lastFrame.size() == a.Images.size())
                a.Images = lastFrame;
            if (failed > kMaxFailedFrames && !plate.OnWifi()) {
                lib::LogLine("NBCreate : la plaque ne répond plus");
                lib::gCancel = 1;
            }
        }
        CalcResults(a);
        DrawRunImage(a, 0, 1);
        // A validation made during a pause takes effect once the pause is lifted; a cancel ends
        // the pause at once.
        while (lib::gPause && !lib::gCancel)
            link::PumpUntil([] { return !lib::gPause || lib::gCancel; }, kPausedPollMs, 5);
        link::PumpPending();
        if (unasked) {
            // The next picture as soon as the board's next frame is in, but not sooner than a
            // screen can show it.
            Sleep(kPreviewFrameGapMs);
            // The wait is shortened by the gap already slept: 50 - 10 = 40 ms at most.
            plate.WaitForFrame(pause - kPreviewFrameGapMs);
        } else {
            Sleep(pause);
        }
    }
    // Read from gValidate alone, so a validation counts even when a cancel came with it.
    const bool validated = lib::gValidate != 0;
    // Non-zero also means that no loop is polling: CreateRecording answers busy while it is 0.
    lib::gCancel = 1;
    return validated;
}

namespace {

// One static reading, or three spaced by `delayMs` combined sensor by sensor. The waits end on a
// cancel, and then nothing is kept.
void RecordStatic(TAcqui& a, link::TPlate& plate, int delayMs)
{
    // The preview left this at 1, which would end the waits below at once.
    lib::gCancel = 0;
    ReadPlatForm(a, plate, kRunStatic, 1, 0, 0);
    // The further readings are four waits apart: a delay of 500 ms puts 2 s between readings,
    // about 4 s in all.
    if (a.Valid && delayMs >= kStaticMinDelayMs) {
        if (lib::gProgress) {
            lib::gProgress->labNbImg->hide();
            lib::gProgress->NbImg->hide();
        }
        progress::Show(kStaticSteps, 1, QString());
        // Writing through data() detaches this copy, so merging does not alter a.Images, which the
        // next reading replaces.
        QByteArray kept = a.Images;
        // Keeps each sensor's highest value: readings of 40, 55 and 50 leave 55.
        auto combine = [&] {
            auto* dst = reinterpret_cast<std::uint8_t*>(kept.data());
            const auto* src = reinterpret_cast<const std::uint8_t*>(a.Images.constData());
            for (qsizetype i = 0; i < kept.size() && i < a.Images.size(); ++i)
                dst[i] = std::max(dst[i], src[i]);
        };
        bool ok = true;
        // Show already displayed step 1; the two rounds of four waits move it from 2 to 9.
        int step = 2;
        for (int reading = 2; reading <= 3 && ok; ++reading) {
            for (int k = 0; k < 4 && ok; ++k, ++step) {
                ok = SleepUnlessCancelled(delayMs);
                progress::Position(step, QString());
            }
            if (ok) {
                ReadPlatForm(a, plate, kRunStatic, 1, 0, 0);
                ok = a.Valid != 0;
                if (ok)
                    combine();
            }
        }
        progress::Hide();
        if (lib::gProgress) {
            lib::gProgress->labNbImg->show();
            lib::gProgress->NbImg->show();
        }
        a.Images = kept;
        // Needed after a cancelled wait, when Valid still holds the success of the reading before
        // it.
        a.Valid = ok ? 1 : 0;
    }
    lib::gCancel = 1;
    // Centred after the merge, since the readings are combined cell by cell and must lie in the
    // same place.
    if (a.Valid && lib::gSettings.centerSta) {
        a.CenterRows(0);
        a.CenterColumns(0);
    }
}

// The video box of a parameter dialog follows the host's permission.
void OfferVideo(QCheckBox* box, bool allowed)
{
    box->setVisible(allowed);
    box->setEnabled(allowed);
}

// Returns false when the operator refused the dialog.
bool RecordDynamic(TAcqui& a, link::TPlate& plate, bool noDialog, bool videoAllowed)
{
    lib::gCoPTracePlate = 1;
    // The settings serve when there is no dialog object. Otherwise its rules replace them, even
    // when it is not shown, so values given through SetParamAcq apply.
    int perFoot = int(std::nearbyint(lib::gSettings.dynDuration * lib::gSettings.dynFreq));
    int frequency = lib::gSettings.dynFreq;
    double seconds = lib::gSettings.dynDuration;
    if (lib::TfmParamDyn* dialog = lib::gParamDyn.get()) {
        OfferVideo(dialog->chkVideo, videoAllowed);
        if (!noDialog && dialog->ShowModal() != 1)
            return false;
        a.VideoSync = dialog->chkVideo->isChecked() ? 1 : 0;
        perFoot = dialog->rules().imageCount;
        frequency = dialog->rules().frequency;
        seconds = dialog->rules().duration;
    }
    // Sent after the dialog, so a refusal starts no video; the stop message follows the reading
    // whether or not it succeeded.
    lib::NotifyAcquisitionEvent(lib::kMsgStartVideo, a.VideoSync);
    const int footMs = int(std::nearbyint(seconds * 1000));
    // Both feet are recorded in one reading: 1.5 s at 100 Hz is 150 images a foot, so 300 images
    // over 3000 ms are asked for.
    ReadPlatForm(a, plate, kRunDynamic, 2 * perFoot, frequency, 2 * footMs);
    lib::NotifyAcquisitionEvent(lib::kMsgStopVideo, a.VideoSync);
    if (a.Valid && lib::gSettings.centerDyn) {
        // Turned before centring, so that the centring works on the foot as it will be stored.
        if (lib::gSettings.rotation == 2)
            a.RotateFoot(0, 0);
        else if (lib::gSettings.rotation == 1)
            a.RotateFoot(0, 1);
        a.CenterRows(1);
        a.CenterColumns(1);
        a.CenterRows(2);
        a.CenterColumns(2);
    }
    return true;
}

bool RecordPosturo(TAcqui& a, link::TPlate& plate, bool noDialog, bool videoAllowed)
{
    int images = int(std::nearbyint(lib::gSettings.posDuration * lib::gSettings.posFreq));
    int frequency = lib::gSettings.posFreq;
    double seconds = lib::gSettings.posDuration;
    lib::TfmParamPos* dialog = lib::gParamPos.get();
    if (dialog)
        OfferVideo(dialog->chkVideo, videoAllowed);
    // The live preview ends before the dialog opens; PlateStop calls this again when the run ends.
    plate.StopAcquisition();
    if (dialog) {
        if (!noDialog && dialog->ShowModal() != 1)
            return false;
        a.VideoSync = dialog->chkVideo->isChecked() ? 1 : 0;
        images = dialog->rules().imageCount;
        frequency = dialog->rules().frequency;
        seconds = dialog->rules().duration;
        // Unseen, the dialog never turned its frequency into the averaged rate its image count
        // is reckoned at: the images would then cover a fraction of the duration.
        if (noDialog && seconds > 0)
            frequency = int(std::nearbyint(images / seconds));
    }
    lib::NotifyAcquisitionEvent(lib::kMsgStartVideo, a.VideoSync);
    ReadPlatForm(a, plate, kRunPosturo, images, frequency, int(std::nearbyint(seconds * 1000)));
    lib::NotifyAcquisitionEvent(lib::kMsgStopVideo, a.VideoSync);
    return true;
}

// The coupled run stores its series and its images together, or neither.
int RecordCoupled(TAcqui& a, link::TPlate& plate)
{
    plate.StopAcquisition();
    const lib::TAcqCouplageBase* thread = lib::gAcqCouplage.get();
    if (!thread)
        return kRunRefused;
    // Duration is in milliseconds: 30000 at 40 Hz gives 1200 images.
    const int count = int(std::nearbyint(thread->Duration * 0.001 * thread->Frequency));
    ReadPlatForm(a, plate, kRunCoupled, count, thread->Frequency, thread->Duration);
    // A test run is reported as refused, while an invalid reading becomes kRunFailed in
    // CreateRecording, which looks at Valid before using this result.
    if (!a.Valid || a.Situation == QStringLiteral("TEST") || !lib::gMain)
        return kRunRefused;
    // Opened over both tables before either is written; the returns between here and commit leave
    // the unit uncommitted.
    StorageWrite unit({&lib::gMain->TAcq, &lib::gMain->TPosturo});
    if (!unit.ok())
        return kRunFailed;
    if (!plate.HasLoadCells())
        ImportCoupledData(a);
    a.ScaleToMax(255);
    a.VP = a.SavePosturoToTable(lib::gMain->TPosturo);
    if (a.VP < 0)
        return kRunFailed;
    const int id = a.SaveToTable(lib::gMain->TAcq);
    // The commit is tried only once both saves have succeeded. On failure the identifier is reset,
    // so the recording in memory does not claim a row that was not kept.
    if (id < 0 || !unit.commit()) {
        a.ID_Acq = -1;
        return kRunFailed;
    }
    // Comes after the commit, so it deals with a recording that is stored.
    CheckDrift(a, true);
    return id;
}

} // namespace

bool RunActive() { return gRunActive; }

// Refusals that need no cleaning up come first, then the guards, whose destructors undo the run's
// state on each later return. A run then goes through preview, recording and storing in that
// order; a negative result is one of the kRun values of the header or a failed save.
int CreateRecording(int mode, float weight, std::uint16_t* delay, bool noDialog, bool videoAllowed)
{
    // gCancel at 0 means that a loop is still polling the flags; gRunActive covers the stretches
    // where it is set although a run goes on.
    if (!lib::gCancel || gRunActive)
        return kRunBusy;
    if (lib::gDrawWnd < 0)
        return kRunNoWindow;
    if (!gAcqui || !link::gPlate)
        return kRunFailed;
    ActiveRun active;
    SubjectBriefed subject(mode == kRunDynamic);
    TAcqui& a = *gAcqui;
    link::TPlate& plate = *link::gPlate;
    int result = kRunRefused;

    a.Plate.Assign(plate);
    ClearView(lib::gDrawWnd, gDrawRect);
    // Cleared before the preview, which a leftover validate or cancel would end at once.
    lib::gCancel = 0;
    lib::gValidate = 0;
    lib::gPause = 0;
    a.VideoSync = 0;
    a.ConfirmPrompts = noDialog ? 0 : 1;

    // The walkway's own run takes over completely, before the plate is started or a preview shown;
    // the guards above stay in force during it.
    if (plate.WalkwayBoard()) {
        if (!WalkwayRun) {
            lib::LogLine("NBCreate : acquisition sur tapis non disponible");
            return kRunRefused;
        }
        return WalkwayRun(mode, delay, noDialog, weight);
    }

    // A dynamic run is left out because its preview loop is skipped.
    const bool live = mode == kRunStatic || mode == kRunPosturo || mode == kRunFrame || mode == kRunCoupled;
    if (live && plate.StartAcquisition(kPreviewFrequency, 0, false, 0) < 0)
        return kRunNoPlate;
    // Made after a successful start, so a plate that would not start is not stopped.
    PlateStop stop(plate);
    // The results count cells against this threshold, so it must be set before the preview
    // computes any.
    lib::gNoiseThreshold = plate.GetFilter();
    // Makes Preview return true without waiting for the operator.
    if (mode == kRunDynamic)
        lib::gValidate = 1;
    // Removes the videos of an earlier run, which could otherwise pass for this one's when no
    // video is taken.
    for (const char* video : {"_left.asf", "_right.asf"}) {
        const QString path = os::join(lib::gDataPath, video);
        if (QFile::exists(path))
            QFile::remove(path);
    }
    RunSwitches switches(mode == kRunDynamic);

    if (!Preview(a, plate, mode, weight))
        return kRunBusy;

    RunBeep();
    ClearView(lib::gDrawWnd, gDrawRect);
    a.VideoSync = 0;
    switch (mode) {
    case kRunStatic:
        // `delay` is read here as the wait between static readings and overwritten with a result
        // further down. Null counts as 0, which gives a single reading.
        RecordStatic(a, plate, delay ? *delay : 0);
        break;
    case kRunDynamic:
        if (!RecordDynamic(a, plate, noDialog, videoAllowed))
            return kRunRefused;
        break;
    case kRunPosturo:
        if (!RecordPosturo(a, plate, noDialog, videoAllowed))
            return kRunRefused;
        break;
    case kRunCoupled:
        result = RecordCoupled(a, plate);
        break;
    default:
        break;
    }

    if (!a.Valid)
        return kRunFailed;
    // RecordCoupled has already stored its recording and set the result.
    if (mode != kRunCoupled) {
        RunBeep();
        if (delay)
            *delay = std::uint16_t(a.VP);
        // Without the tables the run is reported as refused, but the results of the images are
        // still computed below.
        result = lib::gMain ? a.SaveToTable(lib::gMain->TAcq) : kRunRefused;
        CalcResults(a);
        if (mode == kRunDynamic)
            a.I1 = a.I2 = a.I3 = a.I4 = a.I5 = a.I6 = a.I7 = a.I8 = 0;
        if (lib::gInitPlatform && StorageHooks::LogDriftZero)
            StorageHooks::LogDriftZero(a);
    }
    return result;
}

// Fills both the dialog's rules and its fields, because a run without the dialog reads the rules
// alone. A kind without its dialog is ignored.
void SetParamAcq(int kind, int durationSeconds, int frequency)
{
    if ((kind == 1 || kind == 5) && lib::gParamDyn) {
        lib::TfmParamDyn& dialog = *lib::gParamDyn;
        auto& rules = dialog.rules();
        // A frequency the plate would change is dropped and the dialog's present one kept, while
        // the duration still applies: 2 s with 100 Hz kept gives 200 images.
        if (link::gPlate && link::gPlate->RunFrequency(frequency) != frequency) {
            lib::LogLine(QString("NBSetParamAcq : la plaque ne peut enregistrer à %1 Hz, la fréquence reste %2 Hz")
                             .arg(frequency)
                             .arg(rules.frequency));
            frequency = rules.frequency;
        }
        rules.frequency = frequency;
        rules.duration = durationSeconds;
        rules.imageCount = durationSeconds * frequency;
        // The list shows the frequency set, or nothing when it offers no such choice.
        rules.selected = rules.ChoiceOf(frequency);
        {
            // Setting the fields would otherwise signal a change to the dialog's handlers while
            // the rules are being filled here.
            const QSignalBlocker block(dialog.EditDuree);
            dialog.EditDuree->setText(QString::number(durationSeconds));
            const QSignalBlocker blockList(dialog.cbType);
            dialog.cbType->setCurrentIndex(rules.selected);
        }
        rules.durationText = dialog.EditDuree->text();
        dialog.EditNbImg->setText(QString::number(rules.imageCount));
        dialog.chkVideo->setChecked(false);
    } else if (kind == 2 && lib::gParamPos) {
        lib::TfmParamPos& dialog = *lib::gParamPos;
        auto& rules = dialog.rules();
        rules.frequency = frequency;
        rules.duration = durationSeconds;
        rules.imageCount = durationSeconds * frequency;
        rules.factor = 10;
        // The fields are written one by one with their signals held back, so that none sets off a
        // recalculation from half-filled values.
        for (auto [edit, value] : {std::pair{dialog.EditFreq, frequency}, std::pair{dialog.EditDuree, durationSeconds},
                                   std::pair{dialog.EditScan, 10}, std::pair{dialog.EditNbImage, rules.imageCount}}) {
            const QSignalBlocker block(edit);
            edit->setText(QString::number(value));
        }
        dialog.chkVideo->setChecked(false);
    }
}

void RunBeep()
{
    // The beep belongs to QApplication; a host with a plain core application, or none, gives a
    // null cast and no sound.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace norv::engine
