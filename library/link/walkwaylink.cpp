/*
 * Brings a walkway board into a plate. Detection opens both pipes, loads the level sets, then
 * reads the configuration block that gives the plate its size. Module count, generation and
 * threshold go into globals that the later acquisition and transfer requests use, so detection has
 * to come before them.
 */
#include "walkwaylink.h"

#include "driverboardrequests.h"
#include "vhmboard.h"
#include "vhmlink.h"
#include "walkwayboard.h"

namespace norv::link {

namespace {

// Modules of a walkway board whose cells still fit the plate's 16-bit cell count.
constexpr int kMaxWalkModules = 15;
constexpr int kWalkModuleSide = 64;

} // namespace

int TWalkwayLink::Prepare(int interfaceKind) const
{
    return interfaceKind == 2 ? 1 : TPlateLink::Prepare(interfaceKind);
}

int TWalkwayLink::Detect(TPlate& plate, db::Table&, const DetectControl&, bool) const
{
    plate.ScaleImages = true;
    if (OpenWalkwayBoard(plate.Handle, plate.InfoHandle) != 1)
        return DetectFailure(plate, -1, "La carte du tapis de marche ne s'ouvre pas.");
    Settle(200);
    // A failed read does not stop the detection: ReadLevels then fills the sets with its fallback
    // values.
    plate.ReadLevels();
    Settle(200);
    std::array<std::uint8_t, 4> config{};
    const bool read = ReadBoardMemory(plate.Handle, kWalkConfigAddress, config);
    // 15 modules give 960 x 64 = 61440 cells; 16 would give 65536, which wraps to 0 in the 16-bit
    // count.
    if (!read || config[1] == 0 || config[1] > kMaxWalkModules) {
        CloseWalkwayBoard(plate.Handle, plate.InfoHandle);
        return DetectFailure(plate, -1, "La carte du tapis de marche ne donne pas sa configuration.");
    }
    gWalkModules = config[1];
    // A generation byte other than 2 counts as 1, the generation with the smaller transfer limits.
    gWalkGeneration = config[2] == 2 ? 2 : 1;
    plate.LargeMemory = gWalkGeneration == 2;
    gWalkThreshold = config[3];
    plate.NbCapX = std::uint16_t(kWalkModuleSide * gWalkModules);
    plate.NbCapY = kWalkModuleSide;
    plate.CellCount = std::uint16_t(plate.NbCapX * kWalkModuleSide);
    plate.Opened = true;
    TakeDriverVersions(plate, plate.InfoHandle);
    return 1;
}

int TWalkwayLink::Close(TPlate& plate) const
{
    plate.Opened = false;
    plate.Running = false;
    return CloseWalkwayBoard(plate.Handle, plate.InfoHandle) ? 1 : 0;
}

int TWalkwayLink::ReadIdentBlock(TPlate& plate, std::uint8_t* destination) const
{
    return ReadBoardMemory(plate.Handle, kIdentAddress, std::span<std::uint8_t>(destination, 8)) ? 1 : -1;
}

} // namespace norv::link
