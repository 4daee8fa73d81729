#pragma once
// The link's receive buffer (64 KiB): replies and live frames. The receive side (the USB receive
// thread, or the Wi-Fi socket handler) writes it while the caller's thread parses a copy; the lock
// covers only the copy in or out. No write ever goes past the buffer: a writer gets at most the
// free room.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace norv::link {

constexpr int kLinkBufferSize = 65536;

class RxBuffer {
public:
    // Bytes waiting.
    int count() const { return count_.load(std::memory_order_acquire); }
    void setCount(int n);
    // Clears every byte and the count.
    void clear();
    // Writes at the start (the previous content is replaced); returns the bytes kept.
    int replace(const std::uint8_t* data, int size);
    // Appends at the count; returns the bytes kept (at most the free room).
    int append(const std::uint8_t* data, int size);
    // Copies the last `max` waiting bytes at most (the newest) to `out` and empties the buffer;
    // returns the count that was waiting (which may exceed what was copied).
    int takeNewest(std::uint8_t* out, int max);
    // Runs `fill(bytes, capacity)`, which returns how many bytes it wrote from the start, under the
    // lock; the count becomes that number.
    template <class Fill>
    int fillFromStart(Fill fill)
    {
        std::lock_guard lock(mutex_);
        int n = fill(bytes_.data(), kLinkBufferSize);
        n = n < 0 ? 0 : n > kLinkBufferSize ? kLinkBufferSize : n;
        count_.store(n, std::memory_order_release);
        return n;
    }
    // Runs `fill(bytes, room)` after the waiting bytes, under the lock, when `incoming` bytes fit
    // there, else from the start (the newest bytes win); `fill` returns how many bytes it wrote.
    template <class Fill>
    int fillAtEnd(int incoming, Fill fill)
    {
        std::lock_guard lock(mutex_);
        int at = count_.load(std::memory_order_relaxed);
        if (at + incoming > kLinkBufferSize)
            at = 0;
        int n = fill(bytes_.data() + at, kLinkBufferSize - at);
        n = n < 0 ? 0 : n > kLinkBufferSize - at ? kLinkBufferSize - at : n;
        count_.store(at + n, std::memory_order_release);
        return n;
    }
    // The bytes, for reading a command reply on the caller's thread while no writer runs.
    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t operator[](int i) const { return bytes_[std::size_t(i)]; }
    // Moves the `length` bytes at `from` to the start (the count is left as it is).
    void shiftDown(int from, int length);

private:
    mutable std::mutex mutex_;
    std::array<std::uint8_t, kLinkBufferSize> bytes_{};
    std::atomic<int> count_{0};
};

} // namespace norv::link
