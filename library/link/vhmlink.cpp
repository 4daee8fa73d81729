/*
 * Drives the VHM boards through one pipe held in the plate's handle. Detect opens the board,
 * discards a first image, opens it again, checks the matrix size and fills in the plate; ReadImage
 * depends on the cell count, threshold and handle set there. Each image is asked for by a scan
 * request, read as one byte per cell, then cleaned with the plate's values, the global switches
 * and the corrections from the last open.
 */
#include "vhmlink.h"

#include "driverboardrequests.h"
#include "ghostcells.h"
#include "imagecleaning.h"
#include "pump.h"
#include "vhmboard.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "platform/ini/inifile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace norv::link {

namespace {

constexpr int kWarmUpReadMs = 100;
constexpr int kMaxDriverImages = 5;
constexpr int kDriverReadTimeoutMs = 2000;
constexpr int kDriverMaxFrequency = 250;

int expectedMatrix(int type)
{
    switch (type) {
    case kTypeVhm40Pcb: return 40;
    case kTypeVhm64Pcb: return 64;
    default: return 48;
    }
}

// Read from the settings file at each open; a missing key counts as 1, so overlapped reads are the
// default.
bool overlappedReads() { return IniFile(lib::SettingsFilePath()).readInteger("cpu", "overlap", 1) != 0; }

// One image asked for and read, so that the board's first image, which is not a good one, is gone.
void warmUpRead(const DriverHandle& pipe, int side)
{
    // The buffer is thrown away and the outcome of the read is not checked: a board that sends
    // nothing here can still pass detection.
    std::vector<std::uint8_t> scratch(std::size_t(side) * std::size_t(side));
    if (ScanRequest(pipe))
        pipe->read(scratch, kWarmUpReadMs);
}

QString systemError(const PipeRead& read) { return QString("%1 %2").arg(read.systemError).arg(read.systemMessage); }

} // namespace

// When the version cannot be read, the plate keeps the version values it had.
void TakeDriverVersions(TPlate& plate, const DriverHandle& pipe)
{
    BoardVersion version;
    if (!ReadVersion(pipe, version))
        return;
    plate.FpgaVersion = version.fpga();
    plate.FirmwareVersion = version.firmware();
}

// Kind 2 is accepted here without asking the base class, which decides for every other kind.
int TVhmLink::Prepare(int interfaceKind) const { return interfaceKind == 2 ? 1 : TPlateLink::Prepare(interfaceKind); }

int TVhmLink::OpenDriverBoard(TPlate& plate) { return OpenVhmBoard(plate.Handle, overlappedReads()); }

int TVhmLink::Detect(TPlate& plate, db::Table&, const DetectControl&, bool) const
{
    int size = OpenDriverBoard(plate);
    // Each of the two openings gets one retry after a pause, so a board that misses one attempt is
    // not reported as absent.
    if (size <= 0) {
        Settle(100);
        size = OpenDriverBoard(plate);
    }
    if (size > 0) {
        warmUpRead(plate.Handle, size);
        // The pipe used for the discarded image is closed, and the board is opened afresh for the
        // pipe that the plate keeps.
        ClosePipe(plate.Handle);
        Settle(150);
        size = OpenDriverBoard(plate);
        Settle(200);
        if (size <= 0) {
            Settle(200);
            size = OpenDriverBoard(plate);
        }
    }
    plate.Opened = size > 0;
    plate.ScaleImages = true;
    // The handle is already empty here, since OpenVhmBoard fills it only on success. A size of -2
    // means a device was found but did not answer, hence the two messages.
    if (!plate.Opened)
        return DetectFailure(plate, -1,
                             size == -2 ? QString("La carte de la plaque ne répond pas.")
                                        : QString("Aucune carte de plaque n'est branchée."));
    const int expected = expectedMatrix(plate.PlateType);
    // A board coded 40 is refused for a plate set up as VHM64PCB, and its pipe is closed. An
    // unlisted size code counts as 48, so it passes for a plate that expects 48.
    if (size != expected) {
        ClosePipe(plate.Handle);
        plate.Opened = false;
        return DetectFailure(
            plate, -1, QString("La carte répond avec une matrice de %1 x %1 au lieu de %2 x %2.").arg(size).arg(expected));
    }
    plate.NbCapX = plate.NbCapY = std::uint16_t(size);
    // Even the 64 x 64 matrix gives 4,096 cells, well within 16 bits.
    plate.CellCount = std::uint16_t(size * size);
    plate.MaxFrequency = kDriverMaxFrequency;
    plate.Threshold = std::uint8_t(ReadBoardThreshold(plate));
    gWalkModules = 1;
    // The walkway globals follow the plate just detected, so they must be set after its threshold
    // is read.
    gWalkThreshold = plate.Threshold;
    gOffsetLevels[0] = 180;
    gElectrodeLevels[0] = 170;
    if (plate.PlateType == kTypeVhm48Snx)
        plate.LoadGhostTable();
    TakeDriverVersions(plate, plate.Handle);
    return 1;
}

