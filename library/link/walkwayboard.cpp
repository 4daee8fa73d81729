/*
 * Opens and closes the two pipes as one unit. Opening works on local handles and moves them to the
 * caller only once pipe 1 has answered with its version, so a failed open leaves both of the
 * caller's handles empty.
 */
#include "walkwayboard.h"

#include "driverboardrequests.h"
#include "library/base/liblog.h"

namespace norv::link {

int OpenWalkwayBoard(DriverHandle& pipe0, DriverHandle& pipe1)
{
    pipe0.reset();
    pipe1.reset();
    lib::DebugOut("Start init lumbra");
    DriverHandle data = OpenPipe(driverboard::kPipe0, 0, false);
    DriverHandle info = OpenPipe(driverboard::kPipe1, 0, false);
    Settle(kWalkOpenWaitMs);
    lib::DebugOut("CountPlateForm " + QString::number(CountDevices()));

    int result = -1;
    // The board is usable only with both pipes: the walk data come through pipe 0.
    if (data && info) {
        BoardVersion version;
        if (ReadVersion(info, version)) {
            lib::DebugOut(version.text());
            result = 1;
        }
    }
    if (result != 1) {
        ClosePipe(data);
        ClosePipe(info);
        return -1;
    }
    Settle(kWalkResetWaitMs);
    InitAcquisition(data, 0, 0);
    pipe0 = std::move(data);
    pipe1 = std::move(info);
    return result;
}

bool CloseWalkwayBoard(DriverHandle& pipe0, DriverHandle& pipe1)
{
    // Both closes run before their results are combined, so a failure on pipe 0 does not skip pipe
    // 1.
    const bool first = ClosePipe(pipe0);
    const bool second = ClosePipe(pipe1);
    return first && second;
}

} // namespace norv::link
