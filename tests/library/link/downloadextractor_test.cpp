/*
 * Builds small recordings in memory, runs them through ExtractFrames and checks which image slot
 * each frame ends up in. The extract helper owns the output buffers and fills the images with a
 * marker value first, so the tests can tell a slot that was cleared from one that was never
 * touched. The other cases cover where the walk stops or carries on: end marker, image count, byte
 * count, broken frames, and stray bytes between frames.
 */
#include "framebytes.h"
#include "library/link/downloadextractor.h"

#include <gtest/gtest.h>
#include <vector>

using namespace norv::link;
using norv::test::bytes;
using norv::test::makeFrame;

namespace {

constexpr int kSide = 20;

// What one extraction left behind: images has 400 bytes per slot and cells 6 bytes per slot, both
// sized for maxImages and not for count.
struct Extract {
    int count;
    std::vector<std::uint8_t> images;
    std::vector<std::uint8_t> cells;
};

// A negative byteCount stands for the whole stream; a smaller one plays a board that announces
// fewer bytes than the buffer holds.
Extract extract(const QByteArray& stream, int maxImages, std::int64_t byteCount = -1, int header = 7)
{
    FrameGeometry g{kSide, kSide, kSide * kSide, header};
    Extract e{0, std::vector<std::uint8_t>(std::size_t(maxImages * g.imageBytes), 0xAA),
              std::vector<std::uint8_t>(std::size_t(6 * maxImages), 0)};
    e.count = ExtractFrames(bytes(stream), stream.size(), byteCount < 0 ? stream.size() : byteCount, g, e.images.data(),
                            e.cells.data(), maxImages, {}, {});
    return e;
}

// Frames 0..n-1: frame i fills its zone (i, i, 2 x 3) with i + 1.
QByteArray recording(int n, bool loadCells = false)
{
    QByteArray s;
    for (int i = 0; i < n; ++i)
        s += makeFrame(i, i % 10, i % 10, 2, 3, i + 1, loadCells, {i, 2 * i, 3 * i});
    return s + QByteArray(3, char(0xFF));
}

// Slots lie end to end, row by row: slot 1, row 2, column 3 is at 400 + 40 + 3 = 443.
int slotValue(const Extract& e, int slot, int row, int col) { return e.images[std::size_t(slot * kSide * kSide + row * kSide + col)]; }

} // namespace

TEST(DownloadExtractor, EveryFrameGoesToItsSlotUntilTheEndMarker)
{
    const Extract e = extract(recording(5), 8);
    EXPECT_EQ(e.count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(slotValue(e, i, i, i), i + 1) << i;
        // The far corner of the 2 x 3 zone that starts at (i, i).
        EXPECT_EQ(slotValue(e, i, i + 1, i + 2), i + 1) << i;
        EXPECT_EQ(slotValue(e, i, 0, kSide - 1), 0) << "cleared outside the zone " << i;
    }
    EXPECT_EQ(e.images[std::size_t(5 * kSide * kSide)], 0xAA) << "slots after the last image are left alone";
}

TEST(DownloadExtractor, LoadCellsFollowTheImageNumber)
{
    const Extract e = extract(recording(3, true), 3, -1, 15);
    EXPECT_EQ(e.count, 3);
    // Each value takes two bytes, high byte first, so the small values used here show up at the
    // odd offsets: 13, 15 and 17 for image 2.
    EXPECT_EQ(e.cells[6 * 2 + 1], 2);  // image 2, right = 2
    EXPECT_EQ(e.cells[6 * 2 + 3], 4);  // left = 4
    EXPECT_EQ(e.cells[6 * 2 + 5], 6);  // front = 6
}

TEST(DownloadExtractor, TheImageCountAndTheByteCountBoundTheWalk)
{
    EXPECT_EQ(extract(recording(5), 3).count, 3);
    const QByteArray s = recording(5);
    const int frame = int(makeFrame(0, 0, 0, 2, 3, 1).size());
    // A frame is 7 + 6 + 1 = 14 bytes, so 28 holds exactly two, while 33 ends 5 bytes into the
    // third.
    EXPECT_EQ(extract(s, 8, 2 * frame).count, 2);
    EXPECT_EQ(extract(s, 8, 2 * frame + 5).count, 2) << "a frame crossing the byte count is not taken";
}

TEST(DownloadExtractor, ABrokenFrameIsSkippedAndTheWalkGoesOn)
{
    QByteArray s = recording(5);
    const int frame = int(makeFrame(0, 0, 0, 2, 3, 1).size());
    s[2 * frame + frame - 1] = 0x00; // frame 2 loses its end byte
    const Extract e = extract(s, 8);
    EXPECT_EQ(e.count, 4);
    // Slots are handed out to good frames only, so after a broken one the slot number no longer
    // equals the frame's tag.
    EXPECT_EQ(slotValue(e, 2, 3, 3), 4) << "frame 3 takes the slot of the broken frame";
}

TEST(DownloadExtractor, TheEleventhGapEndsTheWalk)
{
    QByteArray s;
    for (int i = 0; i < 14; ++i)
        s += QByteArray(1, char(0x42)) + makeFrame(i, 0, 0, 1, 1, i + 1);
    s += QByteArray(3, char(0xFF));
    // One stray byte precedes each frame, the first included. Ten such gaps are passed over,
    // giving ten frames; the limit of 20 images plays no part.
    EXPECT_EQ(extract(s, 20).count, 10);
}

TEST(DownloadExtractor, ZonesBeyondTheImageAreCut)
{
    // No zone check here: a zone running past the last row is cut at the slot's end.
    const QByteArray s = makeFrame(0, kSide - 1, 0, 3, kSide, 9) + QByteArray(3, char(0xFF));
    // The zone asks for 60 cells from row 19, but only 20 remain in the slot. Room for a second
    // image lets the test see a spill.
    const Extract e = extract(s, 2);
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(slotValue(e, 0, kSide - 1, 5), 9);
    EXPECT_EQ(slotValue(e, 1, 0, 0), 0xAA) << "the next slot is untouched";
}

TEST(DownloadExtractor, RecordingSizeBound)
{
    // Per image a 15-byte header, the cells and one end byte, then the three closing bytes: 10 *
    // 2320 + 3 = 23203. A negative count is taken as zero.
    EXPECT_EQ(MaxRecordingBytes(10, 2304), 10 * (15 + 2304 + 1) + 3);
    EXPECT_EQ(MaxRecordingBytes(0, 2304), 3);
    EXPECT_EQ(MaxRecordingBytes(-5, 2304), 3);
}
