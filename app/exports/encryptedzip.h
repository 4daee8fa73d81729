#pragma once
// A zip archive whose entries are encrypted with the format's traditional cipher as they are
// written, read by any zip reader that knows the password: each entry stored or deflated, its
// local header completed once its checksum and packed size are known, then the central directory,
// with the 64-bit records where sizes, offsets or the count of entries need them.
#include "app/exports/replacingfile.h"
#include "app/exports/zipcipher.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <zip.h>

namespace norv::app {

class EncryptedZipWriter {
public:
    EncryptedZipWriter(ReplacingFile& out, QByteArray password);

    struct Entry {
        QByteArray name; // UTF-8
        qint64 size = 0; // the bytes the entry's reader gives
        int level = 0; // deflated at this level, stored at 0
        std::time_t modified = 0;
        std::optional<quint32> unixMode; // a file's mode, kept in the entry's attributes
        // The entry's bytes when they are in memory and stay as they are: their checksum is taken
        // where they lie, once, rather than from a copy and again as they are written.
        const char* held = nullptr;
    };
    // Fills the buffer with the entry's bytes from `offset` on, at most `length`: how many, -1
    // when they cannot be read. Each entry is read twice, once for its checksum, then written; a
    // held entry once.
    using Reader = std::function<qint64(char* buffer, qint64 offset, qint64 length)>;
    // Told the entry's bytes read so far; false stops the writing.
    using Step = std::function<bool(qint64 done)>;

    // Appends the entry; false with `error` set when it could not be read or written or the step
    // stopped it (the archive is then of no use).
    bool add(const Entry& entry, const Reader& read, const Step& step = {});
    // The central directory; the archive is complete once it is written.
    bool finish();

    QString error;

private:
    struct Written {
        QByteArray name;
        quint16 flags, method, time, date, needed;
        quint32 crc, attributes;
        quint64 packed, size, offset;
    };
    ReplacingFile& out_;
    QByteArray password_;
    QList<Written> written_;
    std::unique_ptr<char[]> plain_, packed_;
};

// An entry of an archive libzip opened, read plain. One encrypted with the traditional cipher,
// stored or deflated, is read raw through libzip and decrypted, inflated and checked here in large
// pieces; any other is read through libzip with the password.
class EncryptedZipEntry {
public:
    EncryptedZipEntry(zip_t* zip, zip_uint64_t index, QByteArrayView password);
    ~EncryptedZipEntry();
    EncryptedZipEntry(const EncryptedZipEntry&) = delete;
    EncryptedZipEntry& operator=(const EncryptedZipEntry&) = delete;

    // False when the entry cannot be opened, or the password is not the one it was written with.
    bool isOpen() const { return file_ != nullptr; }
    // The next plain bytes, at most `length`: how many, 0 at the end, -1 when the data is damaged
    // or does not match its checksum.
    qint64 read(char* buffer, qint64 length);

private:
    qint64 readRaw(char* buffer, qint64 length);

    struct Inflater;
    zip_file_t* file_ = nullptr;
    bool raw_ = false, deflated_ = false, done_ = false;
    std::optional<ZipCipher> cipher_;
    std::unique_ptr<Inflater> inflater_;
    quint32 crc_ = 0, expectedCrc_ = 0;
    quint64 size_ = 0, expectedSize_ = 0, left_ = 0;
};

} // namespace norv::app
