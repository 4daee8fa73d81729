/*
 * Writes encrypted entries into a zip archive and reads such entries back as plain bytes. On
 * writing, add takes the checksum first because the encryption header needs it, passes the data
 * through deflate if asked, then the cipher, then the output, and goes back to complete the local
 * header. It remembers the entry for finish, which writes the central directory and so comes after
 * the last add. On reading, the constructor checks the password against the header and read takes
 * the opposite path, comparing checksum and size at the end.
 */
#include "app/exports/encryptedzip.h"

#include "app/exports/zipcipher.h"

#include <QRandomGenerator>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

namespace norv::app {

namespace {

constexpr qint64 kPiece = 1 << 20;
constexpr quint64 kMax32 = 0xFFFFFFFFu;
constexpr quint16 kEncrypted = 1, kUtf8Name = 1 << 11;
// The high byte names Unix as the maker, so that readers take the upper half of the attributes as
// a file mode.
constexpr quint16 kMadeByUnix = 63 | (3 << 8);
constexpr quint32 kDefaultAttributes = 0100666u << 16;

struct LittleEndian {
    QByteArray bytes;
    LittleEndian& u16(quint16 v) { return put(v, 2); }
    LittleEndian& u32(quint32 v) { return put(v, 4); }
    LittleEndian& u64(quint64 v) { return put(v, 8); }
    LittleEndian& raw(const QByteArray& b)
    {
        bytes += b;
        return *this;
    }
    LittleEndian& put(quint64 v, int n)
    {
        // Low byte first: put(0x0403, 2) appends 03, then 04.
        for (int i = 0; i < n; ++i)
            bytes += char((v >> (8 * i)) & 0xff);
        return *this;
    }
};

// The format's local date and time, two seconds apart, from 1980 on.
void DosTime(std::time_t t, quint16& time, quint16& date)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm)) {
        // Midnight on 1 January 1980, the earliest date the format can hold: month 1 in bits 5 to
        // 8, day 1 below.
        time = 0, date = (1 << 5) + 1;
        return;
    }
    // tm_year counts from 1900, so 80 is 1980. An earlier year is raised to it, with month and day
    // kept.
    const int year = std::max(tm.tm_year, 80);
    // 15 March 2024 gives (44 << 9) + (3 << 5) + 15 = 22639.
    date = quint16(((year - 80) << 9) + ((tm.tm_mon + 1) << 5) + tm.tm_mday);
    // 13:45:31 gives (13 << 11) + (45 << 5) + 15 = 28079; the odd second is lost.
    time = quint16((tm.tm_hour << 11) + (tm.tm_min << 5) + (tm.tm_sec >> 1));
}

