#pragma once
// The transport of the driver-based USB boards: plate electronics behind a kernel driver that
// exposes two pipes per board and takes 12-byte requests through device-control calls. This header
// holds what the driver fixes (interface class, pipe names, control codes, request layout) and the
// interface a backend gives: enumerate the boards, open a pipe, send a request, read a pipe with a
// time-out.
//
// The backend in use is the one installed in the process-wide hook (the simulated boards, or a
// test's); without one no board is ever present, since this platform has no driver for them.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace norv::driverboard {

// The driver's device interface class.
inline constexpr const char* kDriverInterfaceGuid = "{A1155B78-A32C-11D1-9AED-00A0C98BA608}";
// Device-control codes: requests that return data, requests without output.
inline constexpr std::uint32_t kControlWithData = 0x222018;
inline constexpr std::uint32_t kControlNoData = 0x222014;
// Pipe 0 carries images and walkway data; pipe 1 the walkway info block and version.
inline constexpr const char* kPipe0 = "/PIPE0";
inline constexpr const char* kPipe1 = "/PIPE1";
// Member indexes of the interface class that are looked at.
inline constexpr int kMaxMemberIndex = 16;
// Wait between the steps of an open, in ms.
inline constexpr int kStepWaitMs = 200;

enum class RequestCode : std::uint32_t {
    Version = 1,        // 8 bytes out
    WalkStatus = 3,     // 4 bytes out
    ReadMemory = 4,     // n bytes out, B = address
    WalkSizes = 5,      // 8 bytes out
    Electrode = 0x80,   // A = level x 256 (+ module)
    Offset = 0x81,      // A = level x 256 (+ module)
    Config = 0x83,      // A, B = configuration words
    InitAcquisition = 0x84, // A = value, B = mode x 256 + b: scan request / init acquisition
};

// The 12-byte request block: three little-endian 32-bit words.
struct DriverRequest {
    std::uint32_t code = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 0;

    static constexpr std::size_t kSize = 12;

    std::array<std::uint8_t, kSize> bytes() const
    {
        std::array<std::uint8_t, kSize> out{};
        const std::uint32_t words[3] = {code, a, b};
        for (int w = 0; w < 3; ++w)
            for (int i = 0; i < 4; ++i)
                out[std::size_t(w * 4 + i)] = std::uint8_t(words[w] >> (8 * i));
        return out;
    }
    // False when the block is not 12 bytes long.
    static bool parse(std::span<const std::uint8_t> block, DriverRequest& out)
    {
        if (block.size() != kSize)
            return false;
        std::uint32_t words[3] = {};
        for (int w = 0; w < 3; ++w)
            for (int i = 0; i < 4; ++i)
                words[w] |= std::uint32_t(block[std::size_t(w * 4 + i)]) << (8 * i);
        out = {words[0], words[1], words[2]};
        return true;
    }
    bool operator==(const DriverRequest&) const = default;
};

// The control code a request is sent with: the codes below 128 return data.
constexpr std::uint32_t ControlCodeOf(std::uint32_t code) { return code < 0x80 ? kControlWithData : kControlNoData; }

// Outcome of a pipe read.
struct PipeRead {
    enum class Status { Done, TimedOut, Failed };
    Status status = Status::Failed;
    int bytes = 0;           // bytes placed in the buffer
    int systemError = 0;     // with Failed: the system's error number
    QString systemMessage;   // and its message
};

// One open pipe of a board. Closing happens at the latest when the last owner lets it go.
class DriverPipe {
public:
    virtual ~DriverPipe() = default;
    // Device-control call with a 12-byte request; `out` receives the answer. False when the call
    // failed.
    virtual bool control(std::uint32_t controlCode, std::span<const std::uint8_t> request, std::span<std::uint8_t> out) = 0;
    // Reads at most out.size() bytes. A pipe opened for overlapped reads waits at most timeoutMs and
    // cancels the read at the deadline; a plain pipe answers with what the board has.
    virtual PipeRead read(std::span<std::uint8_t> out, int timeoutMs) = 0;
    // Closes the pipe; every later call fails. False when the close failed or it was closed.
    virtual bool close() = 0;
};

// A pipe handle as the plate keeps it; empty is the invalid handle. The plate's copies share it.
using DriverHandle = std::shared_ptr<DriverPipe>;

// What a platform gives the library to reach the boards.
class Backend {
public:
    virtual ~Backend() = default;
    // True when a present device of the interface class has this member index.
    virtual bool devicePresent(int memberIndex) = 0;
    // Device path of the member, empty when absent.
    virtual QString devicePath(int memberIndex) = 0;
    // Opens device path + pipe suffix; empty when it does not exist.
    virtual DriverHandle openPipe(const QString& name, bool overlapped) = 0;
    // The waits of an open sequence: a real board needs them to settle, a simulated one does not.
    virtual void settle(int ms) = 0;
};

// Process-wide hook: the backend installed here is the one in use (null: no board is present).
void installBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> installedBackend();
// The backend in use: the installed one, else one that finds nothing.
std::shared_ptr<Backend> boards();

// Number of present devices among member indexes 0 to 16.
int CountDevices();
// Device path of a member, empty when absent.
QString DevicePath(int memberIndex);
// Opens a pipe of the member's device; the invalid handle when no device path is found.
DriverHandle OpenPipe(const QString& suffix, int memberIndex, bool overlapped);
// Closes and releases a handle; false when it was invalid or the close failed.
bool ClosePipe(DriverHandle& handle);
// The wait of a step of an open sequence, as the backend in use needs it.
void Settle(int ms);

} // namespace norv::driverboard
