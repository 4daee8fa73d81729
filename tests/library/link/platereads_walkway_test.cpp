// The walkway board's configuration and block reads against its simulator: the configuration
// block by mode and firmware, the levels by frequency, unreadable levels, and the info and data
// blocks read whole, rounded up to 256 bytes, off the GUI thread, or refused when they do not fit.
#include "platetestsupport.h"

#include "logcapture.h"
#include "library/link/driverboardrequests.h"
#include "library/link/walkwaytransfer.h"
#include "library/face/norvbox.h"
#include "sim/walkwaysim.h"

#include <algorithm>
#include <thread>

using namespace norv;
using norv::test::PlateFixture;

namespace {

// A test calls walkway() first: it brings up link::gPlate, which plate() dereferences without a
// check and recordWalk() then drives. PlateFixture's TearDown closes the plate and removes the
// simulated backend.
class WalkwayReads : public PlateFixture {
protected:
    std::shared_ptr<sim::WalkwayBoardSim> walkway(int modules = 2)
    {
        auto board = std::make_shared<sim::WalkwayBoardSim>(modules, 2);
        // The backend goes in before init(), which detects the plate through it. The check on
        // init() is an EXPECT because a gtest ASSERT does not compile in a function that returns a
        // value.
        driverboard::installBackend(board);
        writeSettings("[PLATE]\nInterface=USB\nNAME=LUMBRA\n");
        EXPECT_EQ(init(), 1) << qPrintable(link::gPlate->DetectMessage);
        return board;
    }
    // Records a walk of `images` images and reads its sizes.
    link::WalkSizes recordWalk(int images)
    {
        EXPECT_EQ(plate().SetAcqParams(images, 80, 100, 1), 1);
        link::WalkStatus status;
        // Ten polls at most, so a walk that does not reach state 2 fails the next check instead of
        // hanging the test.
        for (int pass = 0; pass < 10 && status.state != 2; ++pass)
            EXPECT_EQ(plate().ReadStatus(status), 1);
        EXPECT_EQ(status.state, 2);
        EXPECT_EQ(status.images, images);
        link::WalkSizes sizes;
        // ReadSizes also makes the board hand its blocks over, so on return they are waiting on
        // the two pipes.
        EXPECT_EQ(plate().ReadSizes(sizes), 1);
        return sizes;
    }
    // The blocks the board holds for the walk, built from the simulator's own images.
    static void expectedBlocks(const sim::WalkwayBoardSim& board, int images, std::vector<std::uint8_t>& info,
                               std::vector<std::uint8_t>& data)
    {
        for (int i = 0; i < images; ++i) {
            // Byte 0 is the threshold written by SetAcqParams, so the expected images can be built
            // once recordWalk() has run.
            const auto image = sim::WalkwayBoardSim::frameImage(board.width(), i, true, 1, board.configBlock()[0]);
            sim::WalkwayBoardSim::appendImage(image, board.width(), info, data);
        }
    }
    // Bytes still waiting on a pipe.
    static int leftOn(const link::DriverHandle& pipe)
    {
        // The count comes from a real read, so it also takes those bytes off the pipe, up to 1
        // MiB.
        std::vector<std::uint8_t> scratch(1 << 20);
        return pipe->read(scratch, 0).bytes;
    }

    link::TPlate& plate() { return *link::gPlate; }
};

} // namespace

