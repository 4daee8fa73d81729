/*
 * Moves bytes in and out of the receive buffer under one mutex, keeping the count between 0 and
 * kLinkBufferSize. Sizes are clamped before any copy, and the count is stored with release order
 * after the bytes, because count() reads it without the lock.
 */
#include "rxbuffer.h"

#include <algorithm>
#include <cstring>

namespace norv::link {

void RxBuffer::setCount(int n)
{
    std::lock_guard lock(mutex_);
    count_.store(std::clamp(n, 0, kLinkBufferSize), std::memory_order_release);
}

void RxBuffer::clear()
{
    std::lock_guard lock(mutex_);
    bytes_.fill(0);
    count_.store(0, std::memory_order_release);
}

int RxBuffer::replace(const std::uint8_t* data, int size)
{
    std::lock_guard lock(mutex_);
    const int n = std::clamp(size, 0, kLinkBufferSize);
    if (n > 0)
        std::memcpy(bytes_.data(), data, std::size_t(n));
    count_.store(n, std::memory_order_release);
    return n;
}

int RxBuffer::append(const std::uint8_t* data, int size)
{
    std::lock_guard lock(mutex_);
    const int at = count_.load(std::memory_order_relaxed);
    // With 65,000 bytes waiting and 1,000 offered, 536 are kept and the rest dropped.
    const int n = std::clamp(size, 0, kLinkBufferSize - at);
    if (n > 0)
        std::memcpy(bytes_.data() + at, data, std::size_t(n));
    count_.store(at + n, std::memory_order_release);
    return n;
}

int RxBuffer::takeNewest(std::uint8_t* out, int max)
{
    std::lock_guard lock(mutex_);
    const int waiting = count_.load(std::memory_order_relaxed);
    // With 100 waiting and max 30, bytes 70 to 99 are copied and 100 is returned, so the caller
    // must not take the result as the copied length.
    const int n = std::clamp(waiting, 0, std::max(max, 0));
    if (n > 0)
        std::memcpy(out, bytes_.data() + (waiting - n), std::size_t(n));
    count_.store(0, std::memory_order_release);
    return waiting;
}

void RxBuffer::shiftDown(int from, int length)
{
    std::lock_guard lock(mutex_);
    // Clamping from first keeps the limit on length from going negative.
    from = std::clamp(from, 0, kLinkBufferSize);
    length = std::clamp(length, 0, kLinkBufferSize - from);
    std::memmove(bytes_.data(), bytes_.data() + from, std::size_t(length));
}

} // namespace norv::link
