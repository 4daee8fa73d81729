// The end of a deferred radio-board measure: its end information, then the recording received
// from the board (or already streamed while it recorded) and cut into images.
//
// The bytes arrive through the USB receive thread or the Wi-Fi socket; this side only waits on the
// link's frame event (pumping messages on the GUI thread) and reports the progress.
#include "radiolink.h"

#include "bxen15.h"
#include "transferwait.h"
#include "library/base/liblog.h"

#include <algorithm>

namespace norv::link {

namespace {

constexpr int kFrameWaitMs = 2000;
const char* const kDownloadStep = "Réception de la mesure…";

bool isK40(const TBXEN15& link) { return link.BoardType == kBoardTypeK40; }

// Asks the board for its recording and waits while it keeps coming: the passes made.
int receiveRecording(TBXEN15& link, std::uint32_t byteCount, int imageCount, TransferReporter& reporter)
{
    link.StartDownload(byteCount, imageCount);
    std::int64_t previous = 0;
    int passes = 0;
    for (;;) {
        ++passes;
        link.frameEvent.reset();
        const bool arrived = link.frameEvent.wait(kFrameWaitMs);
        const std::int64_t position = link.Stream.position();
        reporter.report(kDownloadStep, position, byteCount);
        if (arrived) {
            lib::DebugOut(QString("tick %1, bufSize %2").arg(TickMs() / 1000).arg(position));
        } else if (position == previous) {
            lib::DebugOut("buffer ne s'incrémente plus");
            break;
        }
        if (position >= std::int64_t(byteCount)) {
            lib::DebugOut("buffer complet");
            break;
        }
        if (link.EndFlag) {
            lib::DebugOut("fin acqui silence 500ms");
            break;
        }
        previous = position;
    }
    lib::DebugOut(QString("Déchargement terminé en %1 itérations").arg(passes));
    return passes;
}

} // namespace

int TRadioLink::ReadEndOfAcquisition(TPlate& plate, int& counter1, int& counter2, std::uint32_t& byteCount) const
{
    if (!gBXEN15)
        return -1;
    TBXEN15& link = *gBXEN15;
    if (isK40(link)) {
        if (!link.EndFlag)
            return -3;
        counter1 = counter2 = 1;
        byteCount = std::uint32_t(link.Stream.position());
        return 1;
    }
    if (plate.PlateType != kTypeBxen15)
        return -3;
    if (!gDownloadMode)
        return link.ParseEndInfo(&counter1, &counter2, &byteCount);
    const std::int64_t position = link.Stream.position();
    lib::DebugOut(QString("ms %1").arg(position));
    if (!link.EndFlag)
        return -1;
    if (link.ReadEndInfo(&counter1, &counter2, &byteCount) == 1) {
        lib::DebugOut(QString("read fin acq ok + bufSize %1").arg(byteCount));
    } else {
        lib::DebugOut("err read fin acqui ");
        byteCount = std::uint32_t(position);
    }
    return 1;
}

int TRadioLink::DownloadRecording(TPlate& plate, int imageCount, std::uint32_t byteCount, std::uint8_t* loadCells,
                                  std::uint8_t* images, const TransferControl& control) const
{
    if (!gBXEN15)
        return -1;
    TBXEN15& link = *gBXEN15;
    if (isK40(link))
        byteCount = std::uint32_t(link.Stream.position());
    lib::DebugOut(QString("bxen_Dechargement_Mesure %1").arg(byteCount));
    if (byteCount == 0) {
        lib::DebugOut("bufsize=0");
        return -4;
    }
    if (!isK40(link) && !gDownloadMode) {
        TransferReporter reporter(control);
        receiveRecording(link, byteCount, imageCount, reporter);
    }
    link.StopMeasure();
    lib::DebugOut("extract ");
    link.Streaming = false;
    int extracted = 0;
    if (images && imageCount > 0) {
        // The caller's slots are CellCount bytes; the link writes slots of its own image size.
        const int slot = std::max(1, int(link.ImageBytes));
        const int fitting = int(std::min<std::int64_t>(imageCount, std::int64_t(imageCount) * plate.CellCount / slot));
        extracted = link.ExtractDownloadedImages(images, loadCells, byteCount, fitting);
    }
    plate.Running = false;
    link.Stream.clear();
    // How many images came: a download that stalled or was cut short says so.
    return extracted;
}

} // namespace norv::link
