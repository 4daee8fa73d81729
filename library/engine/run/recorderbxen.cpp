// One foot or one sequence recorded in the memory of a radio board (BXEN15, K40): the board is
// started for a count of images, a timer polls the end of the recording, and the recording is
// then downloaded into the recording's images.
#include "recorders.h"

#include "library/engine/recording/acqui.h"
#include "recorderwait.h"
#include "library/base/datamodule.h"
#include "library/base/globals.h"
#include "library/base/hostmessages.h"
#include "library/forms/libforms.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "library/link/plate.h"
#include "library/link/pump.h"
#include "platform/ui/msgbox.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace norv::engine {

namespace {

using namespace recorder;

constexpr int kDynamicPollMs = 100;
constexpr int kSequencePollMs = 800;
constexpr int kLoopMs = 50;
constexpr int kBarWalkMs = 5;
constexpr int kTagDynamic = 1;
constexpr int kTagSequence = 2;
constexpr int kTagDownload = 3;
constexpr int kLoadCellBytes = 6;

// gStepTimer and what its tag carries: the polling kind, then the download.
struct StepTimer {
    QTimer timer;
    int tag = 0;
    bool ended = false;           // the board reported the end of the recording
    std::uint32_t byteCount = 0;  // as the board reported it
    std::int64_t startTick = 0;
    int downloadCounter = 0;
    // Milliseconds from the start message, on which the host's film starts, to the board's first
    // image: the film's time of pressure image 1.
    std::int64_t firstImageMs = 0;
};

void OnUnloadTimer(StepTimer& s, TAcqui& a, link::TPlate& plate)
{
    if (s.ended)
        return;
    s.timer.stop();
    if (s.tag != kTagDownload) {
        int counter1 = 0, counter2 = 0;
        std::uint32_t bytes = 0;
        if (plate.ReadEndOfAcquisition(counter1, counter2, bytes) == 1) {
            s.ended = true;
            s.byteCount = bytes;
            if (a.Frequence == 0)
                a.Frequence = 100;
            // The board's first counter is where the foot touched within the recording, which holds
            // the images before it: the film is set by the recording's first image instead, and 0
            // would say it is not set at all.
            const auto firstImageMs = winmsg::Param(std::max<std::int64_t>(1, s.firstImageMs));
            lib::NotifyAcquisitionEvent(lib::kMsgImpact, a.VideoSync, a.Foot, firstImageMs);
            return;
        }
    }
    if (a.TypeAcq != kAcqDynamic) {
        if (s.tag == kTagSequence) {
            const int seconds = int((Tick() - s.startTick) / 1000);
            progress::Position(seconds, QString::number(seconds) + " sec");
        } else if (s.tag == kTagDownload) {
            progress::Position(0, QString::number(++s.downloadCounter));
        }
    }
    s.timer.start();
}

void LogLoadCells(const std::uint8_t* cells, int count)
{
    auto value = [cells](int image, int k) {
        const std::uint8_t* p = cells + std::size_t(image) * kLoadCellBytes + 2 * k;
        return int(p[0]) | (int(p[1]) << 8);
    };
    for (int i = 0; i < count; ++i)
        if (i < 11 || i >= count - 10)
            lib::DebugOut(QString::asprintf("pesons %d: %d - %d - %d", i, value(i, 0), value(i, 1), value(i, 2)));
}

} // namespace

