/*
 * Collects a file's bytes in a temporary file in the target's folder and puts them in place with
 * one rename at commit. Small writes gather in pending_, while those of kPendingBytes or more go
 * straight to fd_; size_ counts both, so size_ less pending_ is where the file on disk ends.
 * writeAt may patch either part until commit. After commit or discard fd_ is -1 and further writes
 * return false.
 */
#include "app/exports/replacingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace norv::app {

namespace {

const QString kPart = QStringLiteral(".part-");
constexpr qsizetype kPendingBytes = 1 << 20;

// Loops because a write may take fewer bytes than asked or be interrupted by a signal. With an
// offset it uses pwrite, which leaves the file position alone, so later appends still land at the
// end.
bool writeAll(int fd, const char* at, qint64 left, qint64 offset = -1)
{
    while (left > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, at, size_t(left)) : ::pwrite(fd, at, size_t(left), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
        if (offset >= 0)
            offset += n;
    }
    return true;
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    // Removes named leftovers of earlier runs that ended before discard could.
    for (const QString& left : folder.entryList({'.' + info.fileName() + kPart + '*'}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(left));
    folder_ = folder.absolutePath();
    path_ = info.absoluteFilePath();
    // A file without a name disappears with the process that made it, whatever stops it.
    fd_ = ::open(QFile::encodeName(folder_).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        named_ = folder.filePath('.' + info.fileName() + kPart +
                                 QString::number(QRandomGenerator::global()->generate64(), 36));
        fd_ = ::open(QFile::encodeName(named_).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0)
            named_.clear();
    }
    pending_.reserve(kPendingBytes);
}

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!named_.isEmpty())
        ::unlink(QFile::encodeName(named_).constData());
    named_.clear();
}

bool ReplacingFile::flush()
{
    const bool ok = writeAll(fd_, pending_.constData(), pending_.size());
    pending_.clear();
    startWriteback();
    return ok;
}

void ReplacingFile::startWriteback()
{
    // The disk takes the bytes while the rest is made, so that the sync at the commit waits on
    // little more than the last of them.
    const qint64 onDisk = size_ - pending_.size();
    if (onDisk - handed_ < kPendingBytes)
        return;
    ::sync_file_range(fd_, off_t(handed_), off_t(onDisk - handed_), SYNC_FILE_RANGE_WRITE);
    handed_ = onDisk;
}

bool ReplacingFile::write(const void* data, qint64 length)
{
    if (fd_ < 0)
        return false;
    // Flushed before the new bytes count: what the disk is handed is only what was written.
    if (pending_.size() + length > kPendingBytes && !flush())
        return false;
    size_ += length;
    // pending_ is empty here: any bytes in it plus these would have passed the limit and been
    // flushed above, so the order holds.
    if (length >= kPendingBytes) {
        if (!writeAll(fd_, static_cast<const char*>(data), length))
            return false;
        startWriteback();
        return true;
    }
    pending_.append(static_cast<const char*>(data), qsizetype(length));
    return true;
}

// Overwrites only bytes already written. With size_ 1000 and 300 pending, the disk holds 700: a
// patch of 100 at 650 puts its last 50 bytes in pending_ and its first 50 on disk.
bool ReplacingFile::writeAt(qint64 offset, const void* data, qint64 length)
{
    if (fd_ < 0 || offset < 0 || offset + length > size_)
        return false;
    const qint64 onDisk = size_ - pending_.size();
    const char* bytes = static_cast<const char*>(data);
    // The part still in memory is patched there.
    for (qint64 i = std::max(offset, onDisk); i < offset + length; ++i)
        pending_[qsizetype(i - onDisk)] = bytes[i - offset];
    return offset >= onDisk || writeAll(fd_, bytes, std::min(length, onDisk - offset), offset);
}

bool ReplacingFile::commit()
{
    // The data is synced before the rename, so the final name does not come to stand for bytes
    // still unsynced.
    if (fd_ < 0 || !flush() || ::fsync(fd_) != 0)
        return false;
    // linkat cannot replace an existing file, so the nameless one first gets a temporary name,
    // then rename takes the target's place in one step.
    if (named_.isEmpty()) {
        const QFileInfo info(path_);
        const QString name = QDir(folder_).filePath('.' + info.fileName() + kPart +
                                                    QString::number(QRandomGenerator::global()->generate64(), 36));
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW) != 0)
            return false;
        // Kept at once, so that discard removes it if the rename fails.
        named_ = name;
    }
    if (::rename(QFile::encodeName(named_).constData(), QFile::encodeName(path_).constData()) != 0)
        return false;
    named_.clear();
    ::close(fd_);
    fd_ = -1;
    // The new name reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace norv::app
