// The libftdi1 backend. libftdi has no receive-queue query: each device keeps what it has read
// from the chip in its own queue, and "queue status" first reads whatever the chip holds.
#include "ftdi.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

namespace norv::ftdi {

namespace {

constexpr std::size_t kQueueLimit = 1 << 20; // bytes kept before the chip is no longer read
constexpr int kReadPiece = 4096;

// Chips without a case here become DeviceUnknown, for which productIdOf() gives 0.
DeviceType typeOfChip(int chip)
{
    switch (chip) {
    case TYPE_AM:
        return DeviceAM;
    case TYPE_BM:
        return DeviceBM;
    case TYPE_2232C:
        return Device2232C;
    case TYPE_R:
        return Device232R;
    case TYPE_2232H:
        return Device2232H;
    case TYPE_4232H:
        return Device4232H;
    case TYPE_232H:
        return Device232H;
    case TYPE_230X:
        return DeviceXSeries;
    default:
        return DeviceUnknown;
    }
}

// Owns the context it is given: close() frees it and sets ctx_ to null, after which the calls
// answer InvalidHandle. Each override holds mutex_ from start to end, so a write waits while
// another thread's read or queue query is talking to the chip.
class LibftdiDevice final : public Device {
public:
    explicit LibftdiDevice(ftdi_context* ctx) : ctx_(ctx) {}
    // Closing an already closed device just returns InvalidHandle, so an explicit close() before
    // destruction frees nothing twice.
    ~LibftdiDevice() override { close(); }

    Status getDeviceInfo(DeviceInfo* info) override
    {
        std::lock_guard lock(mutex_);
        if (!ctx_)
            return InvalidHandle;
        const DeviceType type = typeOfChip(ctx_->type);
        info->type = type;
        // The product is derived from the chip type, not read from the USB descriptor. A 232H
        // gives 0x0403 << 16 | 0x6014 = 0x04036014; an unknown chip gives 0x04030000.
        info->id = (std::uint32_t(kFtdiVendorId) << 16) | productIdOf(type);
        return Ok;
    }

    Status setBaudRate(std::uint32_t baud) override
    {
        std::lock_guard lock(mutex_);
        if (!ctx_)
            return InvalidHandle;
        return ftdi_set_baudrate(ctx_, int(baud)) < 0 ? InvalidBaudRate : Ok;
    }

    Status setDataCharacteristics(int bits, int stopBits, int parity) override
    {
        std::lock_guard lock(mutex_);
        if (!ctx_)
            return InvalidHandle;
        // Stop bits 0, 1 and 2 select 1, 1.5 and 2. Values that match no case fall back to 8 bits,
        // 1 stop bit and no parity instead of failing.
        const ftdi_bits_type b = bits == 7 ? BITS_7 : BITS_8;
        const ftdi_stopbits_type s = stopBits == 2 ? STOP_BIT_2 : stopBits == 1 ? STOP_BIT_15 : STOP_BIT_1;
        const ftdi_parity_type p = parity == 1 ? ODD : parity == 2 ? EVEN : parity == 3 ? MARK : parity == 4 ? SPACE : NONE;
        return ftdi_set_line_property(ctx_, b, s, p) < 0 ? IoError : Ok;
    }

    Status setFlowControl(int flow) override
    {
        std::lock_guard lock(mutex_);
        if (!ctx_)
            return InvalidHandle;
        // Any value other than kFlowNone selects RTS/CTS.
        return ftdi_setflowctrl(ctx_, flow == kFlowNone ? SIO_DISABLE_FLOW_CTRL : SIO_RTS_CTS_HS) < 0 ? IoError : Ok;
    }

    Status purge(int mask) override
    {
        std::lock_guard lock(mutex_);
        if (!ctx_)
            return InvalidHandle;
        if (mask & kPurgeRx) {
            // Bytes already moved out of the chip sit in queue_, so flushing the chip alone would
            // let read() return data from before the purge.
            queue_.clear();
            if (ftdi_tciflush(ctx_) < 0)
                return IoError;
        }
        if ((mask & kPurgeTx) && ftdi_tcoflush(ctx_) < 0)
            return IoError;
        return Ok;
    }

    Status getQueueStatus(std::uint32_t* count) override
    {
        std::lock_guard lock(mutex_);
        if (!ctx_)
            return InvalidHandle;
        // The count is set even when the poll fails, so bytes gathered before the failure are
        // still reported.
        const Status s = pollChip();
        *count = std::uint32_t(queue_.size());
        return s;
    }

    Status read(void* buffer, std::uint32_t size, std::uint32_t* got) override
    {
        std::lock_guard lock(mutex_);
        *got = 0;
        if (!ctx_)
            return InvalidHandle;
        // The chip is asked only when the queue cannot fill the request: with 10 bytes queued, a
        // read of 4 is served from memory and a read of 16 polls first. If that poll fails, got
        // stays 0 and the queued bytes remain for a later call.
        if (queue_.size() < size) {
            const Status s = pollChip();
            if (s != Ok)
                return s;
        }
        const std::size_t n = std::min<std::size_t>(size, queue_.size());
        std::copy_n(queue_.begin(), n, static_cast<unsigned char*>(buffer));
        queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(n));
        *got = std::uint32_t(n);
        return Ok;
    }