bool Ascii(const QByteArray& name)
{
    for (const char c : name)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Owns one zlib stream and ends it only if it was started. Copies are barred because both would
// end the same zlib state.
struct Deflater {
    z_stream z{};
    bool ready = false;
    // The negative window size makes zlib write raw deflate data without its own header and
    // trailer, as zip entries require.
    explicit Deflater(int level) { ready = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater()
    {
        if (ready)
            deflateEnd(&z);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
};

// The checksum of bytes in memory, its halves on two threads when they are many: the encryption
// waits on it.
uLong HeldChecksum(const char* bytes, qint64 size)
{
    const auto* b = reinterpret_cast<const Bytef*>(bytes);
    const uLong none = crc32_z(0, nullptr, 0);
    constexpr qint64 kShared = 1 << 20;
    if (size >= kShared) {
        try {
            // For 3000001 bytes, this thread takes the first 1500000 and the other the remaining
            // 1500001. Combining the two checksums needs the length of the second part.
            const qint64 half = size / 2;
            uLong second = none;
            std::thread other([&] { second = crc32_z(none, b + half, z_size_t(size - half)); });
            const uLong first = crc32_z(none, b, z_size_t(half));
            // The other thread writes to a local of this function, so it must end before that
            // value is read.
            other.join();
            return crc32_combine(first, second, z_off_t(size - half));
        } catch (const std::exception&) {
            // no thread to be had: in one pass, below
        }
    }
    return crc32_z(none, b, z_size_t(size));
}

} // namespace

// Keeps a reference to the output, which must outlive the writer.
EncryptedZipWriter::EncryptedZipWriter(ReplacingFile& out, QByteArray password) : out_(out), password_(std::move(password)) {}

bool EncryptedZipWriter::add(const Entry& entry, const Reader& read, const Step& step)
{
    const auto failed = [this](const QString& why) {
        error = why;
        return false;
    };
    const QString unwritable = QStringLiteral("Écriture de l'archive impossible.");
    Written w;
    w.name = entry.name;
    w.flags = quint16(kEncrypted | (Ascii(entry.name) ? 0 : kUtf8Name));
    w.method = entry.level > 0 ? Z_DEFLATED : 0;
    DosTime(entry.modified, w.time, w.date);
    // Whether the sizes may pass 32 bits (deflating may grow what does not pack).
    const bool wide = (entry.level > 0 ? quint64(entry.size) * 4 : quint64(entry.size) + ZipCipher::kHeaderSize) > kMax32;
    // Settled before any data is written, since the local header must reserve room for 64-bit
    // sizes. A deflated entry of 1 GiB is wide: four times its size is 4294967296, one above
    // kMax32. Format version 4.5 brought the 64-bit fields; 2.0 covers the rest.
    w.needed = wide ? 45 : 20;
    // The mode fills the upper 16 bits; the lowest bit is the DOS read-only mark, set when the
    // owner may not write.
    w.attributes = entry.unixMode ? (*entry.unixMode << 16) | ((*entry.unixMode & S_IWUSR) ? 0 : 1) : kDefaultAttributes;
    w.offset = quint64(out_.size());

    // The checksum and sizes are set once the data is written.
    LittleEndian local;
    // The signature and five 16-bit fields take 14 bytes, so the checksum lies at offset 14, where
    // it is filled in later.
    local.u32(0x04034b50).u16(w.needed).u16(w.flags).u16(w.method).u16(w.time).u16(w.date).u32(0);
    local.u32(wide ? quint32(kMax32) : 0).u32(wide ? quint32(kMax32) : 0);
    // The 20 extra bytes are a 2-byte id, a 2-byte length and two 8-byte sizes.
    local.u16(quint16(w.name.size())).u16(wide ? 20 : 0).raw(w.name);
    if (wide)
        local.u16(1).u16(16).u64(0).u64(0);
    if (!out_.write(local.bytes.constData(), local.bytes.size()))
        return failed(unwritable);

    // The data read once for its checksum, whose high byte ends the encryption header: the byte
    // by which every reader checks the password before the data.
    if (!plain_)
        plain_.reset(new char[std::size_t(kPiece)]); // not cleared: only the pages used are touched
    char* const plain = plain_.get();
    const QString unreadable = QString("Lecture impossible de %1.").arg(QString::fromUtf8(entry.name));
    uLong expected = crc32_z(0, nullptr, 0);
    if (entry.held)
        expected = HeldChecksum(entry.held, entry.size);
    for (qint64 at = entry.held ? entry.size : 0; at < entry.size;) {
        const qint64 n = read(plain, at, std::min(kPiece, entry.size - at));
        // Reading nothing before the declared size is reached is a failure too.
        if (n <= 0)
            return failed(unreadable);
        expected = crc32_z(expected, reinterpret_cast<const Bytef*>(plain), z_size_t(n));
        at += n;
    }
    // Each entry starts a new cipher. Its state advances with every byte, so the header and then
    // the data must be encrypted in the order they are written.
    ZipCipher cipher(password_);
    quint32 random[3];
    QRandomGenerator::system()->fillRange(random);
    std::uint8_t head[ZipCipher::kHeaderSize];
    // The random array holds 12 bytes, so the header may not be longer than that.
    std::memcpy(head, random, sizeof head);
    head[ZipCipher::kHeaderSize - 1] = std::uint8_t(expected >> 24);
    cipher.Encrypt(head, sizeof head);
    if (!out_.write(head, sizeof head))
        return failed(unwritable);
    // The packed size includes the encryption header, hence the step back over it.
    const qint64 dataStart = out_.size() - ZipCipher::kHeaderSize;

    std::unique_ptr<Deflater> deflater = entry.level > 0 ? std::make_unique<Deflater>(entry.level) : nullptr;
    if (deflater && !deflater->ready)
        return failed(unwritable);
    if (deflater && !packed_)
        packed_.reset(new char[std::size_t(kPiece)]);
    char* const packed = packed_.get();
    // Encrypts in place: the plain bytes are gone afterwards, so their checksum has to be taken
    // before this is called.
    const auto put = [&](char* bytes, qint64 n) {
        cipher.Encrypt(reinterpret_cast<std::uint8_t*>(bytes), std::size_t(n));
        return out_.write(bytes, n);
    };
    uLong crc = crc32_z(0, nullptr, 0);
    qint64 done = 0;
    if (!deflater && entry.held && entry.size > 0) {
        // Bytes in memory are encrypted from where they lie, through the whole entry at once.
        if (!packed_)
            packed_.reset(new char[std::size_t(kPiece)]);
        auto* const piece = reinterpret_cast<std::uint8_t*>(packed_.get());
        // Tells a failed write from a stop asked for by the step; the latter returns false without
        // setting a message here.
        bool unwritten = false;
        const bool whole = cipher.Encrypt(reinterpret_cast<const std::uint8_t*>(entry.held), std::size_t(entry.size),
                                          piece, std::size_t(kPiece), [&](std::size_t n) {
                                              unwritten = !out_.write(piece, qint64(n));
                                              done += qint64(n);
                                              return !unwritten && (!step || step(done));
                                          });
        if (!whole)
            return unwritten ? failed(unwritable) : false;
    }
    // An empty entry still goes round once, so that deflate can write its end mark. A held entry
    // that is to be deflated also comes through here and needs its reader.
    for (bool last = done > 0; !last;) { // none left once the bytes in memory went
        const qint64 wanted = std::min(kPiece, entry.size - done);
        const qint64 n = wanted > 0 ? read(plain, done, wanted) : 0;
        if (n < 0 || (n == 0 && wanted > 0) || n > wanted)
            return failed(unreadable);
        if (!entry.held)
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(plain), z_size_t(n));
        done += n;
        last = done >= entry.size;
        if (!deflater) {
            if (n > 0 && !put(plain, n))
                return failed(unwritable);
        } else {
            z_stream& z = deflater->z;
            z.next_in = reinterpret_cast<Bytef*>(plain);
            z.avail_in = uInt(n);
            int r = Z_OK;
            // A full output buffer means that more may be waiting, and the last piece goes on
            // until the stream has ended. A call that finds nothing left to do returns
            // Z_BUF_ERROR, which is harmless, so only Z_STREAM_ERROR fails.
            do {
                z.next_out = reinterpret_cast<Bytef*>(packed);
                z.avail_out = uInt(kPiece);
                r = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                if (r == Z_STREAM_ERROR)
                    return failed(unwritable);
                const qint64 produced = kPiece - qint64(z.avail_out);
                if (produced > 0 && !put(packed, produced))
                    return failed(unwritable);
            } while (z.avail_out == 0 || (last && r != Z_STREAM_END));
        }
        if (step && !step(done))
            return false;
    }
    // The encryption header already carries the high byte of the expected checksum, so the data
    // written must agree with it.
    if (entry.held)
        crc = expected;
    else if (crc != expected) // a file that changed meanwhile
        return failed(unreadable);
    w.crc = quint32(crc);
    w.size = quint64(done);
    w.packed = quint64(out_.size() - dataStart);
    if (!wide && w.packed > kMax32)
        return failed(unwritable);

    LittleEndian sums;
    sums.u32(w.crc);
    // The packed size comes before the plain size here. A wide entry keeps its 32-bit fields at
    // all ones, which sends readers to the extra field.
    if (!wide)
        sums.u32(quint32(w.packed)).u32(quint32(w.size));
    bool ok = out_.writeAt(qint64(w.offset) + 14, sums.bytes.constData(), sums.bytes.size());
    if (ok && wide) {
        LittleEndian sizes;
        sizes.u64(w.size).u64(w.packed);
        // Skips the 30 fixed bytes, the name and the extra field's id and length: with a 5-byte
        // name, 39 bytes from the entry's start. Here the plain size comes first.
        ok = out_.writeAt(qint64(w.offset) + 30 + w.name.size() + 4, sizes.bytes.constData(), sizes.bytes.size());
    }
    if (!ok)
        return failed(unwritable);
    written_ << w;
    return true;
}

bool EncryptedZipWriter::finish()
{
    const quint64 start = quint64(out_.size());
    LittleEndian directory;
    for (const Written& w : std::as_const(written_)) {
        LittleEndian wide;
        // The value 0xFFFFFFFF is itself the mark for a 64-bit field, hence >=. Only the marked
        // fields are present, in this fixed order: if the plain size alone is too large, the extra
        // field holds 8 bytes after its id and length.
        if (w.size >= kMax32)
            wide.u64(w.size);
        if (w.packed >= kMax32)
            wide.u64(w.packed);
        if (w.offset >= kMax32)
            wide.u64(w.offset);
        const QByteArray extra = wide.bytes.isEmpty() ? QByteArray() : LittleEndian().u16(1).u16(quint16(wide.bytes.size())).raw(wide.bytes).bytes;
        directory.u32(0x02014b50).u16(kMadeByUnix).u16(w.needed).u16(w.flags).u16(w.method).u16(w.time).u16(w.date);
        directory.u32(w.crc).u32(quint32(std::min(w.packed, kMax32))).u32(quint32(std::min(w.size, kMax32)));
        directory.u16(quint16(w.name.size())).u16(quint16(extra.size())).u16(0).u16(0).u16(0).u32(w.attributes);
        directory.u32(quint32(std::min(w.offset, kMax32))).raw(w.name).raw(extra);
    }
    const quint64 size = quint64(directory.bytes.size()), count = quint64(written_.size());
    LittleEndian end;
    if (count >= 0xFFFF || size >= kMax32 || start >= kMax32) {
        const quint64 record = start + size;
        // 44 is the length of this record after its signature and the length field itself. The
        // locator that follows gives the record's position, right behind the directory.
        end.u32(0x06064b50).u64(44).u16(kMadeByUnix).u16(45).u32(0).u32(0).u64(count).u64(count).u64(size).u64(start);
        end.u32(0x07064b50).u32(0).u64(record).u32(1);
    }
    // Values too large for this record are capped at all ones, which refers readers to the 64-bit
    // record above.
    end.u32(0x06054b50).u16(0).u16(0).u16(quint16(std::min<quint64>(count, 0xFFFF)));
    end.u16(quint16(std::min<quint64>(count, 0xFFFF))).u32(quint32(std::min(size, kMax32)));
    end.u32(quint32(std::min(start, kMax32))).u16(0);
    if (!out_.write(directory.bytes.constData(), directory.bytes.size()) || !out_.write(end.bytes.constData(), end.bytes.size())) {
        error = QStringLiteral("Écriture de l'archive impossible.");
        return false;
    }
    return true;
}

struct EncryptedZipEntry::Inflater {
    z_stream z{};
    bool ready = false;
    // No larger than the packed data, and not cleared: most entries are small, and fresh memory
    // costs a fault per page.
    qint64 size;
    // Must stay declared after size, which sets its length, since members are initialised in order
    // of declaration. The clamp turns a packed size of 0 into 1.
    std::unique_ptr<char[]> in;
    explicit Inflater(quint64 packed)
        : size(qint64(std::clamp<quint64>(packed, 1, quint64(kPiece)))), in(new char[std::size_t(size)])
    {
        ready = inflateInit2(&z, -MAX_WBITS) == Z_OK;
    }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&z);
    }
};

