// The walkway board against its simulator: opening needs both pipes, and a recorded walk comes
// back as an info block and a data block that rebuild the images.
#include "library/link/driverboardrequests.h"
#include "library/link/walkwayboard.h"
#include "sim/walkwaysim.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norv::sim {
namespace {

using namespace norv::link;

// The walkway is opened as two handles, one for data and one for info, on the same simulated
// board. Tests keep the board pointer to arrange failures beforehand and to compare what the
// driver sent afterwards.
class WalkwayBoardTest : public ::testing::Test {
protected:
    std::shared_ptr<WalkwayBoardSim> install(int modules = 3)
    {
        auto board = std::make_shared<WalkwayBoardSim>(modules);
        driverboard::installBackend(board);
        return board;
    }
    void TearDown() override { driverboard::installBackend(nullptr); }

    // Reads a whole block from a pipe in pieces, as the board hands it over.
    static std::vector<std::uint8_t> ReadBlock(const DriverHandle& pipe, std::size_t size, std::size_t piece)
    {
        // Rounded up to whole 256-byte units: the 2400 info bytes of 200 images are read as 2560.
        // Callers must take the real length from the sizes, as the tail is padding.
        std::vector<std::uint8_t> block((size + 255) / 256 * 256);
        std::size_t at = 0;
        while (at < block.size()) {
            const std::size_t n = std::min(piece, block.size() - at);
            const PipeRead read = pipe->read(std::span(block).subspan(at, n), 2000);
            // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function that
            // returns void. The loop therefore needs its own way out.
            EXPECT_EQ(read.status, PipeRead::Status::Done);
            // Without this an empty read would leave `at` unchanged and the loop would never end.
            // The size check below then reports the short block.
            if (read.bytes <= 0)
                break;
            at += std::size_t(read.bytes);
        }
        EXPECT_EQ(at, block.size());
        return block;
    }
};

TEST_F(WalkwayBoardTest, OpensWithBothPipesAndResetsTheBoard)
{
    auto board = install();
    DriverHandle data, info;
    ASSERT_EQ(OpenWalkwayBoard(data, info), 1);
    EXPECT_TRUE(data);
    EXPECT_TRUE(info);
    // A copy taken before the configuration read below, so it holds just the two requests that
    // opening sent.
    const auto requests = board->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].pipe, 1);
    EXPECT_EQ(requests[0].request.code, 1u) << "version through pipe 1";
    EXPECT_EQ(requests[1].pipe, 0);
    EXPECT_EQ(requests[1].request, (DriverRequest{0x84, 0, 0})) << "reset through pipe 0";
    EXPECT_EQ(board->waits(), (std::vector<int>{2000, 500}));

    std::uint8_t config[4] = {};
    ASSERT_TRUE(ReadBoardMemory(data, kWalkConfigAddress, config));
    EXPECT_EQ(config[1], 3) << "modules";
    EXPECT_EQ(config[2], 2) << "generation";

    EXPECT_TRUE(CloseWalkwayBoard(data, info));
    EXPECT_EQ(board->openPipeCount(), 0);
    // The first close emptied both handles, so a second one has nothing to close and says so.
    EXPECT_FALSE(CloseWalkwayBoard(data, info));
}

TEST_F(WalkwayBoardTest, WithoutEitherPipeOrAnswerTheOpenFails)
{
    struct Case {
        const char* name;
        std::function<void(WalkwayBoardSim&)> arrange;
    };
    const std::vector<Case> cases = {
        {"no pipe 1", [](WalkwayBoardSim& b) { b.setPipeAvailable(1, false); }},
        {"no pipe 0", [](WalkwayBoardSim& b) { b.setPipeAvailable(0, false); }},
        {"version unanswered", [](WalkwayBoardSim& b) { b.failWhen([](const SimRequest& r) { return r.request.code == 1; }); }},
        {"no device", [](WalkwayBoardSim& b) { b.setPresent(false); }},
    };
    for (const Case& c : cases) {
        auto board = install();
        c.arrange(*board);
        DriverHandle data, info;
        // Every cause gives the same -1. When one pipe opens and the other does not, the first
        // must be closed again, which the empty handles and the pipe count check together.
        EXPECT_EQ(OpenWalkwayBoard(data, info), -1) << c.name;
        EXPECT_FALSE(data) << c.name;
        EXPECT_FALSE(info) << c.name;
        EXPECT_EQ(board->openPipeCount(), 0) << c.name;
    }
}

