// The presence test of the configured plate: each family asks its electronics, and a plate whose
// electronics were lost is closed and detected again.
#include "plate.h"

#include "bxen15.h"
#include "linkchoice.h"
#include "muxlibrary.h"
#include "pump.h"
#include "wifinetwork.h"
#include "library/base/datamodule.h"
#include "library/base/liblog.h"
#include "library/base/settings.h"
#include "platform/ini/inifile.h"

namespace norv::link {

namespace {

constexpr int kUsbRetryWaitMs = 500;
constexpr int kJoinWaitMs = 2000;

// Needs both the plate and the data module, because Detect is handed the module's TPla table; with
// either missing the answer is -1. Otherwise Detect's own code comes back.
int redetect(const DetectControl& control)
{
    if (!gPlate || !lib::gMain)
        return -1;
    return gPlate->Detect(lib::gPlateName, lib::gMain->TPla, control);
}

// The simulated plate is on the loopback address, which is always there.
bool plateNetworkVisible()
{
    if (SimulatorEnabled(IniFile(lib::SettingsFilePath())))
        return true;
    return gPlateNetwork.CheckPlateNetwork() == 1;
}

// Gives 0 without a link object. Over USB a readable ident block settles it and its non-negative
// result is returned as it is; in the other cases the plate is detected again and that code is
// returned.
int radioPresence(TPlate& plate, const DetectControl& control)
{
    if (!gBXEN15) {
        lib::DebugOut(" ftDev = nil ");
        return 0;
    }
    std::uint8_t block[8] = {};
    if (!gBXEN15->IsWifi) {
        lib::DebugOut(" U S B ");
        const int read = plate.ReadIdentBlock(block);
        if (read >= 0)
            return read;
        plate.Close();
        PumpMessages(kUsbRetryWaitMs);
        InitInterface();
        return redetect(control);
    }
    if (plateNetworkVisible()) {
        lib::DebugOut(" NBTestPresencePLate  Svr dispo");
        if (plate.Opened && gBXEN15->IsOpen && plate.ReadIdentBlock(block) >= 0)
            return 1;
        return redetect(control);
    }
    lib::DebugOut(" NBTestPresencePLate  connect + wait 4 sec ");
    gPlateNetwork.ConnectCommand();
    // Without a cancel callback the predicate stays false and the full 2000 ms pass. A cancel only
    // shortens the wait: detection still runs and receives the same control.
    PumpUntil([&] { return control.cancelled && control.cancelled(); }, kJoinWaitMs, 50);
    return redetect(control);
}

} // namespace

int TestPlatePresence(const DetectControl& control)
{
    if (!gPlate)
        return -9;
    TPlate& plate = *gPlate;
    switch (plate.PlateType) {
    case kTypeSnx4848s: return gMux && gMux->muxTest() == 0 ? 1 : 0;
    case kTypeVhm48Snx:
    case kTypeVhm40Pcb:
    case kTypeVhm64Pcb:
        // A negative read is the sign of a lost board. Any result of the new detection other than
        // 1 is folded into -6.
        if (plate.ReadBoardByte(1) < 0) {
            plate.Close();
            if (redetect(control) != 1)
                return -6;
        }
        return 1;
    // Answered without asking the board.
    case kTypeLumbra: return 1;
    case kTypeBxen15:
    case kTypeK40: return radioPresence(plate, control);
    default: return -9;
    }
}

} // namespace norv::link