EncryptedZipEntry::EncryptedZipEntry(zip_t* zip, zip_uint64_t index, QByteArrayView password)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) != 0)
        return;
    constexpr zip_uint64_t needed =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
    // The raw path needs every one of these fields; without them the entry is left to libzip.
    raw_ = (st.valid & needed) == needed && st.encryption_method == ZIP_EM_TRAD_PKWARE &&
           (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE);
    if (!raw_) {
        // The password argument plays no part here: libzip takes the one set on the archive.
        file_ = zip_fopen_index(zip, index, 0);
        return;
    }
    file_ = zip_fopen_index(zip, index, ZIP_FL_ENCRYPTED);
    if (!file_)
        return;
    deflated_ = st.comp_method == ZIP_CM_DEFLATE;
    expectedCrc_ = st.crc;
    expectedSize_ = st.size;
    // Still counts the encryption header, which the first readRaw takes off.
    left_ = st.comp_size;
    crc_ = quint32(crc32_z(0, nullptr, 0));
    // The header's last byte is the high byte of the checksum, or of the entry's time where the
    // writer did not know the checksum yet (as libzip, which wrote the earlier archives).
    cipher_.emplace(password);
    std::uint8_t head[ZipCipher::kHeaderSize];
    const bool whole = readRaw(reinterpret_cast<char*>(head), sizeof head) == qint64(sizeof head);
    cipher_->Decrypt(head, sizeof head);
    quint16 time = 0, date = 0;
    if (st.valid & ZIP_STAT_MTIME)
        DosTime(st.mtime, time, date);
    const std::uint8_t check = head[ZipCipher::kHeaderSize - 1];
    // A time of 13:45:31 is 0x6DAF, so its check byte is 0x6D. A time of 0 also stands for an
    // unknown one and is not compared. One matching byte does not prove the password; the checksum
    // at the end of read decides.
    const bool right = check == std::uint8_t(expectedCrc_ >> 24) || (time != 0 && check == std::uint8_t(time >> 8));
    if (deflated_)
        inflater_ = std::make_unique<Inflater>(left_);
    // Closing the file here makes isOpen false and every later read return -1.
    if (!whole || !right || (inflater_ && !inflater_->ready)) {
        zip_fclose(file_);
        file_ = nullptr;
    }
}

