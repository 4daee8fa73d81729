#pragma once
// A stdio stream over a buffer in memory, for libraries that write files through FILE*: their
// many small seeks and reads cost nothing, and the file is had as one buffer, grown in place
// (large blobs go through it: no copy of what is written, no fresh memory for the result).
#include <QByteArray>
#include <cstdio>

namespace norv::app {

class MemoryFile {
public:
    MemoryFile();
    // Read-only, over a copy of `bytes`.
    explicit MemoryFile(QByteArray bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    FILE* stream() const { return fp_; }
    // Room for a file of about this size, taken at once rather than grown into.
    void reserve(qsizetype bytes) { data_.reserve(bytes); }
    // The bytes written so far (the stream flushed first).
    const QByteArray& bytes();
    // The bytes written, handed over; the file is empty after.
    QByteArray take();

private:
    static ssize_t read(void* cookie, char* buffer, size_t size);
    static ssize_t write(void* cookie, const char* buffer, size_t size);
    static int seek(void* cookie, off64_t* offset, int whence);

    QByteArray data_;
    size_t pos_ = 0;
    FILE* fp_ = nullptr;
};

} // namespace norv::app
