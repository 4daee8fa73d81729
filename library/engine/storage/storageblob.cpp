#include "storageblob.h"

#include "adler32.h"
#include "library/engine/recording/acqui.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace norv::engine {

bool StoresZipped(int nbImages, int dimImage) { return qsizetype(nbImages) * dimImage > kRawStreamLimit; }

qsizetype StreamBytes(std::uint8_t kind, int nbImages, int dimImage)
{
    int count = nbImages + TAcqui::MaxImageCount(kind);
    if (kind == kAcqPlatform)
        count = 0;
    else if (kind == kAcqStatic || kind == kAcqFrame)
        count = std::max(count, 1);
    return qsizetype(count) * dimImage;
}

QByteArray Deflate(const QByteArray& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()),
                             Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw std::bad_alloc(); // the only failure left once the bound is given
    out.resize(qsizetype(size));
    return out;
}

InflateResult Inflate(const QByteArray& zipped, qsizetype limit, QByteArray* out)
{
    const ZippedSource source{zipped.size(), [&zipped](qsizetype offset, qsizetype n) {
                                  return QByteArrayView(zipped).sliced(offset, n);
                              }};
    return Inflate(source, limit, out);
}

InflateResult Inflate(const ZippedSource& zipped, qsizetype limit, QByteArray* out)
{
    QByteArray buf = std::exchange(*out, QByteArray());
    // zlib inflates the deflate data alone; the two header bytes and the checksum after the data
    // are read here, the checksum taken over each piece of output while it is still in the cache.
    constexpr qsizetype kHeader = 2;
    constexpr qsizetype kTrailer = 4;
    if (zipped.size < kHeader + kTrailer)
        return InflateResult::Corrupt;
    // A few bytes, from as many blocks as the source gives them in.
    const auto readSmall = [&zipped](qsizetype offset, qsizetype n, std::uint8_t* to) {
        while (n > 0) {
            const QByteArrayView got = zipped.read(offset, n);
            if (got.isEmpty() || got.size() > n)
                return false;
            std::memcpy(to, got.data(), std::size_t(got.size()));
            to += got.size();
            offset += got.size();
            n -= got.size();
        }
        return true;
    };
    std::uint8_t header[kHeader];
    if (!readSmall(0, kHeader, header))
        return InflateResult::Corrupt;
    const unsigned method = header[0], flags = header[1];
    // Deflate with a window of at most 32 KiB, a sound header check, no preset dictionary.
    if ((method & 0x0F) != Z_DEFLATED || (method >> 4) > 7 || (method * 256 + flags) % 31 != 0 || (flags & 0x20) != 0)
        return InflateResult::Corrupt;

    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&z};

    // Input in blocks that stay in the cache while zlib reads them.
    constexpr qsizetype kInBlock = qsizetype(1) << 18;
    constexpr qsizetype kPiece = qsizetype(1) << 18;
    qsizetype read = kHeader;
    // Deflate gives at most 1032 bytes per input byte: a short blob that claims a huge recording
    // cannot make the output larger than that, and a sound one is inflated in one buffer.
    constexpr qsizetype kMaxRatio = 1032;
    const qsizetype reach = zipped.size > (qsizetype(1) << 40) / kMaxRatio ? limit + 1 : zipped.size * kMaxRatio;
    const qsizetype first = std::min(limit + 1, std::max<qsizetype>(reach, 1 << 16));
    // Fresh memory costs a page fault per page written, which can double the inflate of a long
    // recording: out's own storage is written again when nobody else holds it and it has the room,
    // unless it is far larger than this stream may need.
    if (buf.isDetached() && buf.capacity() >= first && buf.capacity() / 2 <= first) {
        buf.resize(first);
    } else {
        buf = QByteArray();
        buf = QByteArray(first, Qt::Uninitialized);
    }
    qsizetype produced = 0;
    std::uint32_t check = 1;
    for (;;) {
        if (z.avail_in == 0 && read < zipped.size) {
            const QByteArrayView block = zipped.read(read, std::min(zipped.size - read, kInBlock));
            if (block.isEmpty() || block.size() > zipped.size - read)
                return InflateResult::Corrupt;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
            z.avail_in = uInt(block.size());
            read += block.size();
        }
        if (produced == buf.size()) {
            if (produced > limit)
                return InflateResult::TooLong;
            buf.resize(std::min(limit + 1, buf.size() * 2));
        }
        const uInt room = uInt(std::min(buf.size() - produced, kPiece));
        auto* piece = reinterpret_cast<Bytef*>(buf.data()) + produced;
        z.next_out = piece;
        z.avail_out = room;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const qsizetype got = room - z.avail_out;
        check = Adler32(check, piece, std::size_t(got));
        produced += got;
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return InflateResult::Corrupt;
        // No input left while the stream wants more: it was cut short.
        if (z.avail_in == 0 && read == zipped.size && z.avail_out != 0)
            return InflateResult::Corrupt;
    }
    if (produced > limit)
        return InflateResult::TooLong;
    // After the deflate data: its checksum, most significant byte first, and nothing else.
    if (qsizetype(z.avail_in) + (zipped.size - read) != kTrailer)
        return InflateResult::Corrupt;
    std::uint8_t trailer[kTrailer];
    if (!readSmall(zipped.size - kTrailer, kTrailer, trailer))
        return InflateResult::Corrupt;
    const std::uint32_t stored = std::uint32_t(trailer[0]) << 24 | std::uint32_t(trailer[1]) << 16 |
                                 std::uint32_t(trailer[2]) << 8 | trailer[3];
    if (stored != check)
        return InflateResult::Corrupt;
    buf.resize(produced);
    *out = std::move(buf);
    return InflateResult::Ok;
}

std::uint64_t HashBytes(const QByteArray& bytes)
{
    // Four independent lanes, so that the multiplies overlap and the read sets the pace.
    constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    std::uint64_t lane[4] = {1, 2, 3, 4};
    const char* p = bytes.constData();
    const std::size_t n = std::size_t(bytes.size());
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * kPrime;
            lane[k] ^= lane[k] >> 29;
        }
    std::uint64_t h = n;
    for (; i < n; ++i)
        h = (h ^ std::uint8_t(p[i])) * kPrime;
    for (const std::uint64_t l : lane)
        h = (h ^ l) * kPrime;
    return h ^ (h >> 31);
}

} // namespace norv::engine
