// The deflated form of an image stream: one zlib stream at the default level, inflated in memory
// within the size its recording allows.
#include "engine/acquitestutil.h"

#include "library/engine/storage/storageblob.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using namespace norv::engine;

// Each 97-byte period starts with 30 computed bytes and ends with 67 zeros. The computed bytes
// depend on the absolute position: byte 5 is 5 * 13 = 65, byte 97 is 1261 % 200 = 61. The same
// size gives the same bytes again.
QByteArray Stream(qsizetype size)
{
    QByteArray s(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        s[i] = char((i % 97) < 30 ? (i * 13) % 200 : 0);
    return s;
}

TEST(StorageBlob, DeflateWritesOneZlibStreamAtTheDefaultLevel)
{
    const QByteArray s = Stream(50000);
    const QByteArray z = Deflate(s);
    // Two header bytes and four checksum bytes are the least a zlib stream holds, and the
    // assertion stops the test before the indexing below could run past a short result.
    ASSERT_GE(z.size(), 6);
    EXPECT_EQ(std::uint8_t(z[0]), 0x78); // deflate, 32 KiB window
    EXPECT_EQ(std::uint8_t(z[1]), 0x9C); // default level
    // The same bytes as zlib's own one-call form.
    uLongf n = compressBound(uLong(s.size()));
    QByteArray ref(qsizetype(n), '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(ref.data()), &n, reinterpret_cast<const Bytef*>(s.constData()),
                       uLong(s.size())),
              Z_OK);
    // compress() took n as the room available and left the length written in it, so the unused
    // tail has to go before the comparison.
    ref.resize(qsizetype(n));
    EXPECT_EQ(z, ref);
}

// A zlib stream that declares a 512-byte window, as other writers may make.
QByteArray SmallWindow(const QByteArray& bytes)
{
    z_stream z{};
    // The 9 is the window's exponent, 2^9 = 512 bytes. deflateBound needs the initialised state,
    // and its size lets the single Z_FINISH call below reach the end of the stream.
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 9, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    EXPECT_EQ(std::uint8_t(out[0]) >> 4, 1); // 2^(1 + 8) bytes
    return out;
}

