// Ghost cells and walkway levels in the form detection and the plate exports need them; the image
// reads and acquisition control build on these.
#include "plate.h"

#include "driverboardrequests.h"
#include "walkwayboard.h"

#include <algorithm>

namespace norv::link {

void TPlate::LoadGhostTable() { GhostList.clear(); }

// No acquisition runs from which the ghost cells could be found.
int TPlate::BuildGhostList() { return -1; }

int TPlate::ReadLevels()
{
    std::array<std::uint8_t, 16> levels{};
    if (!ReadBoardMemory(Handle, kWalkLevelsAddress, levels))
        return -1;
    std::copy_n(levels.begin(), 4, gOffsetLevels.begin());
    std::copy_n(levels.begin() + 4, 4, gElectrodeLevels.begin());
    std::copy_n(levels.begin() + 8, 4, gOffsetLevels2.begin());
    std::copy_n(levels.begin() + 12, 4, gElectrodeLevels2.begin());
    return 1;
}

} // namespace norv::link
