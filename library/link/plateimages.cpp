// Image reads of the open electronics: the newest live frame of a radio board, one scan of a
// driver board with its cleaning rules, the latest picture of the multiplexer.
//
// Threads: the GUI thread or the coupled posturology worker; the reads pump messages only on the
// GUI thread, and allocate nothing.
#include "plate.h"

#include "bxen15.h"
#include "driverboardrequests.h"
#include "ftdithread.h"
#include "ghostcells.h"
#include "imagecleaning.h"
#include "muxlibrary.h"
#include "pump.h"
#include "vhmboard.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace norv::link {

namespace {

// The largest matrix a radio board reports (64 rows of 75 columns).
constexpr int kRadioScratchBytes = 64 * 75;
// A read before any data clears only the start of the image.
constexpr int kNoDataClearBytes = 16;
constexpr int kMaxDriverImages = 5;
constexpr int kDriverReadTimeoutMs = 2000;
constexpr int kSystemFileNotFound = 2;

// The multiplexer's 48 x 48 image, cut out of its 64 x 64 matrix with the columns mirrored.
constexpr int kMuxSide = 48;
constexpr int kMuxMatrix = 64;
constexpr int kMuxFirst = 8;

QString systemError(const PipeRead& read) { return QString("%1 %2").arg(read.systemError).arg(read.systemMessage); }

int readRadioImage(const TPlate& plate, std::uint8_t* destination)
{
    TBXEN15* link = gBXEN15.get();
    if (!link)
        return -1;
    const int cells = plate.CellCount;
    // Over USB the buffer holds frames only while the receive thread runs; before that, what it
    // holds is the reply of the last command.
    const bool receiving = link->IsWifi || (link->Thread() && link->Thread()->Running());
    if (link->Rx.count() == 0 || !receiving) {
        if (destination)
            std::memset(destination, 0, std::size_t(std::min(kNoDataClearBytes, cells)));
        return -2;
    }
    const int imageBytes = link->ImageBytes;
    if (!destination || (!link->IsWifi && !link->Thread()) || imageBytes < 0 || imageBytes > kRadioScratchBytes)
        return -1;
    std::array<std::uint8_t, kRadioScratchBytes> scratch;
    // Bytes that hold no whole frame yet give no image: the caller keeps what it had.
    if (link->ParseLiveFrames(scratch.data(), nullptr, 1) < 0)
        return -2;
    const int kept = std::min(cells, imageBytes);
    std::memcpy(destination, scratch.data(), std::size_t(kept));
    if (cells > kept)
        std::memset(destination + kept, 0, std::size_t(cells - kept));
    ClearBlocks(destination, plate.NbCapX, plate.NbCapY,
                RadioPositionerMask(lib::gSettings.positioneur, link->BoardType));
    return 1;
}

int readDriverImages(TPlate& plate, std::uint8_t* destination, int count)
{
    if (count >= kMaxDriverImages)
        return -3;
    if (!destination || !plate.Handle)
        return -1;
    const int cells = plate.CellCount;
    // Whatever goes wrong below, the caller finds an empty image rather than an old one.
    std::memset(destination, 0, cells);
    plate.TriggerScan();
    const PipeRead read = plate.Handle->read(std::span<std::uint8_t>(destination, std::size_t(cells)), kDriverReadTimeoutMs);
    int result = 1;
    if (read.status != PipeRead::Status::Done) {
        if (lib::gSettings.overlap != 0) {
            const char* how = read.status == PipeRead::Status::TimedOut ? "wait exit by Timeout "
                                                                         : "wait exit by Failed ";
            lib::DebugOut(how + systemError(read));
            result = -4;
        } else {
            lib::DebugOut("err read file " + systemError(read));
            result = read.systemError == kSystemFileNotFound ? 1 : -4;
        }
    }
    if (result == 1 && read.status == PipeRead::Status::Done && read.bytes == cells) {
        DriverCleaning rules;
        rules.plateType = plate.PlateType;
        rules.columns = plate.NbCapX;
        rules.rows = plate.NbCapY;
        rules.lineOff = lib::gSettings.ligneOff;
        rules.threshold = plate.Threshold;
        rules.corrections = gVhmCorrections;
        rules.firstColumnRule = gGhostSwitches.columnVhmFilter();
        rules.ghosts = gGhostSwitches.ghostFilter() ? &plate.GhostList : nullptr;
        rules.positioner = lib::gSettings.positioneur;
        CleanDriverImages(destination, std::max(count, 1), rules);
    } else {
        std::memset(destination, 0, cells);
    }
    PumpPending();
    return result;
}

} // namespace

int TPlate::ReadImage(std::uint8_t* destination, int count)
{
    switch (PlateType) {
    case kTypeSnx4848s:
        // The multiplexer's own refusal, so that a closed board never passes for an image.
        return ReadImageMux(destination);
    case kTypeBxen15:
    case kTypeK40:
        return readRadioImage(*this, destination);
    case kTypeVhm48Snx:
    case kTypeVhm40Pcb:
    case kTypeVhm64Pcb:
        return readDriverImages(*this, destination, count);
    default:
        return -1;
    }
}

int TPlate::ReadImageMux(std::uint8_t* destination)
{
    if (!Opened || !gMux)
        return -1;
    if (!Running)
        return -3;
    std::int32_t pictures = 0;
    gMux->muxGetPictures(&pictures);
    const auto kept = std::size_t(std::min<int>(CellCount, kMuxSide * kMuxSide));
    if (pictures <= 0) {
        if (destination)
            std::memset(destination, 0, CellCount);
        return 1;
    }
    if (!destination)
        return 1;
    std::array<std::uint8_t, kMuxSide * kMuxSide> image;
    for (int i = kMuxFirst; i < kMuxFirst + kMuxSide; ++i) {
        for (int j = kMuxFirst; j < kMuxFirst + kMuxSide; ++j) {
            std::uint8_t value = 0;
            gMux->muxGetWert(0, i, kMuxMatrix - 1 - j, &value);
            image[std::size_t((i - kMuxFirst) * kMuxSide + (j - kMuxFirst))] = value;
        }
    }
    const int cells = kMuxSide * kMuxSide;
    ClearBlocks(image.data(), kMuxSide, kMuxSide, MuxPositionerMask(lib::gSettings.positioneur));
    if (LargestCell(image.data(), cells) < kFaintImageLimit)
        image.fill(0);
    const GhostSwitches& filters = gGhostSwitches;
    if (filters.filtered) {
        if (filters.columnFilter())
            ColumnFilter(image.data(), kMuxSide, kMuxSide);
        if (filters.diagonalFilter())
            DiagonalFilter(image.data(), kMuxSide, kMuxSide);
        if (filters.ghostFilter())
            ApplyGhostFilter(image.data(), cells, GhostList);
        if (LargestCell(image.data(), cells) < kFaintImageLimit)
            image.fill(0);
    }
    std::memcpy(destination, image.data(), kept);
    if (CellCount > kept)
        std::memset(destination + kept, 0, CellCount - kept);
    return 1;
}

int TPlate::TriggerScan()
{
    if (!IsDriverBoard(PlateType))
        return -1;
    return ScanRequest(Handle) ? 1 : -1;
}

int TPlate::DrainImages()
{
    if (!IsDriverBoard(PlateType) || !Handle)
        return -1;
    std::vector<std::uint8_t> scratch(CellCount);
    const int wait = lib::gSettings.overlap != 0 ? lib::gSettings.readTimeout : 0;
    for (int read = 0; read < 2; ++read)
        Handle->read(scratch, wait);
    return 1;
}

} // namespace norv::link
