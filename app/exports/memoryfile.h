#pragma once
// A stdio stream over a buffer in memory, for libraries that write files through FILE*: their
// many small seeks and reads cost nothing, and the file is had as one buffer.
#include <QByteArray>
#include <cstdio>
#include <vector>

namespace norv::app {

class MemoryFile {
public:
    MemoryFile();
    // Read-only, over a copy of `bytes`.
    explicit MemoryFile(std::vector<char> bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    FILE* stream() const { return fp_; }
    // The bytes written so far (the stream flushed first).
    const std::vector<char>& bytes();
    // The bytes written, as one buffer.
    QByteArray take();

private:
    static ssize_t read(void* cookie, char* buffer, size_t size);
    static ssize_t write(void* cookie, const char* buffer, size_t size);
    static int seek(void* cookie, off64_t* offset, int whence);

    std::vector<char> data_;
    size_t pos_ = 0;
    FILE* fp_ = nullptr;
};

} // namespace norv::app
