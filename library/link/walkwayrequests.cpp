// The walkway board's configuration: its level sets, the acquisition parameters, the mode, its
// status and the sizes of a recording it holds.
#include "plate.h"

#include "driverboardrequests.h"
#include "walkwayboard.h"
#include "library/base/liblog.h"

#include <algorithm>

namespace norv::link {

namespace {

constexpr int kLevelWaitMs = 200;
constexpr int kVersionWaitMs = 150;
constexpr int kInitWaitMs = 300;
// Levels that ReadLevels puts in every slot when the board memory cannot be read.
constexpr std::uint8_t kUnreadOffset = 17;
constexpr std::uint8_t kUnreadElectrode = 200;
constexpr std::uint8_t kConfigByte2 = 4;
constexpr std::uint8_t kRealTimeCode = 40;
constexpr std::uint8_t kRecordingRate = 200;
constexpr int kFirmware200 = 200;

// The first three bytes of a level set (modules 1 to 3), raised by `add`; a 0 stays 0, since it
// marks a module the board does not have.
std::array<std::uint8_t, 3> moduleLevels(const std::array<std::uint8_t, 4>& set, int add = 0)
{
    // The sum is capped at 255 before it is narrowed to a byte: a level of 254 raised by 2 gives
    // 255, where a plain cast would wrap to 0.
    std::array<std::uint8_t, 3> levels{};
    for (std::size_t m = 0; m < levels.size(); ++m)
        levels[m] = set[m] == 0 ? 0 : std::uint8_t(std::min(255, set[m] + add));
    return levels;
}

// Offsets for a frequency of the deferred mode: the board runs hotter at low rates.
std::array<std::uint8_t, 3> offsetsFor(int frequency)
{
    // The limits are inclusive: 49 still takes the first set as it is, 50 takes the second set
    // plus 2, 100 the second set plus 1, and from 150 on the second set is used unraised.
    if (frequency <= 49)
        return moduleLevels(gOffsetLevels);
    if (frequency <= 99)
        return moduleLevels(gOffsetLevels2, 2);
    if (frequency <= 149)
        return moduleLevels(gOffsetLevels2, 1);
    return moduleLevels(gOffsetLevels2);
}

// Rate selector of the two high bits of byte 3 for firmware 2.00 and later.
std::uint8_t rateSelector(int frequency)
{
    // The values touch only bits 6 and 7, so they add to the base code 40 without a carry: 50
    // gives 40 + 128 = 168. A frequency not listed gets 64.
    switch (frequency) {
    case 200: return 0;
    case 50: return 128;
    case 40: return 192;
    default: return 64;
    }
}

} // namespace

int TPlate::ReadLevels()
{
    // One read of 16 bytes covers the four sets, in the order offset, electrode, second offset,
    // second electrode. When it fails all four are overwritten, so a caller that ignores the -1
    // does not go on with the levels of an earlier board.
    std::array<std::uint8_t, 16> levels{};
    if (!ReadBoardMemory(Handle, kWalkLevelsAddress, levels)) {
        gOffsetLevels.fill(kUnreadOffset);
        gOffsetLevels2.fill(kUnreadOffset);
        gElectrodeLevels.fill(kUnreadElectrode);
        gElectrodeLevels2.fill(kUnreadElectrode);
        return -1;
    }
    std::copy_n(levels.begin(), 4, gOffsetLevels.begin());
    std::copy_n(levels.begin() + 4, 4, gElectrodeLevels.begin());
    std::copy_n(levels.begin() + 8, 4, gOffsetLevels2.begin());
    std::copy_n(levels.begin() + 12, 4, gElectrodeLevels2.begin());
    return 1;
}

int TPlate::WriteLevels(int mode, int frequency)
{
    // A failed write is only logged; WriteLevels returns 1 either way, and SetAcqParams goes on to
    // the configuration.
    auto write = [this](LevelKind kind, const std::array<std::uint8_t, 3>& levels) {
        if (!WriteLevelsPerModule(Handle, kind, levels))
            lib::DebugOut(kind == LevelKind::Electrode ? "write V electrode BAD" : "write V offset BAD");
    };
    // Mode 1 takes the second sets and writes the offsets first. The other modes take the first
    // sets, write the electrode levels first and wait before each write.
    if (mode == 1) {
        write(LevelKind::Offset, offsetsFor(frequency));
        write(LevelKind::Electrode, moduleLevels(gElectrodeLevels2));
    } else {
        Settle(kLevelWaitMs);
        write(LevelKind::Electrode, moduleLevels(gElectrodeLevels));
        Settle(kLevelWaitMs);
        write(LevelKind::Offset, moduleLevels(gOffsetLevels));
    }
    return 1;
}

int TPlate::SetAcqParams(int imageCount, int frequency, int deferredCode, int mode)
{
    // The levels go out before the configuration. With 200 as the frequency, mode 1 uses the
    // second offset set unraised.
    WriteLevels(mode, 200);
    Settle(kLevelWaitMs);
    // The module count is sent less one, so 3 modules go out as 2. Bytes 3 and 4 are starting
    // values that the branches below may replace.
    std::array<std::uint8_t, 5> block{gWalkThreshold, std::uint8_t(gWalkModules - 1), kConfigByte2, kRealTimeCode,
                                      std::uint8_t(deferredCode)};
    if (mode == 2) {
        block[3] = std::uint8_t(frequency);
    } else {
        BoardVersion version;
        // The version comes through pipe 1, while the configuration goes out on pipe 0. When it
        // cannot be read, the plate keeps the versions it had and the block keeps its starting
        // values.
        const bool read = ReadVersion(InfoHandle, version);
        Settle(kVersionWaitMs);
        if (read) {
            FpgaVersion = version.fpga();
            FirmwareVersion = version.firmware();
        }
        // Firmware 2.00 records at 200 Hz and keeps every n-th image.
        if (read && version.firmware() >= kFirmware200) {
            // The requested rate moves from byte 4 to the high bits of byte 3: a deferredCode of
            // 50 gives 168 in byte 3 and the fixed 200 in byte 4.
            block[4] = kRecordingRate;
            block[3] = std::uint8_t(kRealTimeCode + rateSelector(deferredCode));
        }
    }
    lib::DebugOut(QString::asprintf("seuils %d, F tps reel %d, F diff %d", block[0], block[3], block[4]));
    // The configuration must be written before the acquisition is initialised; if the write fails,
    // the acquisition is not initialised at all.
    if (!WriteWalkConfig(Handle, block)) {
        lib::DebugOut("setparam WriteConfig error");
        return -1;
    }
    lib::DebugOut(QString::asprintf("nbImages %d, param1 %d, param2 %d", imageCount, 0, mode));
    Settle(kInitWaitMs);
    if (!InitAcquisition(Handle, std::uint32_t(imageCount), std::uint32_t(mode))) {
        lib::DebugOut("setparam InitAcqui error");
        return -1;
    }
    Settle(kInitWaitMs);
    return 1;
}

// The value takes the place that SetAcqParams gives to the image count, with the mode fixed at 1.
int TPlate::SetMode(int value) { return InitAcquisition(Handle, std::uint32_t(value), 1) ? 1 : -1; }

int TPlate::InitAcqui()
{
    if (InitAcquisition(Handle, 1, 0))
        return 1;
    lib::DebugOut("setparam InitAcqui error");
    return -1;
}

int TPlate::ReadStatus(WalkStatus& status)
{
    if (ReadWalkStatus(Handle, status))
        return 1;
    lib::DebugOut("read status error");
    return -1;
}

int TPlate::ReadSizes(WalkSizes& sizes) { return ReadWalkSizes(Handle, sizes) ? 1 : -1; }

} // namespace norv::link
