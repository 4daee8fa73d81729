#include "storageblob.h"

#include "library/engine/recording/acqui.h"

#include <zlib.h>

#include <algorithm>
#include <new>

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
    out->clear();
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&z};

    constexpr qsizetype kStep = qsizetype(1) << 30; // zlib counts in 32 bits
    const auto* in = reinterpret_cast<const Bytef*>(zipped.constData());
    qsizetype inLeft = zipped.size();
    // Deflate gives at most 1032 bytes per input byte: a short blob that claims a huge recording
    // cannot make the output larger than that, and a sound one is inflated in one buffer.
    constexpr qsizetype kMaxRatio = 1032;
    const qsizetype reach = zipped.size() > (qsizetype(1) << 40) / kMaxRatio ? limit + 1 : zipped.size() * kMaxRatio;
    QByteArray buf(std::min(limit + 1, std::max<qsizetype>(reach, 1 << 16)), Qt::Uninitialized);
    qsizetype produced = 0;
    for (;;) {
        if (z.avail_in == 0 && inLeft > 0) {
            const qsizetype n = std::min(inLeft, kStep);
            z.next_in = const_cast<Bytef*>(in);
            z.avail_in = uInt(n);
            in += n;
            inLeft -= n;
        }
        if (produced == buf.size()) {
            if (produced > limit)
                return InflateResult::TooLong;
            buf.resize(std::min(limit + 1, buf.size() * 2));
        }
        const uInt room = uInt(std::min(buf.size() - produced, kStep));
        z.next_out = reinterpret_cast<Bytef*>(buf.data()) + produced;
        z.avail_out = room;
        const int rc = inflate(&z, Z_NO_FLUSH);
        produced += room - z.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return InflateResult::Corrupt;
        // No input left while the stream wants more: it was cut short.
        if (z.avail_in == 0 && inLeft == 0 && z.avail_out != 0)
            return InflateResult::Corrupt;
    }
    if (produced > limit)
        return InflateResult::TooLong;
    if (z.avail_in != 0 || inLeft != 0)
        return InflateResult::Corrupt;
    buf.resize(produced);
    *out = std::move(buf);
    return InflateResult::Ok;
}

} // namespace norv::engine
