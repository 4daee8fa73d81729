/*
 * Simulates a list of FTDI devices whose open handles pass bytes to and from simulated radio
 * boards. The backend keeps one slot per device and only ever appends slots, so the index stored
 * in a handle stays valid. One backend mutex guards the slots and each handle's closed flag; data
 * calls fetch the board under it and talk to the board after releasing it, so a long wait on one
 * device does not block the others. Listing and opening count only plugged-in devices, whereas the
 * test controls address slots by order of addition.
 */
#include "ftdisim.h"

namespace norv::sim {

class SimFtdiDevice final : public ftdi::Device {
public:
    // The shared pointer keeps the backend, and so the slots and the mutex, alive as long as a
    // handle exists.
    SimFtdiDevice(std::shared_ptr<SimFtdiBackend> backend, int index) : backend_(std::move(backend)), index_(index) {}
    // Gives back the handle count when the owner did not close; after an explicit close the second
    // call changes nothing.
    ~SimFtdiDevice() override { close(); }

    ftdi::Status getDeviceInfo(ftdi::DeviceInfo* info) override
    {
        std::lock_guard lock(backend_->mutex_);
        if (const ftdi::Status s = usableLocked(); s != ftdi::Ok)
            return s;
        const auto& slot = backend_->slots_[std::size_t(index_)];
        info->type = slot.type;
        // Vendor number in the upper 16 bits, product number in the lower 16.
        info->id = (std::uint32_t(ftdi::kFtdiVendorId) << 16) | ftdi::productIdOf(slot.type);
        return ftdi::Ok;
    }

    ftdi::Status setBaudRate(std::uint32_t baud) override
    {
        std::lock_guard lock(backend_->mutex_);
        if (const ftdi::Status s = usableLocked(); s != ftdi::Ok)
            return s;
        backend_->slots_[std::size_t(index_)].baud = baud;
        return ftdi::Ok;
    }

    // Accepted without being stored: the settings have no effect on the simulated bytes, and only
    // a closed or unplugged device makes the call fail.
    ftdi::Status setDataCharacteristics(int bits, int stopBits, int parity) override
    {
        std::lock_guard lock(backend_->mutex_);
        return usableLocked();
    }

    ftdi::Status setFlowControl(int flow) override
    {
        std::lock_guard lock(backend_->mutex_);
        return usableLocked();
    }

    ftdi::Status purge(int mask) override
    {
        auto b = boardIfUsable();
        if (b.second != ftdi::Ok || !b.first)
            return b.second;
        // Only the receive side has something to drop, since write hands its bytes to the board at
        // once and keeps none queued.
        if (mask & ftdi::kPurgeRx)
            b.first->purgeOutput();
        return ftdi::Ok;
    }

    ftdi::Status getQueueStatus(std::uint32_t* count) override
    {
        *count = 0;
        auto b = boardIfUsable();
        if (b.second != ftdi::Ok || !b.first)
            return b.second;
        *count = std::uint32_t(b.first->pending());
        return ftdi::Ok;
    }

    // The board tells when its next bytes are due: the wait ends as they are.
    ftdi::Status waitForData(int ms, std::uint32_t* count) override
    {
        *count = 0;
        auto b = boardIfUsable();
        if (b.second != ftdi::Ok)
            return b.second;
        // Without a board there is nothing to signal arrival, so the base class's own wait is
        // used.
        if (!b.first)
            return ftdi::Device::waitForData(ms, count);
        *count = std::uint32_t(b.first->waitForOutput(ms));
        return ftdi::Ok;
    }

    ftdi::Status read(void* buffer, std::uint32_t size, std::uint32_t* got) override
    {
        *got = 0;
        auto b = boardIfUsable();
        if (b.second != ftdi::Ok || !b.first)
            return b.second;
        *got = std::uint32_t(b.first->take(static_cast<std::uint8_t*>(buffer), size));
        return ftdi::Ok;
    }

    // The whole size is reported as written even when no board takes the bytes; on an error the
    // count stays 0.
    ftdi::Status write(const void* buffer, std::uint32_t size, std::uint32_t* written) override
    {
        *written = 0;
        auto b = boardIfUsable();
        if (b.second != ftdi::Ok)
            return b.second;
        if (b.first)
            b.first->receive(static_cast<const std::uint8_t*>(buffer), size);
        *written = size;
        return ftdi::Ok;
    }

    // The flag makes sure a handle is subtracted from its slot once only. Closing works on an
    // unplugged device too, so the handle count still comes down.
    ftdi::Status close() override
    {
        std::lock_guard lock(backend_->mutex_);
        if (closed_)
            return ftdi::InvalidHandle;
        closed_ = true;
        --backend_->slots_[std::size_t(index_)].handles;
        return ftdi::Ok;
    }

private:
    // The caller must hold the backend mutex. The closed flag is tested first, so a closed handle
    // on an unplugged device reports InvalidHandle, not DeviceNotFound.
    ftdi::Status usableLocked() const
    {
        if (closed_)
            return ftdi::InvalidHandle;
        return backend_->slots_[std::size_t(index_)].unplugged ? ftdi::DeviceNotFound : ftdi::Ok;
    }

