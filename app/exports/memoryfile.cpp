#include "app/exports/memoryfile.h"

#include <cstring>
#include <stdio_ext.h>
#include <utility>

namespace norv::app {

MemoryFile::MemoryFile()
{
    data_.reserve(64 * 1024);
    fp_ = fopencookie(this, "w+", cookie_io_functions_t{&MemoryFile::read, &MemoryFile::write, &MemoryFile::seek, nullptr});
    // The buffer is the file: a stdio buffer in front would only be emptied and filled again at
    // each of pxlib's seeks. One thread uses it at a time: no lock at each of pxlib's calls.
    if (fp_) {
        std::setvbuf(fp_, nullptr, _IONBF, 0);
        __fsetlocking(fp_, FSETLOCKING_BYCALLER);
    }
}

MemoryFile::MemoryFile(QByteArray bytes) : data_(std::move(bytes))
{
    fp_ = fopencookie(this, "r", cookie_io_functions_t{&MemoryFile::read, nullptr, &MemoryFile::seek, nullptr});
    if (fp_) {
        std::setvbuf(fp_, nullptr, _IONBF, 0);
        __fsetlocking(fp_, FSETLOCKING_BYCALLER);
    }
}

MemoryFile::~MemoryFile()
{
    if (fp_)
        std::fclose(fp_);
}

const QByteArray& MemoryFile::bytes()
{
    if (fp_)
        std::fflush(fp_);
    return data_;
}

QByteArray MemoryFile::take()
{
    bytes();
    pos_ = 0;
    return std::exchange(data_, QByteArray());
}

ssize_t MemoryFile::read(void* cookie, char* buffer, size_t size)
{
    auto* m = static_cast<MemoryFile*>(cookie);
    const size_t length = size_t(m->data_.size());
    const size_t n = m->pos_ >= length ? 0 : std::min(size, length - m->pos_);
    std::memcpy(buffer, m->data_.data() + m->pos_, n);
    m->pos_ += n;
    return ssize_t(n);
}

ssize_t MemoryFile::write(void* cookie, const char* buffer, size_t size)
{
    auto* m = static_cast<MemoryFile*>(cookie);
    const size_t length = size_t(m->data_.size());
    if (m->pos_ + size > length) {
        // Grown by doubling, in place where the allocator can (a large buffer is remapped, not
        // copied); past the end, a gap reads as zeros, as in a file.
        if (m->pos_ + size > size_t(m->data_.capacity()))
            m->data_.reserve(qsizetype(std::max(m->pos_ + size, 2 * size_t(m->data_.capacity()))));
        m->data_.resize(qsizetype(m->pos_ + size));
        if (m->pos_ > length)
            std::memset(m->data_.data() + length, 0, m->pos_ - length);
    }
    std::memcpy(m->data_.data() + m->pos_, buffer, size);
    m->pos_ += size;
    return ssize_t(size);
}

int MemoryFile::seek(void* cookie, off64_t* offset, int whence)
{
    auto* m = static_cast<MemoryFile*>(cookie);
    const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off64_t(m->pos_) : off64_t(m->data_.size());
    const off64_t at = base + *offset;
    if (at < 0)
        return -1;
    m->pos_ = size_t(at);
    *offset = at;
    return 0;
}

} // namespace norv::app
