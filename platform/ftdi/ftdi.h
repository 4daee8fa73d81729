#pragma once
// A small FTDI device interface shaped after the D2XX calls the plate link uses: list the devices,
// open one by index, set baud rate, data characteristics and flow control, purge, ask the receive
// queue, read, write, close. Results are D2XX status codes (0 for success).
//
// Two backends implement it: libftdi1 for real plates (makeLibftdiBackend) and the in-process
// simulated board (sim/). The process-wide hook (installBackend) lets a test or the simulator put
// its backend in place of the real one for every caller that asks installedBackend().
#include <cstdint>
#include <memory>

namespace norv::ftdi {

// D2XX status codes.
enum Status : int {
    Ok = 0,
    InvalidHandle = 1,
    DeviceNotFound = 2,
    DeviceNotOpened = 3,
    IoError = 4,
    InsufficientResources = 5,
    InvalidParameter = 6,
    InvalidBaudRate = 7,
    OtherError = 18,
    // Not a D2XX status: the device is there but this user may not open it (no access rule).
    AccessDenied = 100,
};

// D2XX device types (FT_DEVICE_*).
enum DeviceType : int {
    DeviceBM = 0,
    DeviceAM = 1,
    Device100AX = 2,
    DeviceUnknown = 3,
    Device2232C = 4,
    Device232R = 5,
    Device2232H = 6,
    Device4232H = 7,
    Device232H = 8,   // FT232H: the BXEN15 boards
    DeviceXSeries = 9, // FT-X series: the K40 boards
};

constexpr std::uint16_t kFtdiVendorId = 0x0403;
// USB product identifier of a device type, 0 when the type has none of its own.
std::uint16_t productIdOf(DeviceType type);
// Device type of a USB product identifier (DeviceUnknown when not an FTDI product we know).
DeviceType deviceTypeOfProduct(std::uint16_t productId);

// Line settings (FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE, FT_FLOW_NONE).
constexpr int kBits8 = 8;
constexpr int kStopBits1 = 0;
constexpr int kParityNone = 0;
constexpr int kFlowNone = 0;
// Purge masks (FT_PURGE_RX, FT_PURGE_TX).
constexpr int kPurgeRx = 1;
constexpr int kPurgeTx = 2;

struct DeviceInfo {
    DeviceType type = DeviceUnknown;
    std::uint32_t id = 0; // vendor << 16 | product
};

// An open device. A device is used from two threads at once (the receive thread asks the queue and
// reads while the caller's thread writes and purges): implementations are thread-safe.
class Device {
public:
    virtual ~Device() = default;
    virtual Status getDeviceInfo(DeviceInfo* info) = 0;
    virtual Status setBaudRate(std::uint32_t baud) = 0;
    virtual Status setDataCharacteristics(int bits, int stopBits, int parity) = 0;
    virtual Status setFlowControl(int flow) = 0;
    virtual Status purge(int mask) = 0;
    // Bytes waiting in the receive queue.
    virtual Status getQueueStatus(std::uint32_t* count) = 0;
    // Waits until the receive queue holds bytes, at most `ms` milliseconds, and gives their count
    // (0 at the end of the wait). This one asks the queue every millisecond; a device that is told
    // when bytes arrive answers as soon as they do.
    virtual Status waitForData(int ms, std::uint32_t* count);
    // Copies at most `size` of the bytes already queued; never waits for more.
    virtual Status read(void* buffer, std::uint32_t size, std::uint32_t* got) = 0;
    virtual Status write(const void* buffer, std::uint32_t size, std::uint32_t* written) = 0;
    virtual Status close() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Builds the list of attached devices and gives its length.
    virtual Status createDeviceInfoList(std::uint32_t* count) = 0;
    // Opens the device of that index in the last list.
    virtual Status open(int index, std::unique_ptr<Device>* device) = 0;
};

// The backend for real plates, through libftdi1.
std::shared_ptr<Backend> makeLibftdiBackend();

// Process-wide hook: a backend installed here is what installedBackend() gives (null when none).
void installBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> installedBackend();

// Installs a backend for the lifetime of the object and restores the previous one after.
class ScopedBackend {
public:
    explicit ScopedBackend(std::shared_ptr<Backend> backend);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    std::shared_ptr<Backend> previous_;
};

} // namespace norv::ftdi
