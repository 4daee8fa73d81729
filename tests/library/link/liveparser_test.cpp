/*
 * Feeds hand-made chunks to ParseLiveChunk and checks which frame it picks, what it writes to the
 * image and load cell buffers, and what it counts and logs. The parse helper fills both buffers
 * with a marker beforehand, so a zero afterwards proves that the parser cleared that byte. Its log
 * callback goes through qDebug, where LogCapture can pick the messages up.
 */
#include "framebytes.h"
#include "logcapture.h"
#include "library/link/liveparser.h"

#include <QDebug>
#include <gtest/gtest.h>
#include <vector>

using namespace norv::link;
using norv::test::bytes;
using norv::test::makeFrame;

namespace {

// All that one call gave back: the result, which is a frame's tag or -1 when none was found, the
// two buffers and the counters.
struct Parse {
    int result;
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> cells;
    FrameCounters counters;
};

Parse parse(const QByteArray& chunk, int header = 7, int maxImages = 1, int rows = 48, int cols = 48)
{
    FrameGeometry g{rows, cols, rows * cols, header};
    Parse p{0, std::vector<std::uint8_t>(std::size_t(g.imageBytes), 0xAA), std::vector<std::uint8_t>(std::size_t(6 * maxImages), 0xAA), {}};
    p.result = ParseLiveChunk(bytes(chunk), int(chunk.size()), g, p.image.data(), p.cells.data(), maxImages, p.counters,
                              [](const QString& s) { qDebug().noquote() << s; });
    return p;
}

} // namespace

TEST(LiveParser, APartialFrameThenTwoWholeFramesGivesTheNewest)
{
    const QByteArray older = makeFrame(1, 0, 0, 4, 4, 11);
    const QByteArray middle = makeFrame(2, 5, 5, 3, 3, 22);
    // Cell i holds 30 + i, so row 11, the second row of the zone, begins with i = 5 and the value
    // 35.
    const QByteArray newest = makeFrame(3, 10, 20, 2, 5, [](int i) { return 30 + i; });
    // Without its first 5 bytes the oldest frame has no start, so the parser has to resynchronise,
    // and it does so on the last whole frame.
    const Parse p = parse(older.mid(5) + middle + newest);
    EXPECT_EQ(p.result, 3);
    EXPECT_EQ(p.image[10 * 48 + 20], 30);
    EXPECT_EQ(p.image[10 * 48 + 24], 34);
    EXPECT_EQ(p.image[11 * 48 + 20], 35);
    EXPECT_EQ(p.image[5 * 48 + 5], 0) << "the older frame's cells are gone";
    // The newest zone has 2 * 5 = 10 cells, none of them zero; a higher count would mean that
    // cells of another frame or the marker remain.
    int loaded = 0;
    for (auto v : p.image)
        loaded += v != 0;
    EXPECT_EQ(loaded, 10);
}

TEST(LiveParser, AChunkThatBeginsWithAWholeFrameGivesThatFrame)
{
    // No resynchronising here: with one image asked for, the frame at the start is taken and the
    // newer frame 8 is not looked for.
    const Parse p = parse(makeFrame(7, 0, 0, 2, 2, 9) + makeFrame(8, 0, 0, 2, 2, 10));
    EXPECT_EQ(p.result, 7);
    EXPECT_EQ(p.image[0], 9);
    EXPECT_EQ(p.counters.images, 1);
}

TEST(LiveParser, LoadCellFramesResynchroniseOnTheNewestToo)
{
    const QByteArray older = makeFrame(1, 0, 0, 3, 3, 5, true, {1, 2, 3});
    const QByteArray middle = makeFrame(2, 0, 0, 3, 3, 6, true, {4, 5, 6});
    const QByteArray newest = makeFrame(3, 1, 1, 3, 3, 7, true, {0x0102, 0x0304, 0x0506});
    const Parse p = parse(older.mid(4) + middle + newest, 15);
    EXPECT_EQ(p.result, 3);
    EXPECT_EQ(p.image[1 * 48 + 1], 7);
    // Each value is stored high byte first, so 0x0102 comes out as 1, 2.
    const std::uint8_t expected[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.cells[std::size_t(i)], expected[i]) << i;
}

