#include "app/exports/memoryfile.h"

#include <cstring>

namespace norv::app {

MemoryFile::MemoryFile()
{
    data_.reserve(64 * 1024);
    fp_ = fopencookie(this, "w+", cookie_io_functions_t{&MemoryFile::read, &MemoryFile::write, &MemoryFile::seek, nullptr});
}

MemoryFile::MemoryFile(std::vector<char> bytes) : data_(std::move(bytes))
{
    fp_ = fopencookie(this, "r", cookie_io_functions_t{&MemoryFile::read, nullptr, &MemoryFile::seek, nullptr});
}

MemoryFile::~MemoryFile()
{
    if (fp_)
        std::fclose(fp_);
}

const std::vector<char>& MemoryFile::bytes()
{
    if (fp_)
        std::fflush(fp_);
    return data_;
}

QByteArray MemoryFile::take()
{
    const std::vector<char>& b = bytes();
    return QByteArray(b.data(), qsizetype(b.size()));
}

ssize_t MemoryFile::read(void* cookie, char* buffer, size_t size)
{
    auto* m = static_cast<MemoryFile*>(cookie);
    const size_t n = m->pos_ >= m->data_.size() ? 0 : std::min(size, m->data_.size() - m->pos_);
    std::memcpy(buffer, m->data_.data() + m->pos_, n);
    m->pos_ += n;
    return ssize_t(n);
}

ssize_t MemoryFile::write(void* cookie, const char* buffer, size_t size)
{
    auto* m = static_cast<MemoryFile*>(cookie);
    if (m->pos_ + size > m->data_.size()) {
        if (m->pos_ + size > m->data_.capacity())
            m->data_.reserve(std::max(m->pos_ + size, 2 * m->data_.capacity()));
        m->data_.resize(m->pos_ + size);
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
