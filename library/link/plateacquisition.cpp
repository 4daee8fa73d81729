// Starting and stopping the plate's continuous or deferred acquisition: the radio boards with
// their frequency rules, and the multiplexer.
#include "plate.h"

#include "bxen15.h"
#include "muxlibrary.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"

namespace norv::link {

namespace {

constexpr int kFallbackFrequency = 100;
// Above this many image bytes per second the board sends in its fast mode.
constexpr long long kFastModeBytesPerSecond = 480'000;
constexpr int kFlagLoadCells = 1;
constexpr int kFlagStreamWhileRecording = 4;

bool isK40(const TBXEN15& link) { return link.BoardType == kBoardTypeK40; }

// The frequency a radio board is started at: outside its range, 100 Hz.
int radioFrequency(const TBXEN15& link, int frequency)
{
    const bool inRange = isK40(link) ? frequency >= 10 && frequency <= 100 : frequency >= 20 && frequency <= 300;
    return inRange ? frequency : kFallbackFrequency;
}

int startRadio(TPlate& plate, TBXEN15& link, int frequency, int kind, bool loadCells, int imageCount)
{
    frequency = radioFrequency(link, frequency);
    int flags = loadCells ? kFlagLoadCells : 0;
    gDownloadMode = 0;
    if (kind == 2) {
        kind = 1;
        // Firmware 1.31 and later stream the recording over Wi-Fi while they record it.
        if (link.DownloadCapable) {
            flags += kFlagStreamWhileRecording;
            gDownloadMode = 1;
        }
    }
    const int deferred = kind == 1 ? 1 : 0;
    const int mode = (long long)plate.CellCount * frequency > kFastModeBytesPerSecond ? 1 : 2;
    const int result = link.StartMeasure(frequency, deferred, imageCount, mode, flags);
    lib::DebugOut(QString("bxen15 Waiting for Data ... %1, %2,%3").arg(result).arg(mode).arg(flags));
    if (result <= 0) {
        // The board refused: nothing runs, and the caller hears why.
        gDownloadMode = 0;
        plate.Running = false;
        return result < 0 ? result : -1;
    }
    plate.Running = true;
    return 1;
}

} // namespace

int TPlate::StartAcquisition(int frequency, int kind, bool loadCells, int imageCount)
{
    if (Running) {
        lib::DebugOut("start_acquisition_continue 1");
        return 1;
    }
    const bool radio = IsRadioBoard(PlateType);
    const bool mux = PlateType == kTypeSnx4848s;
    if (!Opened || (radio && !gBXEN15) || (mux && !gMux)) {
        lib::DebugOut("start_acquisition_continue -3");
        return -3;
    }
    if (radio)
        return startRadio(*this, *gBXEN15, frequency, kind, loadCells, imageCount);
    if (mux) {
        if (gMux->muxOpen() != 0)
            return -4;
        gMux->muxSetPictures(0);
        Running = true;
        gMux->muxMeasure();
        return 1;
    }
    return 1;
}

int TPlate::StopAcquisition()
{
    const bool radio = IsRadioBoard(PlateType);
    if (!Opened || (radio && !gBXEN15)) {
        lib::DebugOut("stop_acq_continue -3");
        return -3;
    }
    if (radio) {
        const int result = gBXEN15->StopMeasure();
        Running = false;
        lib::DebugOut(QString("bxen15 device Stopped. Ret code %1").arg(result));
        return result;
    }
    if (PlateType == kTypeSnx4848s && lib::gSettings.stopAcquiContinue) {
        Running = false;
        if (gMux)
            gMux->muxClose();
    }
    return 1;
}

} // namespace norv::link
