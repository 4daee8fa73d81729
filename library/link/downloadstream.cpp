/*
 * Keeps a recording in one byte vector whose size may exceed the bytes written; position_ alone
 * tells how many are valid. reset fixes the ceiling, write appends up to it, and clear drops it to
 * 0, so that later writes keep nothing until the next reset. The mutex guards the vector and the
 * limit, while position_ is atomic and can be read without the lock.
 */
#include "downloadstream.h"

#include <algorithm>
#include <cstring>

namespace norv::link {

void DownloadStream::reset(std::int64_t reserve, std::int64_t limit)
{
    std::lock_guard lock(mutex_);
    limit_ = std::max<std::int64_t>(limit, 0);
    reserve = std::clamp<std::int64_t>(reserve, 0, limit_);
    bytes_.assign(std::size_t(reserve), 0);
    position_.store(0, std::memory_order_release);
    dropped_.store(0, std::memory_order_relaxed);
}

void DownloadStream::clear()
{
    std::lock_guard lock(mutex_);
    std::vector<std::uint8_t>().swap(bytes_);
    limit_ = 0;
    position_.store(0, std::memory_order_release);
}

std::int64_t DownloadStream::write(const std::uint8_t* data, std::int64_t size)
{
    std::lock_guard lock(mutex_);
    const std::int64_t pos = position_.load(std::memory_order_relaxed);
    const std::int64_t kept = std::clamp<std::int64_t>(limit_ - pos, 0, std::max<std::int64_t>(size, 0));
    if (kept < size)
        dropped_.fetch_add(size - kept, std::memory_order_relaxed);
    if (kept == 0)
        return 0;
    // Growth doubles the size within the limit: with limit 1000 and 400 bytes full, a write of 10
    // resizes to 800, and the next doubling stops at 1000.
    if (std::int64_t(bytes_.size()) < pos + kept)
        bytes_.resize(std::size_t(std::min<std::int64_t>(limit_, std::max<std::int64_t>(pos + kept, std::int64_t(bytes_.size()) * 2))));
    std::memcpy(bytes_.data() + pos, data, std::size_t(kept));
    // Stored after the copy with release order, so that a reader who acquires the new position
    // also sees the bytes before it.
    position_.store(pos + kept, std::memory_order_release);
    return kept;
}

std::int64_t DownloadStream::limit() const
{
    std::lock_guard lock(mutex_);
    return limit_;
}

std::int64_t DownloadStream::endTailPosition() const
{
    std::lock_guard lock(mutex_);
    const std::int64_t pos = position_.load(std::memory_order_relaxed);
    if (pos < 3)
        return -1;
    const std::uint8_t* p = bytes_.data() + pos - 3;
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF ? pos : -1;
}

QByteArray DownloadStream::copy() const
{
    std::lock_guard lock(mutex_);
    return QByteArray(reinterpret_cast<const char*>(bytes_.data()), qsizetype(position_.load()));
}

} // namespace norv::link
