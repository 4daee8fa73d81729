#pragma once
// The requests of the driver-based boards. Each helper sends one request on a pipe and returns the
// success of the device-control call; the plate turns failures into its own result codes.
#include "platform/driverboard/driverboard.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace norv::link {

// The transport's names, as the plate and its driver-board families use them.
using driverboard::ClosePipe;
using driverboard::CountDevices;
using driverboard::DriverHandle;
using driverboard::DriverRequest;
using driverboard::OpenPipe;
using driverboard::PipeRead;
using driverboard::RequestCode;
using driverboard::Settle;

enum class LevelKind { Electrode, Offset };

// The 8-byte version answer: bytes 0.1 USB, 5.4 software, 3.2 FPGA (major.minor).
struct BoardVersion {
    std::array<std::uint8_t, 8> bytes{};

    int fpga() const { return bytes[3] * 100 + bytes[2]; }
    int firmware() const { return bytes[5] * 100 + bytes[4]; }
    // "Usb %d.%d - Soft %d.%d - Fpga %d.%d"
    QString text() const;
};

// Walkway status: state (1 = acquiring) and images recorded.
struct WalkStatus {
    std::uint16_t state = 0;
    std::uint16_t images = 0;
};

// Walkway block sizes in bytes.
struct WalkSizes {
    std::uint32_t info = 0;
    std::uint32_t data = 0;
};

// Sends one request with the control code of its kind; `out` is cleared first, so that a short
// answer never leaves stale bytes behind.
bool SendRequest(const DriverHandle& pipe, const DriverRequest& request, std::span<std::uint8_t> out = {});

bool ReadVersion(const DriverHandle& pipe, BoardVersion& version);
// Reads out.size() bytes of board memory from the address.
bool ReadBoardMemory(const DriverHandle& pipe, std::uint32_t address, std::span<std::uint8_t> out);
// One byte at address 1 (which = 1) or 2 (any other value).
bool ReadBoardMemoryByte(const DriverHandle& pipe, int which, std::uint8_t& value);
// Configuration request of a VHM board open, with the board's threshold byte.
bool SetBoardConfig(const DriverHandle& pipe, std::uint8_t threshold);
// Electrode or offset level for the whole board.
bool SetLevel(const DriverHandle& pipe, LevelKind kind, std::uint8_t level);
// One request per module 1 to 3 whose level (levels[module - 1]) is not 0. Electrode writes stop
// at the first failure, offset writes go on. The result is that of the last request sent (true
// when none was needed).
bool WriteLevelsPerModule(const DriverHandle& pipe, LevelKind kind, const std::array<std::uint8_t, 3>& levels);
// The walkway configuration block b0..b4.
bool WriteWalkConfig(const DriverHandle& pipe, const std::array<std::uint8_t, 5>& block);
bool InitAcquisition(const DriverHandle& pipe, std::uint32_t value, std::uint32_t mode, std::uint8_t b = 0);
// Asks a VHM board for one image on pipe 0.
bool ScanRequest(const DriverHandle& pipe);
bool ReadWalkStatus(const DriverHandle& pipe, WalkStatus& status);
bool ReadWalkSizes(const DriverHandle& pipe, WalkSizes& sizes);

} // namespace norv::link