TEST_F(WalkwayReads, TheConfigurationBlockFollowsTheModeAndTheFirmware)
{
    // Version bytes 4 and 5 hold the minor and major number. In mode 1, byte 3 starts from half
    // the frequency, 80 / 2 = 40. Firmware 1.50 puts the deferred value in byte 4 as it is;
    // firmware 2.00 keeps 200 there and codes the value in the top two bits of byte 3: 200 adds 0,
    // 100 adds 64 (104), 50 adds 128 (168) and 40 adds 192 (232).
    const struct {
        int mode, frequency, deferred;
        std::array<std::uint8_t, 8> version;
        std::uint8_t b3, b4;
    } cases[] = {
        {2, 40, 40, {1, 2, 3, 1, 4, 2, 0, 0}, 40, 40},   // continuous: the frequency as it is
        {2, 80, 100, {1, 2, 3, 1, 4, 2, 0, 0}, 80, 100},
        {1, 80, 100, {1, 2, 3, 1, 50, 1, 0, 0}, 40, 100}, // firmware 1.50
        {1, 80, 200, {1, 2, 3, 1, 0, 2, 0, 0}, 40, 200},  // firmware 2.00
        {1, 80, 50, {1, 2, 3, 1, 0, 2, 0, 0}, 168, 200},
        {1, 80, 40, {1, 2, 3, 1, 0, 2, 0, 0}, 232, 200},
        {1, 80, 100, {1, 2, 3, 1, 0, 2, 0, 0}, 104, 200},
    };
    auto board = walkway(2);
    for (const auto& c : cases) {
        board->setVersion(c.version);
        board->clearRequests();
        ASSERT_EQ(plate().SetAcqParams(50, c.frequency, c.deferred, c.mode), 1);
        const auto block = board->configBlock();
        EXPECT_EQ(block[0], 8) << "the board's threshold";
        EXPECT_EQ(block[1], 1) << "two modules";
        EXPECT_EQ(block[2], 4);
        EXPECT_EQ(block[3], c.b3) << "mode " << c.mode << " deferred " << c.deferred;
        EXPECT_EQ(block[4], c.b4) << "mode " << c.mode << " deferred " << c.deferred;
        EXPECT_EQ(board->state(), 1) << "acquiring";
        const auto requests = board->requests();
        ASSERT_FALSE(requests.empty());
        // InitAcquisition has to come last, after the configuration is written. It carries the
        // image count and the mode in the high byte: mode 2 gives 512.
        EXPECT_EQ(requests.back().request,
                  (link::DriverRequest{std::uint32_t(link::RequestCode::InitAcquisition), 50, std::uint32_t(c.mode) * 256}));
    }
    board->failWhen([](const sim::SimRequest& r) { return r.request.code == std::uint32_t(link::RequestCode::Config); });
    test::LogCapture log;
    EXPECT_EQ(plate().SetAcqParams(50, 80, 100, 1), -1);
    EXPECT_TRUE(log.contains("setparam WriteConfig error"));
}

TEST_F(WalkwayReads, LevelsByFrequencyAndUnreadableLevels)
{
    auto board = walkway(2);
    // Four sets of four levels. Mode 1 takes its electrodes from the last set and mode 2 from the
    // second. At 40 Hz the offsets are the first set; above that, mode 1 takes the third set
    // raised by 2 at 60 Hz, by 1 at 120 Hz and by nothing at 150 Hz, so 20 becomes 22, 21 and 20.
    // A level of 0 stays 0.
    board->setLevelSets({30, 31, 0, 0, 190, 191, 0, 0, 20, 21, 0, 0, 195, 196, 0, 0});
    ASSERT_EQ(plate().ReadLevels(), 1);
    const struct {
        int mode, frequency;
        std::array<int, 3> offsets, electrodes;
    } cases[] = {
        {1, 40, {30, 31, 0}, {195, 196, 0}},
        {1, 60, {22, 23, 0}, {195, 196, 0}},
        {1, 120, {21, 22, 0}, {195, 196, 0}},
        {1, 150, {20, 21, 0}, {195, 196, 0}},
        {2, 40, {30, 31, 0}, {190, 191, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plate().WriteLevels(c.mode, c.frequency), 1);
        EXPECT_EQ(board->offsetLevels(), c.offsets) << "mode " << c.mode << " at " << c.frequency;
        EXPECT_EQ(board->electrodeLevels(), c.electrodes) << "mode " << c.mode << " at " << c.frequency;
    }

    // The levels read above are still loaded, so this also shows that a failed read replaces them
    // with the defaults, 17 and 200, and does not keep the old ones.
    board->failWhen([](const sim::SimRequest& r) { return r.request.code == std::uint32_t(link::RequestCode::ReadMemory); });
    EXPECT_EQ(plate().ReadLevels(), -1);
    EXPECT_EQ(link::gOffsetLevels, (std::array<std::uint8_t, 4>{17, 17, 17, 17}));
    EXPECT_EQ(link::gOffsetLevels2, (std::array<std::uint8_t, 4>{17, 17, 17, 17}));
    EXPECT_EQ(link::gElectrodeLevels, (std::array<std::uint8_t, 4>{200, 200, 200, 200}));
    EXPECT_EQ(link::gElectrodeLevels2, (std::array<std::uint8_t, 4>{200, 200, 200, 200}));
}

TEST_F(WalkwayReads, AWalkIsReadWholeAndItsInfoBlockRoundsUp)
{
    // 25 images x 12 bytes = 300 bytes of info, which round up to 512 on the pipe.
    constexpr int kImages = 25;
    auto board = walkway(2);
    const link::WalkSizes sizes = recordWalk(kImages);
    ASSERT_EQ(sizes.info, 300u) << "12 bytes an image";
    std::vector<std::uint8_t> info, data;
    expectedBlocks(*board, kImages, info, data);
    ASSERT_EQ(sizes.data, data.size());

    // On the GUI thread: a worker reads, this thread reports.
    std::vector<std::uint8_t> gotInfo(512, 0xAA);
    // The 0xAA filler shows which bytes the read left alone.
    std::vector<std::uint8_t> gotData(link::WalkBlockSize(sizes.data), 0xAA);
    std::vector<link::TransferProgress> reports;
    link::TransferControl control;
    control.progress = [&](const link::TransferProgress& p) { reports.push_back(p); };
    ASSERT_EQ(plate().LumboReadData(sizes.info, sizes.data, gotData, gotInfo, control), 1);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), gotInfo.begin()));
    EXPECT_TRUE(std::all_of(gotInfo.begin() + 300, gotInfo.end(), [](auto v) { return v == 0xAA; }))
        << "300 bytes copied out of the 512 read";
    EXPECT_TRUE(std::equal(data.begin(), data.end(), gotData.begin()));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().total, 512 + std::int64_t(gotData.size()));
    EXPECT_EQ(reports.back().done, reports.back().total);
    EXPECT_EQ(leftOn(plate().Handle), 0);
    EXPECT_EQ(leftOn(plate().InfoHandle), 0);

    // From a worker thread the read runs there, with nothing pumped.
    link::WalkSizes again;
    ASSERT_EQ(plate().ReadSizes(again), 1); // the board hands the blocks over again
    // Cleared so that the comparison below cannot pass on the bytes of the first read.
    std::fill(gotData.begin(), gotData.end(), 0);
    int result = 0;
    std::thread([&] { result = plate().LumboReadData(sizes.info, sizes.data, gotData, gotInfo); }).join();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), gotData.begin()));
}