    // The board when the device can be used (null for a device of another kind, which swallows
    // what is written and never answers).
    std::pair<std::shared_ptr<RadioBoard>, ftdi::Status> boardIfUsable()
    {
        // The returned shared pointer keeps the board alive for the caller once the lock is
        // released.
        std::lock_guard lock(backend_->mutex_);
        const ftdi::Status s = usableLocked();
        if (s != ftdi::Ok)
            return {nullptr, s};
        return {backend_->slots_[std::size_t(index_)].board, ftdi::Ok};
    }

    std::shared_ptr<SimFtdiBackend> backend_;
    int index_;
    bool closed_ = false;
};

int SimFtdiBackend::addBoard(std::shared_ptr<RadioBoard> board)
{
    std::lock_guard lock(mutex_);
    Slot slot;
    // Read before the next line moves the pointer away.
    slot.type = board->isK40() ? ftdi::DeviceXSeries : ftdi::Device232H;
    slot.board = std::move(board);
    slots_.push_back(std::move(slot));
    return int(slots_.size()) - 1;
}

int SimFtdiBackend::addOtherDevice(ftdi::DeviceType type)
{
    std::lock_guard lock(mutex_);
    Slot slot;
    slot.type = type;
    slots_.push_back(std::move(slot));
    return int(slots_.size()) - 1;
}

// Takes the index given by addBoard or addOtherDevice, which unplugging does not shift; null when
// out of range or when the device has no board.
std::shared_ptr<RadioBoard> SimFtdiBackend::board(int index) const
{
    std::lock_guard lock(mutex_);
    return index >= 0 && std::size_t(index) < slots_.size() ? slots_[std::size_t(index)].board : nullptr;
}

void SimFtdiBackend::setOpenFails(int index, bool fails)
{
    std::lock_guard lock(mutex_);
    if (index >= 0 && std::size_t(index) < slots_.size())
        slots_[std::size_t(index)].openFails = fails;
}

void SimFtdiBackend::setUnplugged(int index, bool unplugged)
{
    std::lock_guard lock(mutex_);
    if (index >= 0 && std::size_t(index) < slots_.size())
        slots_[std::size_t(index)].unplugged = unplugged;
}

std::uint32_t SimFtdiBackend::baudRate(int index) const
{
    std::lock_guard lock(mutex_);
    return index >= 0 && std::size_t(index) < slots_.size() ? slots_[std::size_t(index)].baud : 0;
}

int SimFtdiBackend::openCount(int index) const
{
    std::lock_guard lock(mutex_);
    return index >= 0 && std::size_t(index) < slots_.size() ? slots_[std::size_t(index)].opens : 0;
}

int SimFtdiBackend::openHandles() const
{
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& s : slots_)
        n += s.handles;
    return n;
}

ftdi::Status SimFtdiBackend::createDeviceInfoList(std::uint32_t* count)
{
    std::lock_guard lock(mutex_);
    listed_ = 0;
    for (const auto& s : slots_)
        if (!s.unplugged)
            ++listed_;
    // Unplugged devices are not listed; the list keeps the order of the others.
    *count = std::uint32_t(listed_);
    return ftdi::Ok;
}

// `index` is a position in the list without unplugged devices. With three slots and slot 0
// unplugged, open(0) reaches slot 1, and open(2) finds nothing. The handle then stores the slot
// index, so later plugging changes do not redirect it.
ftdi::Status SimFtdiBackend::open(int index, std::unique_ptr<ftdi::Device>* device)
{
    std::lock_guard lock(mutex_);
    int seen = -1;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].unplugged)
            continue;
        if (++seen != index)
            continue;
        // Tested before the counters, so a forced failure counts neither as an open nor as a
        // handle.
        if (slots_[i].openFails)
            return ftdi::DeviceNotOpened;
        // `opens` only grows, while `handles` falls again on close.
        ++slots_[i].opens;
        ++slots_[i].handles;
        *device = std::make_unique<SimFtdiDevice>(shared_from_this(), int(i));
        return ftdi::Ok;
    }
    return ftdi::DeviceNotFound;
}

std::shared_ptr<SimFtdiBackend> makeSimulatedPlate(const RadioBoardConfig& config)
{
    // Must be owned by a shared pointer, because open calls shared_from_this.
    auto backend = std::make_shared<SimFtdiBackend>();
    backend->addBoard(std::make_shared<RadioBoard>(config));
    return backend;
}

} // namespace norv::sim
