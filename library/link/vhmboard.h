#pragma once
// Opening the VHM boards (VHM48SNX, VHM40PCB, VHM64PCB): one pipe, a version check, the board's
// correction bytes and configuration block, and the levels it keeps in its memory.
#include "driverboardrequests.h"

#include <array>
#include <cstdint>

namespace norv::link {

// Board memory: configuration block (size, electrode, offset, threshold), identification block,
// VHM48SNX correction bytes.
inline constexpr std::uint32_t kConfigAddress = 0;
inline constexpr std::uint32_t kIdentAddress = 8;
inline constexpr std::uint32_t kCorrectionAddress = 16;

// What replaces a correction byte of 255 (an unwritten cell of the board memory).
inline constexpr std::array<std::uint8_t, 5> kDefaultCorrections = {35, 50, 20, 10, 5};
// VHM48SNX correction bytes read at the last open; cleared when the library loads.
extern std::array<std::uint8_t, 5> gVhmCorrections;

// Matrix size coded by byte 0 of the configuration block: 64, 40, 32, anything else 48.
int MatrixSizeOf(std::uint8_t sizeByte);

// Opens the first board: its matrix size (64, 40, 32 or 48); -1 no device; -2 the device is there
// but does not answer. `handle` holds pipe 0 only on success.
int OpenVhmBoard(DriverHandle& handle, bool overlapped);

} // namespace norv::link