TEST_F(WalkwayBoardTest, LevelsConfigurationAndARecordedWalk)
{
    auto board = install(3);
    // The recording moves on as its status is read, so this step keeps the polling loop below
    // short.
    board->setImagesPerStatus(40);
    DriverHandle data, info;
    ASSERT_EQ(OpenWalkwayBoard(data, info), 1);

    std::uint8_t levels[16] = {};
    ASSERT_TRUE(ReadBoardMemory(data, kWalkLevelsAddress, levels));
    // Electrode levels come from byte 4 on and offset levels from byte 0 on. The 0 for the middle
    // module checks that each module gets its own value and that zero is passed on as a level.
    ASSERT_TRUE(WriteLevelsPerModule(data, LevelKind::Electrode, {levels[4], 0, levels[6]}));
    ASSERT_TRUE(WriteLevelsPerModule(data, LevelKind::Offset, {levels[0], levels[1], levels[2]}));
    EXPECT_EQ(board->electrodeLevels(), (std::array<int, 3>{levels[4], 0, levels[6]}));
    EXPECT_EQ(board->offsetLevels(), (std::array<int, 3>{levels[0], levels[1], levels[2]}));

    ASSERT_TRUE(WriteWalkConfig(data, {8, 2, 4, 40, 200}));
    EXPECT_EQ(board->configBlock(), (std::array<std::uint8_t, 5>{8, 2, 4, 40, 200}));

    const int images = 200;
    ASSERT_TRUE(InitAcquisition(data, images, 1));
    WalkStatus status;
    int reads = 0;
    // The status has to be read once before its image count means anything. The limit of 100 reads
    // turns a recording that stalls into a failure instead of an endless loop.
    do {
        ASSERT_TRUE(ReadWalkStatus(data, status));
        ASSERT_LT(++reads, 100);
    } while (status.images < images);
    EXPECT_EQ(status.state, 2) << "the board holds a complete recording";

    WalkSizes sizes;
    ASSERT_TRUE(ReadWalkSizes(data, sizes));
    // Each image has one info record of 12 bytes, so 200 images give 2400.
    ASSERT_EQ(sizes.info, 12u * images);
    const auto infoBlock = ReadBlock(info, sizes.info, 16384);
    const auto dataBlock = ReadBlock(data, sizes.data, 8192);

    // Rebuild every image from its record and check it against the walk the board simulates.
    const int width = board->width();
    std::size_t at = 0;
    int firstContact = -1, lastContact = -1;
    for (int i = 0; i < images; ++i) {
        // Bytes 2 and 3 are the first and last column of the loaded zone, 4 and 5 its first and
        // last row. The count and the length follow with the low byte first.
        const std::uint8_t* rec = &infoBlock[std::size_t(i) * 12];
        const int c0 = rec[2], c1 = rec[3], r0 = rec[4], r1 = rec[5];
        const int count = rec[6] | rec[7] << 8;
        // Bytes 44, 1, 0, 0 give 44 + 256 = 300. The top byte is cast first because a value of 128
        // or more shifted by 24 does not fit a signed int.
        const std::uint32_t length = rec[8] | rec[9] << 8 | rec[10] << 16 | std::uint32_t(rec[11]) << 24;
        ASSERT_LE(c0, c1);
        ASSERT_LE(r0, r1);
        ASSERT_LT(c1, width);
        ASSERT_LT(r1, 64);
        // Both bounds belong to the zone: columns 10 to 12 and rows 5 to 6 make 3 * 2 = 6 cells.
        ASSERT_EQ(count, (c1 - c0 + 1) * (r1 - r0 + 1));
        ASSERT_LE(at + length, sizes.data);
        std::vector<std::uint8_t> image(std::size_t(width) * 64, 0);
        // The data holds the zone row by row without gaps, so k keeps counting across rows. Cells
        // outside the zone stay 0.
        for (int r = r0, k = 0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c, ++k)
                image[std::size_t(r * width + c)] = dataBlock[at + std::size_t(k)];
        // The next image starts after the length given in the record, so the offsets depend on
        // every record before it.
        at += length;
        EXPECT_EQ(image, WalkwayBoardSim::frameImage(width, i, true, 1, 8)) << "image " << i;
        // Images without load are left out, so the two columns come from the first and the last
        // image with a foot on the board.
        if (*std::max_element(image.begin(), image.end()) > 0) {
            if (firstContact < 0)
                firstContact = c0;
            lastContact = c1;
        }
    }
    // The lengths must add up to the whole data block, with no bytes left over.
    EXPECT_EQ(at, sizes.data);
    // The patient starts at the left end and walks along the board.
    EXPECT_LT(firstContact, 32);
    EXPECT_GT(lastContact, firstContact + 40);
    // Past the blocks a plain pipe has nothing more.
    std::uint8_t extra[256];
    // ReadBlock has already taken the padding as well, so nothing of the block can be left here.
    EXPECT_EQ(info->read(extra, 2000).bytes, 0);

    // A reset forgets the recording.
    ASSERT_TRUE(InitAcquisition(data, 0, 0));
    ASSERT_TRUE(ReadWalkSizes(data, sizes));
    EXPECT_EQ(sizes.info, 0u);
    EXPECT_EQ(sizes.data, 0u);
}

TEST_F(WalkwayBoardTest, ContinuousRecordingKeepsTheLatestImagesOfAStance)
{
    auto board = install(2);
    DriverHandle data, info;
    ASSERT_EQ(OpenWalkwayBoard(data, info), 1);
    ASSERT_TRUE(InitAcquisition(data, 40, 2));
    WalkStatus status;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ReadWalkStatus(data, status));
    // Reaching 40 images does not end this kind of recording: the count stays at 40 and the state
    // at 1 until it is stopped.
    EXPECT_EQ(status.state, 1) << "still acquiring";
    EXPECT_EQ(status.images, 40);
    // Arguments 1 and 0 stop the recording and keep it readable, whereas 0 and 0 in the test above
    // forget it.
    ASSERT_TRUE(InitAcquisition(data, 1, 0));
    ASSERT_TRUE(ReadWalkStatus(data, status));
    EXPECT_EQ(status.state, 2) << "stopped with a recording";
    WalkSizes sizes;
    ASSERT_TRUE(ReadWalkSizes(data, sizes));
    EXPECT_EQ(sizes.info, 12u * 40);
    // Standing in the middle: the zone of the first image is around the middle column.
    const auto infoBlock = ReadBlock(info, sizes.info, 16384);
    // The same first and last column bytes as in the walk, here of the first record: the zone must
    // begin before column 64 and end after it.
    EXPECT_LT(infoBlock[2], 64);
    EXPECT_GT(infoBlock[3], 64);
}

} // namespace
} // namespace norv::sim
