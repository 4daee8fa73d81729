// Opening a VHM board against the simulated board: the matrix size, the correction bytes, the
// levels sent, the failures, and one image per scan request.
#include "library/link/driverboardrequests.h"
#include "library/link/probes.h"
#include "library/link/vhmboard.h"
#include "sim/vhmsim.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norv::sim {
namespace {

using namespace norv::link;

// Each test installs its own simulated board as the backend that the driver code opens. The
// returned pointer is shared with that backend, so a test can change or inspect the board while a
// handle is open on it.
class VhmBoardTest : public ::testing::Test {
protected:
    std::shared_ptr<VhmBoardSim> install(int size)
    {
        auto board = std::make_shared<VhmBoardSim>(size);
        driverboard::installBackend(board);
        return board;
    }
    // The corrections are global and a failed read leaves them as they were, so values from an
    // earlier test would otherwise show up in the next one.
    void SetUp() override { gVhmCorrections = {}; }
    void TearDown() override { driverboard::installBackend(nullptr); }
};

TEST_F(VhmBoardTest, OpenGivesTheMatrixSizeAndSetsTheBoardUp)
{
    struct Case {
        int boardSize;
        int sizeByte; // -1: as the board is
        int expected;
    };
    // Size bytes 56 and 0 both end at 48. The 64 board with byte 0 shows that this 48 is a
    // fallback and not the board's own size, which the 48 board with byte 56 could not tell.
    for (const Case c : {Case{40, -1, 40}, Case{48, -1, 48}, Case{64, -1, 64}, Case{32, -1, 32}, Case{48, 56, 48},
                         Case{64, 0, 48}}) {
        auto board = install(c.boardSize);
        // 0 is a size byte to be tried like the others, so only a negative value leaves the
        // board's byte alone.
        if (c.sizeByte >= 0)
            board->setSizeByte(std::uint8_t(c.sizeByte));
        DriverHandle handle;
        EXPECT_EQ(OpenVhmBoard(handle, true), c.expected) << c.boardSize << " " << c.sizeByte;
        EXPECT_TRUE(handle);
        // The same levels and threshold are expected for every case, the fallback size included.
        EXPECT_EQ(board->electrodeLevel(), 170);
        EXPECT_EQ(board->offsetLevel(), 180);
        EXPECT_EQ(board->configuredThreshold(), 6);
        // Closed before the next case replaces the backend, so the count is read from the board
        // that opened the pipe.
        EXPECT_TRUE(ClosePipe(handle));
        EXPECT_EQ(board->openPipeCount(), 0);
    }
}

TEST_F(VhmBoardTest, CorrectionBytesOf255BecomeTheDefaults)
{
    auto board = install(48);
    DriverHandle handle;
    ASSERT_EQ(OpenVhmBoard(handle, false), 48);
    EXPECT_EQ(gVhmCorrections, (std::array<std::uint8_t, 5>{35, 50, 20, 10, 5}));

    // Positions 1 and 3 hold 255 and take their own defaults, 50 and 10. The 0 at the end is a
    // valid correction and stays 0.
    board->setCorrections({1, 255, 3, 255, 0});
    ASSERT_EQ(OpenVhmBoard(handle, false), 48);
    EXPECT_EQ(gVhmCorrections, (std::array<std::uint8_t, 5>{1, 50, 3, 10, 0}));

    // A correction read that fails keeps the last values and the board still opens.
    board->setCorrections({9, 9, 9, 9, 9});
    // Matches only the read at 16, so the other reads with code 4 still work and the open can
    // succeed.
    board->failWhen([](const SimRequest& r) { return r.request.code == 4 && r.request.b == 16; });
    EXPECT_EQ(OpenVhmBoard(handle, false), 48);
    EXPECT_EQ(gVhmCorrections, (std::array<std::uint8_t, 5>{1, 50, 3, 10, 0}));
}

TEST_F(VhmBoardTest, FailuresGiveNoSizeAndLeaveNoPipeOpen)
{
    struct Case {
        const char* name;
        std::function<void(VhmBoardSim&)> arrange;
        int expected;
    };
    // -1 stands for a device or pipe that cannot be had, -2 for a board that opens but whose
    // requests fail.
    const std::vector<Case> cases = {
        {"no device", [](VhmBoardSim& b) { b.setPresent(false); }, -1},
        {"pipe 0 missing", [](VhmBoardSim& b) { b.setPipeAvailable(0, false); }, -1},
        {"not answering", [](VhmBoardSim& b) { b.setAnswering(false); }, -2},
        {"configuration unreadable",
         [](VhmBoardSim& b) { b.failWhen([](const SimRequest& r) { return r.request.code == 4 && r.request.b == 0; }); },
         -2},
    };
    for (const Case& c : cases) {
        auto board = install(40);
        c.arrange(*board);
        DriverHandle handle;
        EXPECT_EQ(OpenVhmBoard(handle, true), c.expected) << c.name;
        EXPECT_FALSE(handle) << c.name;
        // An empty handle alone would not show that a pipe opened before the failure was closed
        // again, so the simulator is asked too.
        EXPECT_EQ(board->openPipeCount(), 0) << c.name;
    }
    driverboard::installBackend(nullptr);
    DriverHandle handle;
    EXPECT_EQ(OpenVhmBoard(handle, true), -1) << "without a backend no board is found";
}

TEST_F(VhmBoardTest, ProbeGivesTheSizeAndClosesTheBoard)
{
    auto board = install(40);
    EXPECT_EQ(ProbeDriverBoardSize(), 40);
    EXPECT_EQ(board->openPipeCount(), 0);
    board->setPresent(false);
    EXPECT_LE(ProbeDriverBoardSize(), 0);
}

TEST_F(VhmBoardTest, EachScanRequestGivesOneImageOfAStandingPatient)
{
    auto board = install(48);
    DriverHandle handle;
    ASSERT_EQ(OpenVhmBoard(handle, true), 48);

    // Filled with 0xEE and not 0, so that a cell the read left untouched does not look like one
    // without load.
    std::vector<std::uint8_t> image(48 * 48, 0xEE);
    // Nothing asked: an overlapped read ends at its deadline.
    EXPECT_EQ(handle->read(image, 2000).status, PipeRead::Status::TimedOut);

    ASSERT_TRUE(ScanRequest(handle));
    const PipeRead read = handle->read(image, 2000);
    EXPECT_EQ(read.status, PipeRead::Status::Done);
    EXPECT_EQ(read.bytes, 48 * 48);
    EXPECT_EQ(image, VhmBoardSim::stanceImage(48, 1, 0));
    // Two feet: load on both halves, an empty band between them and at the edges.
    auto loaded = [&](int c0, int c1) {
        // c1 is exclusive: loaded(23, 25) looks at the two middle columns, 23 and 24.
        for (int r = 0; r < 48; ++r)
            for (int c = c0; c < c1; ++c)
                if (image[std::size_t(r * 48 + c)] > 0)
                    return true;
        return false;
    };
    EXPECT_TRUE(loaded(0, 24));
    EXPECT_TRUE(loaded(24, 48));
    EXPECT_FALSE(loaded(23, 25));
    EXPECT_GT(*std::max_element(image.begin(), image.end()), 100);
    // The single request made a single image and the read took it, which is why the plain read
    // below finds nothing.
    EXPECT_EQ(board->pendingImages(), 0);

    // A plain pipe answers at once with what the board has: nothing.
    DriverHandle plain;
    ASSERT_EQ(OpenVhmBoard(plain, false), 48);
    const PipeRead empty = plain->read(image, 2000);
    EXPECT_EQ(empty.status, PipeRead::Status::Done);
    EXPECT_EQ(empty.bytes, 0);

    // Only the reads fail. The scan request must still succeed, so the failure and its system
    // error belong to the read.
    board->setReadsFail(true);
    ASSERT_TRUE(ScanRequest(handle));
    const PipeRead failed = handle->read(image, 2000);
    EXPECT_EQ(failed.status, PipeRead::Status::Failed);
    EXPECT_NE(failed.systemError, 0);
}

} // namespace
} // namespace norv::sim