int TVhmLink::Presence(TPlate& plate, const DetectControl& control) const
{
    // Reading one byte of board memory serves as the sign of life. Its value does not matter,
    // since 0 is a valid answer and only -1 means failure. A silent board is closed and detection
    // runs again; -6 is returned if that does not succeed.
    if (ReadBoardByte(plate, 1) < 0) {
        plate.Close();
        if (RedetectConfiguredPlate(control) != 1)
            return -6;
    }
    return 1;
}

int TVhmLink::Close(TPlate& plate) const
{
    // Both flags drop before the pipe is closed, so the plate counts as closed even when ClosePipe
    // reports failure and 0 is returned.
    plate.Opened = false;
    plate.Running = false;
    return ClosePipe(plate.Handle) ? 1 : 0;
}

int TVhmLink::ReadImage(TPlate& plate, std::uint8_t* destination, int count) const
{
    if (count >= kMaxDriverImages)
        return -3;
    // Checked before the buffer is cleared: on -1, as on -3 above, the destination is left
    // untouched.
    if (!destination || !plate.Handle)
        return -1;
    const int cells = plate.CellCount;
    // Whatever goes wrong below, the caller finds an empty image rather than an old one.
    std::memset(destination, 0, std::size_t(cells));
    TriggerScan(plate);
    const PipeRead read =
        plate.Handle->read(std::span<std::uint8_t>(destination, std::size_t(cells)), kDriverReadTimeoutMs);
    int result = 1;
    if (read.status != PipeRead::Status::Done) {
        // The setting only changes the log text; both branches return -4.
        if (lib::gSettings.overlap != 0) {
            const char* how = read.status == PipeRead::Status::TimedOut ? "wait exit by Timeout "
                                                                         : "wait exit by Failed ";
            lib::DebugOut(how + systemError(read));
            result = -4;
        } else {
            lib::DebugOut("err read file " + systemError(read));
            result = -4;
        }
    } else if (read.bytes != cells) {
        // A board that refuses the scan answers with nothing: no image, not an empty one.
        lib::DebugOut(QString("short read %1 / %2").arg(read.bytes).arg(cells));
        result = -4;
    }
    if (result == 1) {
        // The corrections are global and come from the last board opened, while the threshold,
        // sizes and ghost list belong to this plate.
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
        // A failed or short read may have left some bytes, so the image is cleared again.
        std::memset(destination, 0, std::size_t(cells));
    }
    PumpPending();
    return result;
}

int TVhmLink::TriggerScan(TPlate& plate) const { return ScanRequest(plate.Handle) ? 1 : -1; }

int TVhmLink::DrainImages(TPlate& plate) const
{
    if (!plate.Handle)
        return -1;
    std::vector<std::uint8_t> scratch(plate.CellCount);
    // Without overlapped reads the wait passed is 0; otherwise it is the configured read timeout.
    const int wait = lib::gSettings.overlap != 0 ? lib::gSettings.readTimeout : 0;
    // Up to two images left in the pipe are read and dropped. The results are ignored, so 1 does
    // not tell whether anything was waiting.
    for (int read = 0; read < 2; ++read)
        plate.Handle->read(scratch, wait);
    return 1;
}

int TVhmLink::ReadBoardByte(TPlate& plate, int which) const
{
    std::uint8_t value = 0;
    // Bytes run from 0 to 255, which leaves -1 free to mean failure.
    if (!ReadBoardMemoryByte(plate.Handle, which, value))
        return -1;
    return value;
}

int TVhmLink::ReadBoardThreshold(TPlate& plate) const
{
    std::array<std::uint8_t, 4> block{};
    // Byte 3 of the configuration block is the threshold; 2 stands in when the block cannot be
    // read, so the caller gets no sign of the failure.
    return ReadBoardMemory(plate.Handle, kConfigAddress, block) ? block[3] : 2;
}

int TVhmLink::ReadIdentBlock(TPlate& plate, std::uint8_t* destination) const
{
    // The destination must have room for 8 bytes; the length is fixed here and not passed by the
    // caller.
    return ReadBoardMemory(plate.Handle, kIdentAddress, std::span<std::uint8_t>(destination, 8)) ? 1 : -1;
}

} // namespace norv::link
