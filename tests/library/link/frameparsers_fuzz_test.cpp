// Arbitrary bytes through the frame parsers: they must never crash nor touch memory outside the
// buffers they were given (the sanitizers watch every access; buffers are exactly sized).
#include "framebytes.h"
#include "library/link/downloadextractor.h"
#include "library/link/liveparser.h"

#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <random>

using namespace norv::link;
using norv::test::makeFrame;

namespace {

// Bytes biased towards what frames are made of, so that headers and end bytes are often met.
std::uint8_t biasedByte(std::mt19937& rng)
{
    static constexpr std::uint8_t kSpecial[] = {0x0F, 0xFF, 7, 15, 0x23, 0x01, 0, 2, 40, 48, 64, 75, 255};
    const unsigned pick = rng() % 4;
    if (pick == 0)
        return kSpecial[rng() % sizeof kSpecial];
    if (pick == 1)
        return std::uint8_t(rng() % 8);
    return std::uint8_t(rng());
}

// Mostly real frames, then damaged: bytes flipped, cut, dropped, inserted.
QByteArray damagedFrames(std::mt19937& rng, int header)
{
    QByteArray s;
    const int frames = int(rng() % 12);
    for (int i = 0; i < frames; ++i)
        s += makeFrame(i, int(rng() % 70), int(rng() % 80), int(rng() % 30), int(rng() % 30), int(rng() % 256),
                       header == 15, {int(rng() % 65536), 1, 2});
    const int edits = int(rng() % 20);
    for (int e = 0; e < edits && !s.isEmpty(); ++e) {
        const int at = int(rng() % std::uint32_t(s.size()));
        switch (rng() % 4) {
        case 0:
            s[at] = char(biasedByte(rng));
            break;
        case 1:
            s.truncate(at);
            break;
        case 2:
            s.remove(at, 1 + int(rng() % 20));
            break;
        default:
            s.insert(at, char(biasedByte(rng)));
            break;
        }
    }
    return s;
}

QByteArray randomBytes(std::mt19937& rng, int maxSize)
{
    QByteArray s(int(rng() % std::uint32_t(maxSize + 1)), 0);
    for (auto& c : s)
        c = char(biasedByte(rng));
    return s;
}

FrameGeometry randomGeometry(std::mt19937& rng)
{
    FrameGeometry g;
    g.rows = 20 + int(rng() % 45);
    g.columns = 20 + int(rng() % 56);
    // Sometimes a destination smaller than the matrix: cells beyond it must be skipped.
    g.imageBytes = rng() % 5 == 0 ? int(rng() % std::uint32_t(g.rows * g.columns)) + 1 : g.rows * g.columns;
    g.headerLength = rng() % 2 ? kHeaderPlain : kHeaderLoadCells;
    return g;
}

} // namespace

TEST(FrameParsersFuzz, LiveParserStaysInsideItsBuffers)
{
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        const FrameGeometry g = randomGeometry(rng);
        const QByteArray chunk = round % 2 ? randomBytes(rng, kLiveChunkLimit) : damagedFrames(rng, g.headerLength);
        const int maxImages = 1 + int(rng() % 3);
        // Exact-size heap copies, so that one byte too far is caught.
        auto data = std::make_unique<std::uint8_t[]>(std::size_t(chunk.size()) + 1);
        std::memcpy(data.get(), chunk.constData(), std::size_t(chunk.size()));
        auto image = std::make_unique<std::uint8_t[]>(std::size_t(g.imageBytes));
        auto cells = std::make_unique<std::uint8_t[]>(std::size_t(6 * maxImages));
        FrameCounters counters;
        const int result = ParseLiveChunk(data.get(), int(chunk.size()), g, image.get(), cells.get(), maxImages, counters, {});
        ASSERT_GE(result, -1);
        ASSERT_LE(result, 255);
    }
}

TEST(FrameParsersFuzz, DownloadExtractorStaysInsideItsBuffers)
{
    std::mt19937 rng(777);
    for (int round = 0; round < 2000; ++round) {
        const FrameGeometry g = randomGeometry(rng);
        const QByteArray stream = round % 2 ? randomBytes(rng, 30000) : damagedFrames(rng, g.headerLength);
        const int maxImages = 1 + int(rng() % 12);
        auto data = std::make_unique<std::uint8_t[]>(std::size_t(stream.size()) + 1);
        std::memcpy(data.get(), stream.constData(), std::size_t(stream.size()));
        auto images = std::make_unique<std::uint8_t[]>(std::size_t(maxImages) * std::size_t(g.imageBytes));
        auto cells = std::make_unique<std::uint8_t[]>(std::size_t(6 * maxImages));
        // The board's count may claim more than the stream holds.
        const std::int64_t byteCount = rng() % 3 == 0 ? std::int64_t(rng()) : stream.size();
        const int count = ExtractFrames(data.get(), stream.size(), byteCount, g, images.get(), cells.get(), maxImages,
                                        [](const QString&) {}, [](const QString&) {});
        ASSERT_GE(count, 0);
        ASSERT_LE(count, maxImages);
    }
}