int AcqMonoDynBxen(TAcqui& a, link::TPlate& plate, int imageCount, std::uint8_t* destination, bool confirm,
                   bool showProgress, std::uint8_t* loadCells)
{
    const int cells = plate.CellCount;
    if (imageCount <= 0 || !destination || cells <= 0)
        return kRecorderNoMemory;
    const bool dynamic = a.TypeAcq == kAcqDynamic;
    const int foot = a.Foot;
    {
        WaitCursor cursor;
        if (showProgress) {
            progress::Label(lib::Tr(QStringLiteral("Temps")));
            if (dynamic)
                progress::Show(imageCount, 0, progress::Count(1, imageCount));
            else
                progress::Show(progress::Maximum(), 0, QStringLiteral("0 sec"));
        }
        // The host starts filming on the message: it is sent, once the host has heard what came
        // before it (the last foot's stop), so that the film starts just before the board records.
        if (a.VideoSync)
            link::PumpPending();
        lib::NotifyAcquisitionEvent(lib::kMsgStartRecording, a.VideoSync, foot, 0, true);
        const std::int64_t t0 = Tick();
        const int kind = dynamic ? 1 : 2;
        const bool withLoadCells = a.TypeAcq == kAcqCoupled;
        const int started = plate.StartAcquisition(a.Frequence, kind, withLoadCells, imageCount);
        if (started < 0) {
            lib::DebugOut(QString(" AcqMonoDynBxen err start acq %1").arg(started));
            lib::NotifyAcquisitionEvent(lib::kMsgStopRecording, a.VideoSync);
            progress::Hide();
            return started;
        }

        StepTimer s;
        s.tag = dynamic ? kTagDynamic : kTagSequence;
        s.startTick = t0;
        // The board took its first image when the start reached it, halfway to its answer.
        s.firstImageMs = (Tick() - t0) / 2;
        s.timer.setInterval(dynamic ? kDynamicPollMs : kSequencePollMs);
        QObject::connect(&s.timer, &QTimer::timeout, [&] { OnUnloadTimer(s, a, plate); });
        s.timer.start();

        // A recording that the board never ends is stopped after its longest possible time.
        const int seconds = lib::gProgress ? progress::Maximum()
                                           : (a.Frequence > 0 ? (imageCount + a.Frequence - 1) / a.Frequence : 0);
        const std::int64_t limit = dynamic ? kDeferredDynamicLimitMs : std::int64_t(seconds) * 1000 + kDeferredSequenceMarginMs;
        bool overTime = false;
        while (!s.ended && !lib::gCancel) {
            link::PumpUntil([&] { return s.ended || lib::gCancel != 0; }, kLoopMs, 5);
            if (!s.ended && Tick() - t0 > limit) {
                lib::DebugOut("duree max acqui atteinte");
                lib::gCancel = 1;
                overTime = true;
            }
        }
        lib::DebugOut(QString::asprintf("duree acqui %3.1f", double(Tick() - t0) / 1000.0));
        lib::NotifyAcquisitionEvent(lib::kMsgStopRecording, a.VideoSync);
        bool cancelled = lib::gCancel != 0;
        if (cancelled) {
            plate.StopAcquisition();
            // The sequence recorded up to the limit is still worth downloading when asked.
            if (lib::gSettings.endPosturo && overTime) {
                lib::gCancel = 0;
                cancelled = false;
            }
        }
        if (!cancelled && showProgress) {
            progress::Label(lib::Tr(QStringLiteral("Déchargement")));
            if (a.TypeAcq == kAcqPosturo)
                progress::CountVisible(false);
            if (dynamic && s.ended)
                for (int i = 1; i <= imageCount; ++i) {
                    progress::Position(i, progress::Count(i, imageCount));
                    Sleep(kBarWalkMs);
                }
        }
        s.timer.stop();
        if (cancelled) {
            progress::Hide();
            return kFootNotKept;
        }

        a.Foot = std::uint8_t(foot);
        s.tag = kTagDownload;
        if (!dynamic && plate.CountsDownload())
            s.timer.start();
        std::memset(destination, 0, std::size_t(imageCount) * cells);
        if (loadCells)
            std::memset(loadCells, 0, std::size_t(imageCount) * kLoadCellBytes);
        link::TransferControl control;
        control.progress = [](const link::TransferProgress& p) {
            if (p.total > 0)
                progress::Position(int(p.done * progress::Maximum() / p.total), p.step);
        };
        const int got = plate.DownloadRecording(imageCount, s.ended ? s.byteCount : 0, loadCells, destination, control);
        s.timer.stop();
        progress::Hide();
        if (got < imageCount && !overTime) {
            // A download that stalled is no recording.
            lib::LogLine(QString("AcqMonoDynBxen : déchargement incomplet, %1 images sur %2").arg(got).arg(imageCount));
            lib::DebugOut(QString("AcqMonoDynBxen : dechargement incomplet %1 / %2").arg(got).arg(imageCount));
            // Told, not dropped in silence: the operator records again.
            ui::messageBox(QStringLiteral("L'acquisition n'a pas été enregistrée : la plate-forme n'a transmis que "
                                          "%1 images sur %2. Vérifiez la liaison et recommencez l'acquisition.")
                               .arg(std::max(got, 0))
                               .arg(imageCount),
                           QStringLiteral("NorvBox"), ui::Buttons::Ok, ui::Icon::Warning);
            return kRecorderIncomplete;
        }
        if (a.TypeAcq == kAcqCoupled && loadCells)
            LogLoadCells(loadCells, imageCount);
    }
    return ReplayAndConfirm(a, foot, confirm) ? kFootDone : kFootNotKept;
}

} // namespace norv::engine
