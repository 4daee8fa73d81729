/*
 * Turns each board operation into a request of a code and two parameters, packing small values
 * into them by multiples of 256, and sends it through SendRequest. Answers land in the caller's
 * buffer, or in a local one that is decoded low byte first and handed over only on success. The
 * pipe has to be open beforehand; with an empty one the request fails.
 */
#include "driverboardrequests.h"

#include <algorithm>

namespace norv::link {

namespace {

std::uint32_t Code(RequestCode code) { return std::uint32_t(code); }

// Lowest byte first: 0x10, 0x02, 0, 0 gives 528. The caller makes sure that four bytes exist from
// `at` on.
std::uint32_t Word(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

} // namespace

QString BoardVersion::text() const
{
    // The USB pair is stored major first, the other two minor first: bytes 1, 4, 7, 2, 9, 3 read
    // "Usb 1.4 - Soft 3.9 - Fpga 2.7".
    return QString::asprintf("Usb %d.%d - Soft %d.%d - Fpga %d.%d", bytes[0], bytes[1], bytes[5], bytes[4], bytes[3],
                             bytes[2]);
}

bool SendRequest(const DriverHandle& pipe, const DriverRequest& request, std::span<std::uint8_t> out)
{
    std::fill(out.begin(), out.end(), std::uint8_t(0));
    if (!pipe)
        return false;
    const auto block = request.bytes();
    return pipe->control(driverboard::ControlCodeOf(request.code), block, out);
}

bool ReadVersion(const DriverHandle& pipe, BoardVersion& version)
{
    return SendRequest(pipe, {Code(RequestCode::Version), 0, 0}, version.bytes);
}

bool ReadBoardMemory(const DriverHandle& pipe, std::uint32_t address, std::span<std::uint8_t> out)
{
    return SendRequest(pipe, {Code(RequestCode::ReadMemory), 0, address}, out);
}

bool ReadBoardMemoryByte(const DriverHandle& pipe, int which, std::uint8_t& value)
{
    // Read into a local byte, so that `value` keeps its old content when the request fails.
    std::uint8_t byte[1] = {};
    if (!ReadBoardMemory(pipe, which == 1 ? 1 : 2, byte))
        return false;
    value = byte[0];
    return true;
}

bool SetBoardConfig(const DriverHandle& pipe, std::uint8_t threshold)
{
    // The threshold travels in the second byte of the last parameter: 20 is sent as 5120.
    return SendRequest(pipe, {Code(RequestCode::Config), 2 * 256 + 1, std::uint32_t(threshold) * 256});
}

bool SetLevel(const DriverHandle& pipe, LevelKind kind, std::uint8_t level)
{
    const RequestCode code = kind == LevelKind::Electrode ? RequestCode::Electrode : RequestCode::Offset;
    return SendRequest(pipe, {Code(code), std::uint32_t(level) * 256, 0});
}

bool WriteLevelsPerModule(const DriverHandle& pipe, LevelKind kind, const std::array<std::uint8_t, 3>& levels)
{
    const RequestCode code = kind == LevelKind::Electrode ? RequestCode::Electrode : RequestCode::Offset;
    bool result = true;
    for (std::uint32_t module = 1; module <= 3; ++module) {
        const std::uint8_t level = levels[module - 1];
        if (level == 0)
            continue;
        // Level in the upper part, module in the low byte: level 5 for module 2 is sent as 1282.
        // SetLevel sends the same parameter with a low byte of 0 for the whole board.
        result = SendRequest(pipe, {Code(code), std::uint32_t(level) * 256 + module, 0});
        if (!result && kind == LevelKind::Electrode)
            break;
    }
    return result;
}

bool WriteWalkConfig(const DriverHandle& pipe, const std::array<std::uint8_t, 5>& b)
{
    // b[2] starts at 1024, only four steps of b[1] above it, so b[1] has to stay below 4 for the
    // two to remain distinct: b[0] = 1, b[1] = 2, b[2] = 1 gives 1537.
    const std::uint32_t a = std::uint32_t(b[2]) * 1024 + std::uint32_t(b[1]) * 256 + b[0];
    const std::uint32_t second = std::uint32_t(b[4]) * 256 + b[3];
    return SendRequest(pipe, {Code(RequestCode::Config), a, second});
}

bool InitAcquisition(const DriverHandle& pipe, std::uint32_t value, std::uint32_t mode, std::uint8_t b)
{
    return SendRequest(pipe, {Code(RequestCode::InitAcquisition), value, mode * 256 + b});
}

bool ScanRequest(const DriverHandle& pipe) { return InitAcquisition(pipe, 1, 0, 0); }

bool ReadWalkStatus(const DriverHandle& pipe, WalkStatus& status)
{
    std::uint8_t out[4] = {};
    if (!SendRequest(pipe, {Code(RequestCode::WalkStatus), 0, 0}, out))
        return false;
    status.state = std::uint16_t(out[0] | out[1] << 8);
    status.images = std::uint16_t(out[2] | out[3] << 8);
    return true;
}

bool ReadWalkSizes(const DriverHandle& pipe, WalkSizes& sizes)
{
    std::uint8_t out[8] = {};
    if (!SendRequest(pipe, {Code(RequestCode::WalkSizes), 0, 0}, out))
        return false;
    sizes.info = Word(out, 0);
    sizes.data = Word(out, 4);
    return true;
}

} // namespace norv::link
