#pragma once
// A file written whole before it takes its place: the bytes go into a file of the destination's
// folder that has no name yet (or, where the file system cannot make one, a hidden temporary
// name), and only the finished file replaces the one at the destination, in one rename. A crash, a
// kill or a failure leaves the earlier file as it was and nothing beside it.
#include <QByteArray>
#include <QString>

namespace norv::app {

class ReplacingFile {
public:
    // Leftovers of an earlier attempt at the same destination that was killed between its naming
    // and its rename are removed first.
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile(); // discards what was not committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Appends; the bytes gather in memory and reach the file in large writes.
    bool write(const void* data, qint64 length);
    // Overwrites bytes already appended at `offset`.
    bool writeAt(qint64 offset, const void* data, qint64 length);
    // The bytes appended so far.
    qint64 size() const { return size_; }
    // Synchronised, then renamed over the destination.
    bool commit();

private:
    bool flush();
    void startWriteback();
    void discard();

    QString folder_, path_, named_;
    int fd_ = -1;
    qint64 size_ = 0;
    qint64 handed_ = 0; // bytes whose writing to the disk was started
    QByteArray pending_;
};

} // namespace norv::app