TEST(StorageBlob, InflateTrustsOnlyOneWholeStreamWithinItsLimit)
{
    const QByteArray s = Stream(300000);
    const QByteArray z = Deflate(s);
    QByteArray damaged = z;
    // One bit flips inside the deflated data here. In badCheck it flips in the last checksum byte,
    // so that stream inflates in full and only its final check can refuse it.
    damaged[z.size() / 3] = char(damaged[z.size() / 3] ^ 0x20);
    QByteArray badCheck = z;
    badCheck[z.size() - 1] = char(badCheck[z.size() - 1] ^ 0x01);
    // The header's own check is kept sound in each altered header.
    const auto header = [&](unsigned method, unsigned flags) {
        // Method and flags read as one 16-bit number must divide by 31. For 0x78 and 0xBC the kept
        // bits give 0x78A0 = 30880, remainder 4, so 27 is added: 0x78BB = 31 * 997. The outer % 31
        // turns 31 into 0 when nothing is missing.
        flags = (flags & 0xE0) | (31 - (method * 256 + (flags & 0xE0)) % 31) % 31;
        return QByteArray(1, char(method)) + char(flags) + z.mid(2);
    };
    struct Case {
        const char* what;
        QByteArray zipped;
        qsizetype limit;
        InflateResult result;
    };
    const Case cases[] = {
        {"whole stream, limit its size", z, s.size(), InflateResult::Ok},
        {"whole stream, room to spare", z, s.size() + 1000, InflateResult::Ok},
        {"one byte more than the limit", z, s.size() - 1, InflateResult::TooLong},
        {"cut short", z.left(z.size() - 4), s.size(), InflateResult::Corrupt},
        {"cut in the middle", z.left(z.size() / 2), s.size(), InflateResult::Corrupt},
        {"followed by a byte", z + "x", s.size(), InflateResult::Corrupt},
        {"damaged", damaged, s.size(), InflateResult::Corrupt},
        {"checksum off by one bit", badCheck, s.size(), InflateResult::Corrupt},
        {"cut in the checksum", z.left(z.size() - 2), s.size(), InflateResult::Corrupt},
        {"header check off", QByteArray(1, z[0]) + char(z[1] ^ 1) + z.mid(2), s.size(), InflateResult::Corrupt},
        {"preset dictionary", header(0x78, 0x9C | 0x20), s.size(), InflateResult::Corrupt},
        {"not deflate", header(0x77, 0x9C), s.size(), InflateResult::Corrupt},
        {"window above 32 KiB", header(0x88, 0x9C), s.size(), InflateResult::Corrupt},
        {"smaller window declared", SmallWindow(s), s.size(), InflateResult::Ok},
        {"raw bytes", s.left(1000), s.size(), InflateResult::Corrupt},
        {"nothing", QByteArray(), s.size(), InflateResult::Corrupt},
    };
    for (const Case& c : cases) {
        // The earlier content shows that a refused stream empties the output instead of leaving it
        // as it was.
        QByteArray out("left over");
        EXPECT_EQ(Inflate(c.zipped, c.limit, &out), c.result) << c.what;
        if (c.result == InflateResult::Ok)
            EXPECT_EQ(out, s) << c.what;
        else
            EXPECT_TRUE(out.isEmpty()) << c.what;
        // Handed out three bytes at a time, as a stored blob is read in blocks: the header and the
        // checksum straddle them.
        const ZippedSource pieces{c.zipped.size(), [&](qsizetype offset, qsizetype n) {
                                      // A source may return fewer bytes than asked for. sliced()
                                      // needs its range inside the array, so this relies on
                                      // requests that stay within the declared size.
                                      return QByteArrayView(c.zipped).sliced(offset, std::min<qsizetype>(n, 3));
                                  }};
        QByteArray pieced("left over");
        EXPECT_EQ(Inflate(pieces, c.limit, &pieced), c.result) << c.what << ", in pieces";
        EXPECT_EQ(pieced, out) << c.what << ", in pieces";
    }
    // A source that cannot give the rest of its bytes.
    const ZippedSource failing{z.size(), [&](qsizetype offset, qsizetype) {
                                   // The declared size is that of the whole stream, but past its
                                   // middle the source returns an empty view. Inflate has to end
                                   // there with Corrupt and not keep asking.
                                   return offset > z.size() / 2 ? QByteArrayView() : QByteArrayView(z).sliced(offset, 1);
                               }};
    QByteArray out("left over");
    EXPECT_EQ(Inflate(failing, s.size(), &out), InflateResult::Corrupt);
    EXPECT_TRUE(out.isEmpty());
}

TEST(StorageBlob, ARecordingInflatesOnlyIntoItsOwnSize)
{
    auto a = norv::test::MakeRecording(kAcqPosturo, 8, 8, 9);
    a->Images = Stream(a->Images.size());
    const QByteArray raw = a->Images;
    QByteArray z;
    const std::int32_t size = a->CompressData(z);
    EXPECT_EQ(size, z.size());
    // DecompressData works in place: it reads the deflated bytes from Images and puts the inflated
    // ones there.
    a->Images = z;
    EXPECT_EQ(a->DecompressData(), raw.size());
    EXPECT_EQ(a->Images, raw);

    // This stream is valid in itself and only 64 bytes, one 8 x 8 image, too short. The refusal
    // therefore comes from comparing lengths, and Images keeps its deflated bytes.
    a->Images = Deflate(raw.left(raw.size() - 64)); // one image short
    const QByteArray kept = a->Images;
    EXPECT_EQ(a->DecompressData(), -1);
    EXPECT_EQ(a->Images, kept);
}

TEST(StorageBlob, RawUpTo200000ImageBytes)
{
    // The product decides, and only above 200,000: 86 * 2304 = 198,144 stays raw, 87 * 2304 =
    // 200,448 is deflated, and 50001 * 4 = 200,004 is just over.
    EXPECT_FALSE(StoresZipped(86, 2304));
    EXPECT_TRUE(StoresZipped(87, 2304));
    EXPECT_FALSE(StoresZipped(50000, 4)); // exactly the limit
    EXPECT_TRUE(StoresZipped(50001, 4));
}

} // namespace
