#pragma once
// The stored forms of a recording's image stream: raw, or one zlib stream (RFC 1950, default level,
// nothing before or after it) once the images exceed 200,000 bytes. Everything works in memory.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <functional>

namespace norv::engine {

// Image bytes (maximum images not counted) up to which a stream is stored raw.
constexpr qsizetype kRawStreamLimit = 200000;

// Whether a recording of `nbImages` images of `dimImage` bytes is stored compressed.
bool StoresZipped(int nbImages, int dimImage);

// Bytes of the stream of a kind: the images, then its maximum images; a static or single-frame
// recording holds at least one image, a platform-only one none.
qsizetype StreamBytes(std::uint8_t kind, int nbImages, int dimImage);
// A 64-bit hash of the bytes, in one quick read of them: tells a stream from one that changed.
std::uint64_t HashBytes(const QByteArray& bytes);

// One zlib stream of the bytes at zlib's default level.
QByteArray Deflate(const QByteArray& bytes);

enum class InflateResult {
    Ok,       // one whole stream, no byte after it
    Corrupt,  // not a zlib stream, damaged, cut short, or followed by other bytes
    TooLong,  // inflates to more than the limit
};
// Inflates `zipped` into `out`, never holding more than `limit` + 1 bytes; `out` is empty unless Ok.
// The storage `out` holds is written again when nobody else shares it and it has the room.
InflateResult Inflate(const QByteArray& zipped, qsizetype limit, QByteArray* out);

// A zipped stream of `size` bytes handed out a block at a time, so that one kept elsewhere (a
// database's blob) need not be copied whole first: `read(offset, n)` gives up to n of its bytes from
// offset (at least one), valid until the next call, or an empty view when it cannot.
struct ZippedSource {
    qsizetype size = 0;
    std::function<QByteArrayView(qsizetype offset, qsizetype n)> read;
};
InflateResult Inflate(const ZippedSource& zipped, qsizetype limit, QByteArray* out);

} // namespace norv::engine
