// The run modes whose samples come from the posturology sampling threads: the coupled run (plate
// images with platform samples) and the force platform alone. The run starts the thread, shows the
// progress window, waits on the GUI thread until the thread, the window or the host ends the run,
// and stops the thread; the buffers are imported afterwards.
#include "acqrun.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/draw/drawlater.h"
#include "library/engine/draw/drawstate.h"
#include "acqrunview.h"
#include "recorders.h"
#include "recorderwait.h"
#include "library/base/config.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/settings.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "library/link/plate.h"
#include "library/link/pump.h"
#include "platform/ui/msgbox.h"
#include "library/engine/draw/viewstate.h"

#include <QProgressBar>
#include <QTimer>
#include <cmath>

namespace norv::engine {

namespace {

using namespace recorder;

constexpr int kCoupledPumpMs = 400;
constexpr int kPlatformPumpMs = 10;
constexpr int kCoupledTimerMs = 500;
// A thread that never ends its run is stopped once it has taken this long past its duration.
constexpr double kRunLimitFactor = 2.0;
constexpr int kRunLimitMarginMs = 10000;

void ShowFailure(const QString& text)
{
    ui::messageBox(text, "NorvBox", ui::Buttons::Ok, ui::Icon::Error);
}

void PrepareProgress(int expected, int imageCount, int timerMs)
{
    lib::TfmProgress* p = lib::gProgress.get();
    if (!p)
        return;
    p->SetBar(expected, 0, QString("1 / %1").arg(expected));
    p->ImageCount = imageCount;
    p->SampleCount = 1;
    p->Expected = std::uint16_t(std::clamp(expected, 0, 0xFFFF));
    p->Cancelled = 0;
    p->TimerCouplag->setInterval(timerMs);
    p->TimerCouplag->start();
    p->ShowAtTop();
}

void EndProgress()
{
    if (!lib::gProgress)
        return;
    lib::gProgress->TimerCouplag->stop();
    lib::gProgress->HideForm();
}

bool ProgressCancelled() { return lib::gProgress && lib::gProgress->Cancelled; }

// Waits until the run ends; a run past its limit ends as failed.
void WaitRunEnd(int durationMs, int pumpMs, const std::function<void()>& eachPass = {})
{
    const std::int64_t limit = Tick() + std::int64_t(durationMs * kRunLimitFactor) + kRunLimitMarginMs;
    while (!lib::gCancel) {
        if (eachPass)
            eachPass();
        link::PumpUntil([] { return lib::gCancel != 0; }, pumpMs, 5);
        if (!lib::gCancel && Tick() > limit) {
            lib::LogLine("ReadPlatForm : la mesure ne s'est pas terminée");
            if (lib::gProgress)
                lib::gProgress->Cancelled = 1;
            lib::gCancel = 1;
        }
    }
}

} // namespace

QString SamplingFailureText(SamplingStep step, int code)
{
    const bool coupled = step == SamplingStep::CoupledStart || step == SamplingStep::CoupledStop;
    const bool start = step == SamplingStep::CoupledStart || step == SamplingStep::PlatformStart;
    const QString unexpected = QStringLiteral("Erreur inattendue");
    const QString unexpectedCode = unexpected + QStringLiteral(": ") + QString::number(code);
    switch (code) {
    case -8:
        if (coupled)
            return start ? unexpectedCode : QStringLiteral("Erreur timer");
        return unexpected;
    case -6:
        return step == SamplingStep::PlatformStart ? unexpected : QStringLiteral("Erreur traitement data");
    case -5:
        return QStringLiteral("Erreur Paramètres incorrects");
    case -4:
        return start ? QStringLiteral("Erreur init plate POSTURO 1") : QStringLiteral("Erreur init plate POSTURO 2");
    case -3:
        return coupled ? QStringLiteral("Erreur init plate PODO") : unexpected;
    default:
        return coupled ? unexpectedCode : unexpected;
    }
}

// Waits out a sampling thread's run, stops it and says whether the recording holds.
template <typename Thread>
void FinishSampling(TAcqui& a, Thread& thread, int pumpMs, SamplingStep step,
                    const std::function<void()>& eachPass = {})
{
    WaitRunEnd(thread.Duration, pumpMs, eachPass);
    EndProgress();
    int stopped = 0;
    {
        WaitCursor cursor;
        stopped = thread.Stop();
    }
    if (stopped == 1 || stopped == -7) {
        a.Valid = ProgressCancelled() ? 0 : 1;
    } else {
        QString text = lib::Tr(SamplingFailureText(step, stopped));
        if (stopped == -8)
            text += QStringLiteral("\n") + lib::Tr(QStringLiteral("Les mesures de la plate-forme ne sont pas arrivées à temps : rien n'a été enregistré."));
        ShowFailure(text);
        lib::gCancel = 1;
    }
}

// A radio board records the coupled run itself, its load cells with its images.
void ReadCoupledBxen(TAcqui& a, link::TPlate& plate, int imageCount, int durationMs)
{
    if (lib::gProgress)
        lib::gProgress->Cancelled = 0;
    const int r = AcqPosturoBxen(a, plate, imageCount, durationMs);
    plate.StopAcquisition();
    recorder::progress::Hide();
    if (lib::gCancel || r != 1) {
        lib::gCancel = 1;
        return;
    }
    // The recorder left the kept images with the one after them.
    a.ScaleToMax(255);
    a.BuildMaxImages();
    lib::gCancel = 1;
    a.Valid = ProgressCancelled() ? 0 : 1;
}

void ReadCoupled(TAcqui& a, link::TPlate& plate, int imageCount, int frequency, int durationMs)
{
    if (imageCount == 0 || lib::gReadingsEnabled != 100)
        return;
    lib::gCancel = 0;
    if (plate.HasLoadCells()) {
        ReadCoupledBxen(a, plate, imageCount, durationMs);
        return;
    }
    lib::TAcqCouplageBase* thread = lib::gAcqCouplage.get();
    if (!thread) {
        lib::gCancel = 1;
        return;
    }
    PrepareProgress(imageCount, 1, kCoupledTimerMs);
    if (lib::gProgress)
        lib::gProgress->Frequency = frequency;
    thread->TestMode = a.Situation == QStringLiteral("TEST");
    const int started = thread->Start();
    if (started != 1 && started != -7) {
        EndProgress();
        const QString text = SamplingFailureText(SamplingStep::CoupledStart, started);
        ShowFailure(lib::Tr(text));
        lib::LogLine("TAcqui.ReadPLateform :" + text);
        lib::gCancel = 1;
        return;
    }
    FinishSampling(a, *thread, kCoupledPumpMs, SamplingStep::CoupledStop);
}

void ReadPlatformAlone(TAcqui& a, int imageCount, int frequency)
{
    TViewState& view = ViewOf(a);
    if (imageCount == 0)
        return;
    lib::gCancel = 0;
    lib::TAcqPosturoBase* thread = lib::gAcqPosturo.get();
    if (!thread) {
        lib::gCancel = 1;
        return;
    }
    const int timerMs = frequency > 0 ? int(std::nearbyint(1000.0 / frequency)) : kCoupledTimerMs;
    PrepareProgress(imageCount, imageCount, timerMs);
    const int started = thread->Start();
    if (started != 1) {
        EndProgress();
        ShowFailure(lib::Tr(SamplingFailureText(SamplingStep::PlatformStart, started)));
        lib::gCancel = 1;
        return;
    }
    // The drawing state of a live trace.
    constexpr int kLiveFeetLayout = 3;
    const double yRef = TraceHooks::Place ? TraceHooks::Place(a, kLiveFeetLayout) : 0.0;
    a.FootPos = yRef;
    view.ShiftX = 0;
    view.ShiftY = 0;
    view.DrawScale = 1.0f;
    a.FeetLayout = kLiveFeetLayout;
    view.ToolFlags = {0, 0, 0, 1, 1, 0, 0, 1, 0};
    lib::gForceTrace = 0;
    lib::gImageLabel = 0;
    lib::gFrameDecoration = 0;
    ClearView(lib::gDrawWnd, gDrawRect);
    // The samples received so far are drawn on each pass; the run's own buffers are imported once
    // it ends.
    const auto livePass = [&] {
        if (!lib::gSettings.visuRealTime || !TraceHooks::Live)
            return;
        a.PostSamples = thread->LiveSamples();
        const int available = a.PairsPerSample > 0 ? int(a.PostSamples.size() / (a.PairsPerSample * 8)) : 0;
        a.NbImages = std::uint16_t(std::clamp(available > 1 ? available - 1 : available, 0, 0xFFFF));
        float lat = 0, ap = 0;
        if (TraceHooks::Live(a, yRef, &lat, &ap)) {
            thread->SwayLat = lat;
            thread->SwayAP = ap;
        }
    };
    FinishSampling(a, *thread, kPlatformPumpMs, SamplingStep::PlatformStop, livePass);
}

} // namespace norv::engine
