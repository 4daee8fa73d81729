#pragma once
// The memory stream that receives deferred and downloaded recordings. The receive side (the USB
// receive thread or the Wi-Fi socket handler) appends while the caller's thread reads the
// position; the bytes themselves are read only once the writer has stopped. Writes past the limit
// set by the last reset are dropped: a board cannot make the stream grow beyond what its announced
// images can hold.
#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace norv::link {

class DownloadStream {
public:
    // Sizes the stream to `reserve` bytes, lets it grow up to `limit` bytes, and rewinds it.
    void reset(std::int64_t reserve, std::int64_t limit);
    // Frees the bytes; position 0.
    void clear();
    // Appends at the position; returns the bytes kept (fewer past the limit).
    std::int64_t write(const std::uint8_t* data, std::int64_t size);
    std::int64_t position() const { return position_.load(std::memory_order_acquire); }
    std::int64_t limit() const;
    std::int64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
    // The position when the three bytes before it are 0xFF, else -1.
    std::int64_t endTailPosition() const;
    // The bytes written (valid while nothing writes).
    const std::uint8_t* data() const { return bytes_.data(); }
    QByteArray copy() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> bytes_;
    std::int64_t limit_ = 0;
    std::atomic<std::int64_t> position_{0};
    std::atomic<std::int64_t> dropped_{0};
};

} // namespace norv::link