TEST_F(WalkwayReads, BlocksThatDoNotFitTheBuffersAreDrained)
{
    test::LogCapture log;
    auto board = walkway(2);
    const link::WalkSizes sizes = recordWalk(25);
    // With a multiple of 256 the unrounded buffer below would be large enough and nothing would be
    // refused.
    ASSERT_NE(sizes.data % 256, 0u) << "the fixture needs a data size that rounds up";

    // The data buffer holds the data size, not its rounding.
    std::vector<std::uint8_t> info(300), data(sizes.data);
    EXPECT_EQ(plate().LumboReadData(sizes.info, sizes.data, data, info), -1);
    EXPECT_TRUE(log.contains("lumbo_Read_Data : buffer trop petit"));
    EXPECT_EQ(leftOn(plate().Handle), 0) << "drained for the next acquisition";

    // An info buffer below the info size.
    link::WalkSizes again;
    ASSERT_EQ(plate().ReadSizes(again), 1);
    // One byte short of the 300 needed, beside a data buffer that fits, so the refusal can come
    // from the info buffer alone.
    std::vector<std::uint8_t> shortInfo(299), roomyData(link::WalkBlockSize(sizes.data));
    EXPECT_EQ(plate().LumboReadData(sizes.info, sizes.data, roomyData, shortInfo), -1);
    EXPECT_TRUE(log.contains("lumbo_Read_Data : buffer info trop petit 512"));
    EXPECT_EQ(leftOn(plate().InfoHandle), 0);
    EXPECT_EQ(leftOn(plate().Handle), 0);

    // A board that stops answering.
    ASSERT_EQ(plate().ReadSizes(again), 1);
    // Set after ReadSizes, which still needs an answering board. Both buffers fit this time, so -1
    // comes from the read itself, and the log shows that the info block is read before the data.
    board->setReadsFail(true);
    EXPECT_EQ(plate().LumboReadData(sizes.info, sizes.data, roomyData, info), -1);
    EXPECT_TRUE(log.contains("lumbo_Read_Data error:Read Info. iRecept 0. index 0"));
}
