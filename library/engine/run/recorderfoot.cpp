// One foot of a dynamic recording on the plates read image by image: wait for the foot, read for
// the foot's duration at the recording's frequency, resample what was read into the foot's images.
#include "recorders.h"

#include "acqrunview.h"
#include "library/engine/recording/acqui.h"
#include "library/engine/results/calcresults.h"
#include "library/engine/recording/imageutils.h"
#include "recorderwait.h"
#include "library/base/datamodule.h"
#include "library/base/hostmessages.h"
#include "library/base/globals.h"
#include "library/base/hpcounter.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/link/plate.h"
#include "library/link/pump.h"
#include "platform/ui/msgbox.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace norv::engine {

namespace {

using namespace recorder;

constexpr int kPumpEveryImages = 50;
constexpr int kReplaySteps = 25;
constexpr int kReplayFrameMs = 20;
constexpr int kReplayHoldMs = 500;

// Other plates are paced on the millisecond counter, which spins rather than sleeps so that the
// pause is not stretched to the scheduler's tick.
void PauseBetweenReads(int ms)
{
    if (lib::gHPCounter)
        lib::gHPCounter->WaitMs(ms);
}

} // namespace

int AcqMonoDyn(TAcqui& a, link::TPlate& plate, int durationMs, std::uint8_t* destination, bool confirm,
               bool showProgress, bool cueFoot)
{
    const int n = a.NbImages / 2;
    const int cells = plate.CellCount;
    const int foot = a.Foot;
    if (n <= 0 || cells <= 0 || !destination || durationMs <= 0)
        return kRecorderNoMemory;
    std::vector<std::uint8_t> buffer;
    int capacity = 0;
    {
        WaitCursor cursor;
        if (showProgress)
            progress::Show(n, 0, progress::Count(1, n));
        // One image period between reads, so that the foot's images are as many distinct readings.
        const int pause = a.Frequence > 0 ? 1000 / a.Frequence : 0;
        capacity = int(std::clamp<std::int64_t>(std::int64_t(plate.MaxFrequency) * durationMs / 1000, 1, 1 << 20));
        try {
            buffer.assign(std::size_t(capacity) * std::size_t(cells), 0);
        } catch (const std::bad_alloc&) {
            progress::Hide();
            ShowNoMemory();
            return kRecorderNoMemory;
        }
        // The host has its camera running and filming before the subject is told to step: a
        // camera that opens slowly (a busy computer) would otherwise open during the step, with
        // the plate left unread meanwhile.
        if (a.VideoSync)
            link::PumpPending();
        lib::NotifyAcquisitionEvent(lib::kMsgStartRecording, a.VideoSync, foot, 0, true);
        const bool paced = plate.PacedByReads();
        const std::uint8_t threshold = plate.UsesNoiseThreshold() ? lib::gNoiseThreshold : 0;
        std::uint8_t* first = buffer.data();
        // The word to step is given once everything is ready to watch for the foot: a subject does
        // not wait for a slow computer.
        if (cueFoot)
            TellSubject(foot);
        if (paced)
            plate.ReadImage(first, 1);

        int failed = 0;
        bool silent = false;
        // The foot starts when enough sensors are loaded.
        for (;;) {
            if (lib::gSettings.hyperTh)
                QThread::msleep(1);
            const int r = plate.ReadImage(first, 1);
            failed = r > 0 ? 0 : failed + 1;
            if (r > 0 && ImageHasLoad(first, cells, threshold, lib::gSettings.nbStart))
                break;
            link::PumpPending();
            if (lib::gCancel)
                break;
            if (failed > kMaxFailedReads) {
                silent = true;
                break;
            }
        }

        const std::int64_t t0 = Tick();
        lib::NotifyAcquisitionEvent(lib::kMsgImpact, a.VideoSync, foot, winmsg::Param(t0 & 0x7FFFFFFF));
        int g = 1;
        if (!lib::gCancel && !silent) {
            if (!paced)
                PauseBetweenReads(pause);
            failed = 0;
            for (;;) {
                const std::int64_t elapsed = Tick() - t0;
                if (elapsed >= durationMs)
                    break;
                if (g < capacity) {
                    const int r = plate.ReadImage(buffer.data() + std::size_t(g) * cells, 1);
                    failed = r > 0 ? 0 : failed + 1;
                    ++g;
                    if (failed > kMaxFailedReads) {
                        silent = true;
                        break;
                    }
                }
                if (showProgress) {
                    const int position = int(std::nearbyint(double(n) * double(elapsed) / durationMs));
                    progress::Position(position, progress::Count(position, n));
                }
                if (g % kPumpEveryImages == 0)
                    link::PumpPending();
                if (lib::gCancel)
                    break;
                if (!paced)
                    PauseBetweenReads(pause);
            }
        }

        const int perImage = int((Tick() - t0) / n);
        (foot == 2 ? a.MsPerImage2 : a.MsPerImage1) = perImage;
        // What was read, spread over the foot's images.
        const double step = double(g) / n;
        for (int t = 0; t < n; ++t) {
            const int k = std::min(int(std::nearbyint(t * step)), g - 1);
            std::memcpy(destination + std::size_t(t) * cells, buffer.data() + std::size_t(k) * cells, cells);
        }
        lib::NotifyAcquisitionEvent(lib::kMsgStopRecording, a.VideoSync);
        progress::Hide();
        if (silent) {
            lib::LogLine(QString("AcqMonoDyn : la plaque ne répond plus (pied %1)").arg(foot));
            return kRecorderBoardSilent;
        }
        if (lib::gCancel)
            return kFootNotKept;
    }
    return ReplayAndConfirm(a, foot, confirm) ? kFootDone : kFootNotKept;
}

bool ReplayAndConfirm(TAcqui& a, int foot, bool confirm)
{
    if (!confirm)
        return true;
    CalcResults(a);
    const int half = a.NbImages / 2;
    const int first = foot == 2 ? half + 1 : 1;
    const int last = foot == 2 ? a.NbImages - 1 : half - 1;
    // A short foot still plays through, one image at a time.
    const int step = std::max(1, (last - first) / kReplaySteps);
    for (int k = first; k <= last; k += step) {
        DrawRunImage(a, k, 0);
        Sleep(kReplayFrameMs);
    }
    Sleep(kReplayHoldMs);
    const QString title = lib::Tr(QStringLiteral("Attention..."));
    const QString question = lib::Tr(QStringLiteral("L'acquisition est-elle correcte ?"));
    const int answer = lib::gMsgBox ? lib::gMsgBox->ShowModal(title, question, true)
                                    : ui::messageBox(question, title, ui::Buttons::OkCancel, ui::Icon::Question);
    return answer == 1;
}

} // namespace norv::engine
