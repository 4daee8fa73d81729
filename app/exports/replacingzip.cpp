/*
 * Gives libzip a writable source whose bytes go to a temporary file and reach the destination only
 * through a rename. OpenReplacingZip makes a Target and passes it to libzip as the state of
 * onCommand, which turns the write commands into calls on it. A finished archive goes through
 * begin, writes and commit; an abandoned one ends in discard. Commit resets the descriptor and the
 * temporary name, so the discard on the final free leaves the finished archive in place.
 */
#include "app/exports/replacingzip.h"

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

// What libzip writes into, and where it goes once done.
struct Target {
    QString folder, path;
    int fd = -1;
    QString named; // the temporary name, when the file has one
    zip_error_t error;

    QString temporaryName() const
    {
        // For out.zip this gives .out.zip.part- and a random number in base 36. OpenReplacingZip
        // searches for the same prefix, so the two must change together.
        return QDir(folder).filePath('.' + QFileInfo(path).fileName() + kPart +
                                     QString::number(QRandomGenerator::global()->generate64(), 36));
    }
    int failed(int code)
    {
        zip_error_set(&error, code, errno);
        return -1;
    }
    // May be called in any state and more than once: the descriptor and the name are reset, so a
    // second call closes and unlinks nothing.
    void discard()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!named.isEmpty())
            ::unlink(QFile::encodeName(named).constData());
        named.clear();
    }
    int begin()
    {
        discard();
        // A file without a name disappears with the process that made it, whatever stops it.
        fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0)
            return 0;
        named = temporaryName();
        fd = ::open(QFile::encodeName(named).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            named.clear();
            return failed(ZIP_ER_TMPOPEN);
        }
        return 0;
    }
    zip_int64_t write(const void* data, zip_uint64_t length)
    {
        const char* at = static_cast<const char*>(data);
        zip_uint64_t left = length;
        // One call may take fewer bytes than asked: if 4 of 10 are written, the next turn sends
        // the remaining 6 from the fifth on.
        while (left > 0) {
            const ssize_t n = ::write(fd, at, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return failed(ZIP_ER_WRITE);
            at += n;
            left -= zip_uint64_t(n);
        }
        return zip_int64_t(length);
    }
    int commit()
    {
        // The data must be on the disk before the rename, or a power cut could leave the
        // destination's name on an incomplete file.
        if (::fsync(fd) != 0)
            return failed(ZIP_ER_WRITE);
        // linkat cannot replace an existing file, so a nameless one first gets a temporary name,
        // which rename can then move over the destination.
        if (named.isEmpty()) {
            const QString name = temporaryName();
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW) != 0)
                return failed(ZIP_ER_WRITE);
            named = name;
        }
        if (::rename(QFile::encodeName(named).constData(), QFile::encodeName(path).constData()) != 0) {
            // Recorded before discard, whose close and unlink could change errno.
            const int code = failed(ZIP_ER_RENAME);
            discard();
            return code;
        }
        named.clear();
        ::close(fd);
        fd = -1;
        // The new name reaches the disk with the folder.
        const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return 0;
    }
};

zip_int64_t onCommand(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* t = static_cast<Target*>(state);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT: // always a new archive: the earlier one is never read
        // libzip reads this pair of codes as a file that does not exist, which ZIP_CREATE accepts.
        zip_error_set(&t->error, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&t->error, data, length);
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL: return 0;
    case ZIP_SOURCE_BEGIN_WRITE: return t->begin();
    case ZIP_SOURCE_WRITE: return t->write(data, length);
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &t->error);
        if (!args)
            return -1;
        return ::lseek(t->fd, args->offset, args->whence) < 0 ? t->failed(ZIP_ER_SEEK) : 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::lseek(t->fd, 0, SEEK_CUR);
        return at < 0 ? t->failed(ZIP_ER_TELL) : zip_int64_t(at);
    }
    case ZIP_SOURCE_COMMIT_WRITE: return t->commit();
    case ZIP_SOURCE_ROLLBACK_WRITE: t->discard(); return 0;
    case ZIP_SOURCE_REMOVE: return 0; // an archive left with no entry: the earlier one stays
    case ZIP_SOURCE_FREE:
        t->discard();
        zip_error_fini(&t->error);
        delete t;
        return 0;
    default: zip_error_set(&t->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

} // namespace

zip_t* OpenReplacingZip(const QString& path, zip_error_t* error)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    for (const QString& left : folder.entryList({'.' + info.fileName() + kPart + '*'}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(left));
    auto* t = new Target;
    t->folder = folder.absolutePath();
    t->path = info.absoluteFilePath();
    zip_error_init(&t->error);
    zip_source_t* source = zip_source_function_create(onCommand, t, error);
    // With no source there will be no ZIP_SOURCE_FREE, so the Target is released by hand.
    if (!source) {
        zip_error_fini(&t->error);
        delete t;
        return nullptr;
    }
    zip_t* z = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, error);
    // An opened archive owns the source and frees it, and the Target with it, when closed or
    // discarded. After a failure the source still belongs to this function.
    if (!z)
        zip_source_free(source);
    return z;
}

} // namespace norv::app