    Status write(const void* buffer, std::uint32_t size, std::uint32_t* written) override
    {
        std::lock_guard lock(mutex_);
        *written = 0;
        if (!ctx_)
            return InvalidHandle;
        const int n = ftdi_write_data(ctx_, static_cast<const unsigned char*>(buffer), int(size));
        if (n < 0)
            return IoError;
        *written = std::uint32_t(n);
        return Ok;
    }

    Status close() override
    {
        std::lock_guard lock(mutex_);
        if (!ctx_)
            return InvalidHandle;
        // The handle is closed while its context still exists. The result is kept aside so that
        // the cleanup finishes even when closing fails.
        const int r = ftdi_usb_close(ctx_);
        ftdi_free(ctx_);
        ctx_ = nullptr;
        queue_.clear();
        return r < 0 ? IoError : Ok;
    }

private:
    // Moves what the chip holds into the queue (at most kQueueLimit bytes kept).
    Status pollChip()
    {
        // Callers already hold mutex_, which is not recursive, so this must not lock it again.
        unsigned char piece[kReadPiece];
        while (queue_.size() < kQueueLimit) {
            // The request shrinks near the limit so that the queue cannot pass it: with 1,046,576
            // bytes queued, 2,000 are asked for instead of 4,096.
            const int n = ftdi_read_data(ctx_, piece, int(std::min<std::size_t>(sizeof piece, kQueueLimit - queue_.size())));
            if (n < 0)
                return IoError;
            // Zero bytes means the chip has nothing more for now, which ends the poll without an
            // error.
            if (n == 0)
                break;
            queue_.insert(queue_.end(), piece, piece + n);
        }
        return Ok;
    }

    std::mutex mutex_;
    ftdi_context* ctx_;
    std::deque<unsigned char> queue_;
};

// libftdi reports a failed open without its reason: asks libusb whether it was the permission.
bool accessDenied(libusb_device* device)
{
    // Opens the device just to learn the error code. If this succeeds, the earlier failure had
    // another cause and open() reports DeviceNotOpened.
    libusb_device_handle* handle = nullptr;
    const int result = libusb_open(device, &handle);
    if (result == 0)
        libusb_close(handle);
    return result == LIBUSB_ERROR_ACCESS;
}

class LibftdiBackend final : public Backend {
public:
    LibftdiBackend() = default;
    LibftdiBackend(const LibftdiBackend&) = delete;
    LibftdiBackend& operator=(const LibftdiBackend&) = delete;
    // Devices opened from the list hold their own reference to their USB device; the listing
    // context (whose USB context they live in) is freed last, with the backend.
    ~LibftdiBackend() override
    {
        // The list goes before the context, because its device references belong to that context's
        // USB session.
        if (list_)
            ftdi_list_free(&list_);
        if (listCtx_)
            ftdi_free(listCtx_);
    }

    Status createDeviceInfoList(std::uint32_t* count) override
    {
        std::lock_guard lock(mutex_);
        *count = 0;
        // These pointers are borrowed from list_, so they are dropped before the list releases its
        // devices. If a step below fails, devices_ stays empty and open() refuses every index.
        devices_.clear();
        if (list_)
            ftdi_list_free(&list_);
        list_ = nullptr;
        // Created on first use and kept for later listings.
        if (!listCtx_ && !(listCtx_ = ftdi_new()))
            return InsufficientResources;
        // Vendor and product 0: every FTDI product libftdi knows (0x6001, 0x6010, 0x6011, 0x6014, 0x6015).
        if (ftdi_usb_find_all(listCtx_, &list_, 0, 0) < 0)
            return DeviceNotFound;
        for (ftdi_device_list* d = list_; d; d = d->next)
            devices_.push_back(d->dev);
        *count = std::uint32_t(devices_.size());
        return Ok;
    }

    Status open(int index, std::unique_ptr<Device>* device) override
    {
        std::lock_guard lock(mutex_);
        // Indices refer to the latest listing; before the first one, devices_ is empty and every
        // index is refused.
        if (index < 0 || std::size_t(index) >= devices_.size())
            return DeviceNotFound;
        ftdi_context* ctx = ftdi_new();
        if (!ctx)
            return InsufficientResources;
        if (ftdi_usb_open_dev(ctx, devices_[std::size_t(index)]) < 0) {
            ftdi_free(ctx);
            return accessDenied(devices_[std::size_t(index)]) ? AccessDenied : DeviceNotOpened;
        }
        // Both values are in milliseconds. The timeout bounds a USB read, during which the
        // device's mutex is held; the short latency timer makes the chip hand over a partly filled
        // packet soon, so short replies are not held back.
        ctx->usb_read_timeout = 100;
        ftdi_set_latency_timer(ctx, 2);
        *device = std::make_unique<LibftdiDevice>(ctx);
        return Ok;
    }

private:
    std::mutex mutex_;
    ftdi_context* listCtx_ = nullptr;
    ftdi_device_list* list_ = nullptr;
    std::vector<libusb_device*> devices_;
};

} // namespace

std::shared_ptr<Backend> makeLibftdiBackend() { return std::make_shared<LibftdiBackend>(); }

} // namespace norv::ftdi