EncryptedZipEntry::~EncryptedZipEntry()
{
    if (file_)
        zip_fclose(file_);
}

qint64 EncryptedZipEntry::readRaw(char* buffer, qint64 length)
{
    // Never past the entry's data: libzip's end of a stored entry checks the checksum of what it
    // gave, here the encrypted bytes.
    length = qint64(std::min(quint64(length), left_));
    qint64 got = 0;
    // zip_fread may give less than asked, so it is called until the length is reached or the data
    // ends.
    while (got < length) {
        const zip_int64_t n = zip_fread(file_, buffer + got, zip_uint64_t(length - got));
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    left_ -= quint64(got);
    return got;
}

qint64 EncryptedZipEntry::read(char* buffer, qint64 length)
{
    if (!file_)
        return -1;
    if (!raw_)
        return zip_fread(file_, buffer, zip_uint64_t(length));
    if (done_ || length <= 0)
        return 0;
    // zlib counts output in 32 bits, so one call gives at most 1 GiB and the caller must loop for
    // more.
    const qint64 wanted = std::min<qint64>(length, 1 << 30);
    qint64 n = 0;
    bool end = false;
    if (!deflated_) {
        n = readRaw(buffer, wanted);
        if (n < 0)
            return -1;
        cipher_->Decrypt(reinterpret_cast<std::uint8_t*>(buffer), std::size_t(n));
        // The end of a stored entry shows only in a read that gives nothing, so the caller must
        // read until 0 for the checksum to be compared.
        end = n == 0;
    } else {
        z_stream& z = inflater_->z;
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = uInt(wanted);
        while (z.avail_out > 0 && !end) {
            // Input left over from the previous call is used up before more is read and decrypted.
            if (z.avail_in == 0) {
                const qint64 got = readRaw(inflater_->in.get(), inflater_->size);
                if (got <= 0)
                    return -1; // the data ends before its stream does
                cipher_->Decrypt(reinterpret_cast<std::uint8_t*>(inflater_->in.get()), std::size_t(got));
                z.next_in = reinterpret_cast<Bytef*>(inflater_->in.get());
                z.avail_in = uInt(got);
            }
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END)
                return -1;
            end = r == Z_STREAM_END;
        }
        n = wanted - qint64(z.avail_out);
    }
    crc_ = quint32(crc32_z(crc_, reinterpret_cast<const Bytef*>(buffer), z_size_t(n)));
    size_ += quint64(n);
    if (end) {
        done_ = true;
        // For a deflated entry this can happen in the call that produced the last bytes; on a
        // mismatch it returns -1 in place of their count.
        if (crc_ != expectedCrc_ || size_ != expectedSize_)
            return -1;
    }
    return n;
}

} // namespace norv::app