TEST(LiveParser, BadFramesGiveAnEmptyImageAndAreCounted)
{
    norv::test::LogCapture log;
    struct Case {
        const char* name;
        QByteArray chunk;
        const char* logged;
        // A pointer to member, so that each case names the one counter it must raise.
        int FrameCounters::*counter;
    };
    QByteArray noEnd = makeFrame(4, 0, 0, 3, 3, 1);
    noEnd[noEnd.size() - 1] = 0x00;
    // The figures in the messages follow from the frames. Rows 40 to 49 leave a matrix of 48, and
    // 10 * 4 cells plus the end byte make 41. The cut frame needs 7 + 100 = 107 bytes before its
    // end byte, but only 50 are there.
    const Case cases[] = {
        {"zone out of the matrix", makeFrame(4, 40, 0, 10, 4, 1), "Zone out of matrix. Data size 41", &FrameCounters::zoneOut},
        {"truncated", makeFrame(4, 0, 0, 10, 10, 1).left(50), "Trame tronquée : taille 107/50", &FrameCounters::truncated},
        {"no end byte", noEnd, "err 0xFF not found -", &FrameCounters::noEndByte},
    };
    for (const Case& c : cases) {
        log.clear();
        const Parse p = parse(c.chunk);
        // A bad frame still gives its tag as the result, so the result alone does not tell whether
        // an image was loaded; the counters do.
        EXPECT_EQ(p.result, 4) << c.name;
        EXPECT_EQ(p.counters.*c.counter, 1) << c.name;
        EXPECT_EQ(p.counters.images, 0) << c.name;
        for (auto v : p.image)
            ASSERT_EQ(v, 0) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << ": " << log.lines().join(" | ").toStdString();
    }
}

TEST(LiveParser, AnEmptyFrameIsAnEmptyImage)
{
    const Parse p = parse(makeFrame(9, 0, 0, 0, 0, 0));
    // A frame without cells gives 0 and not its tag 9, yet it counts as an image.
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.counters.images, 1);
    for (auto v : p.image)
        ASSERT_EQ(v, 0);
}

TEST(LiveParser, NoFrameClearsTheImageAndTheLoadCells)
{
    // 0x42 is not the 0x0F that opens a frame, so no header can be found anywhere in the chunk.
    QByteArray junk(300, char(0x42));
    const Parse p = parse(junk, 15);
    EXPECT_EQ(p.result, -1);
    for (auto v : p.image)
        ASSERT_EQ(v, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.cells[std::size_t(i)], 0);
}

TEST(LiveParser, FramesOfTheOtherHeaderLengthAreNotTaken)
{
    // The header length in the geometry decides which frames count: a 7-byte header is passed over
    // when 15 is expected, and the other way round.
    EXPECT_EQ(parse(makeFrame(1, 0, 0, 2, 2, 5), 15).result, -1);
    EXPECT_EQ(parse(makeFrame(1, 0, 0, 2, 2, 5, true), 7).result, -1);
}

TEST(LiveParser, SeveralImagesPutTheirLoadCellsSideBySide)
{
    const QByteArray chunk = makeFrame(1, 0, 0, 1, 1, 5, true, {0x0101, 0x0202, 0x0303})
                             + makeFrame(2, 0, 0, 1, 1, 6, true, {0x0404, 0x0505, 0x0606});
    // With two images asked for, both frames are read in turn and the result is the tag of the
    // last. The second frame's load cells take bytes 6 to 11.
    const Parse p = parse(chunk, 15, 2);
    EXPECT_EQ(p.result, 2);
    EXPECT_EQ(p.cells[0], 1);
    EXPECT_EQ(p.cells[6], 4);
    EXPECT_EQ(p.cells[11], 6);
}
