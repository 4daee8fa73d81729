/*
 * Maps device types to USB product identifiers and back, supplies the polling wait that devices
 * inherit, and keeps the process-wide backend slot. The slot is one function-local static behind
 * hook(), shared by the install, query and scoped-swap code. ScopedBackend objects must end in the
 * reverse order of their creation, or an older backend comes back too early.
 */
#include "ftdi.h"

#include "platform/hook/backendhook.h"

#include <chrono>
#include <thread>

namespace norv::ftdi {

std::uint16_t productIdOf(DeviceType type)
{
    switch (type) {
    case DeviceAM:
    case DeviceBM:
    case Device232R:
        return 0x6001;
    case Device2232C:
    case Device2232H:
        return 0x6010;
    case Device4232H:
        return 0x6011;
    case Device232H:
        return 0x6014;
    case DeviceXSeries:
        return 0x6015;
    default:
        return 0;
    }
}

// Not an exact inverse of productIdOf(): Device2232C gives 0x6010, which comes back as
// Device2232H.
DeviceType deviceTypeOfProduct(std::uint16_t productId)
{
    switch (productId) {
    case 0x6001:
        return Device232R;
    case 0x6010:
        return Device2232H;
    case 0x6011:
        return Device4232H;
    case 0x6014:
        return Device232H;
    case 0x6015:
        return DeviceXSeries;
    default:
        return DeviceUnknown;
    }
}

Status Device::waitForData(int ms, std::uint32_t* count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const Status s = getQueueStatus(count);
        // The status is tested before the count, which a failed query may leave unset. The queue
        // is asked at least once, even when ms is 0.
        if (s != Ok || *count > 0 || std::chrono::steady_clock::now() >= deadline)
            return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

namespace {
BackendHook<Backend>& hook()
{
    static BackendHook<Backend> h;
    return h;
}
} // namespace

void installBackend(std::shared_ptr<Backend> backend) { hook().install(std::move(backend)); }
std::shared_ptr<Backend> installedBackend() { return hook().installed(); }

ScopedBackend::ScopedBackend(std::shared_ptr<Backend> backend) : previous_(installedBackend())
{
    installBackend(std::move(backend));
}

ScopedBackend::~ScopedBackend() { installBackend(std::move(previous_)); }

} // namespace norv::ftdi
