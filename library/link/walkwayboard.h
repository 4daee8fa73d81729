#pragma once
// Opening and closing the walkway board (LUMBRA): pipe 0 for images and walk data, pipe 1 for the
// info block and the version.
#include "driverboardrequests.h"

#include <cstdint>

namespace norv::link {

// Board memory of the walkway board: configuration block (byte 1 modules, byte 2 generation,
// byte 3 threshold) and the four level sets of 4 bytes.
inline constexpr std::uint32_t kWalkConfigAddress = 0;
inline constexpr std::uint32_t kWalkLevelsAddress = 16;
inline constexpr int kWalkOpenWaitMs = 2000;
inline constexpr int kWalkResetWaitMs = 500;

// Opens both pipes of the first board: 1 when both opened and pipe 1 answered the version
// request, else -1 with both handles invalid.
int OpenWalkwayBoard(DriverHandle& pipe0, DriverHandle& pipe1);
// Closes both pipes: true when both closed.
bool CloseWalkwayBoard(DriverHandle& pipe0, DriverHandle& pipe1);

} // namespace norv::link
