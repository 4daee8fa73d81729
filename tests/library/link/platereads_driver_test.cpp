// Image reads of the driver boards and of the multiplexer against their simulators, and the ghost
// cells of both: reading and cleaning end to end, time-outs, the multiplexer's picture, the ghost
// table loaded at detection and the search that writes it.
#include "platetestsupport.h"

#include "logcapture.h"
#include "library/link/ghostcells.h"
#include "library/face/norvbox.h"
#include "platform/ini/inifile.h"
#include "sim/vhmsim.h"

#include <algorithm>

using namespace norv;
using norv::test::PlateFixture;

namespace {

// Each test first picks its hardware with vhmPlate or muxPlate, which install the simulator, write
// the settings and run the detection, and then works on the global plate.
class DriverReads : public PlateFixture {
protected:
    // The board has to be installed and the settings written before init(), because the detection
    // uses both. The extra text follows the [PLATE] keys directly, so keys without a section
    // header of their own, such as LigneOff=1, still belong to [PLATE].
    std::shared_ptr<sim::VhmBoardSim> vhmPlate(int size, const QByteArray& extra = {})
    {
        auto board = std::make_shared<sim::VhmBoardSim>(size);
        driverboard::installBackend(board);
        const char* name = size == 40 ? "VHM40PCB" : size == 64 ? "VHM64PCB" : "VHM48SNX";
        writeSettings("[PLATE]\nInterface=USB\nNAME=" + QByteArray(name) + "\n" + extra);
        // A fatal ASSERT only compiles in a function returning void, so a failed detection is
        // recorded here and the test goes on.
        EXPECT_EQ(init(), 1) << qPrintable(link::gPlate->DetectMessage);
        return board;
    }
    void muxPlate(const QByteArray& extra = {})
    {
        installFakeMux();
        writeSettings("[PLATE]\nInterface=USB\nNAME=SNX4848S\n" + extra);
        // The ASSERT leaves this helper only; the calling test still continues.
        ASSERT_EQ(init(), 1) << qPrintable(link::gPlate->DetectMessage);
    }
    // Gives the multiplexer stand-in a 64 x 64 picture (null: its own print again).
    void setMuxPicture(const std::uint8_t* cells) { fakeMux<void (*)(const std::uint8_t*)>("fakemuxSetPicture", cells); }
    // The picture is reset while the multiplexer still exists, before the base class tears down.
    // Tests on a driver board have none, hence the check.
    void TearDown() override
    {
        if (link::gMux)
            setMuxPicture(nullptr);
        PlateFixture::TearDown();
    }

    link::TPlate& plate() { return *link::gPlate; }
    QString ghostTableSetting() const
    {
        return IniFile(os::join(folder(), "NORVBOX.INI")).readString("snx4848s", "GhostTable", "<none>");
    }
};

// The cell of the multiplexer's 64 x 64 matrix that becomes cell (row, column) of the image.
int muxCell(int row, int column) { return (row + 8) * 64 + (63 - (column + 8)); }

} // namespace

TEST_F(DriverReads, AVhm48ImageIsReadAndCleanedEndToEnd)
{
    auto board = vhmPlate(48, "LigneOff=1\n[CONFIG]\nPositioneur=1\n");
    const auto requests = board->requests();
    // The detection already used up some images, and the simulator's picture depends on the image
    // number, so the answered scans are counted before the read.
    const int scansBefore = int(std::count_if(requests.begin(), requests.end(), [](const sim::SimRequest& r) {
        return r.answered && r.request.code == std::uint32_t(link::RequestCode::InitAcquisition);
    }));
    // The filler 0xAA would show up in any cell the read failed to write.
    std::vector<std::uint8_t> image(2304, 0xAA);
    ASSERT_EQ(plate().ReadImage(image.data(), 1), 1);
    // The board's image number `scansBefore` (the detection took the first ones).
    const auto raw = sim::VhmBoardSim::stanceImage(48, 1, scansBefore);
    for (int c = 0; c < 48; ++c)
        EXPECT_EQ(image[std::size_t(c)], 0) << "the first row is off, column " << c;
    for (int r = 0; r <= 2; ++r)
        for (int c : {10, 11, 12, 34, 35, 36})
            EXPECT_EQ(image[std::size_t(r * 48 + c)], 0) << "under the positioner";
    // Away from the rules the image is the board's.
    int loaded = 0;
    // Rows 0 to 2 hold the switched-off line and the positioner, the corner corrections start at
    // row 43, and column 0 has its own rule, so the comparison stays inside these.
    for (int r = 3; r < 43; ++r)
        for (int c = 1; c < 48; ++c) {
            EXPECT_EQ(image[std::size_t(r * 48 + c)], raw[std::size_t(r * 48 + c)]) << r << "," << c;
            loaded += raw[std::size_t(r * 48 + c)] > 0;
        }
    // Guards against an empty simulator image, with which the comparison above would prove
    // nothing.
    EXPECT_GT(loaded, 100);
    EXPECT_EQ(board->pendingImages(), 0);

    EXPECT_EQ(plate().ReadImage(image.data(), 5), -3);
}

TEST_F(DriverReads, AReadThatFailsOrTimesOutLeavesAClearedImage)
{
    // The overlap setting selects the way of reading, as the different messages show. Both ways
    // end in -4, whether the scan is refused or the read itself fails.
    const struct {
        int overlap;
        bool readsFail; // else the scan request fails, so nothing comes
        int result;
        const char* logged;
    } cases[] = {
        {1, false, -4, "wait exit by Timeout "},
        {1, true, -4, "wait exit by Failed 31 "},
        {0, false, -4, "short read 0 / 1600"}, // a board that refuses the scan: no image at all
        {0, true, -4, "err read file 31 "},
    };
    for (const auto& c : cases) {
        // Created anew in each round, so a message from an earlier case cannot satisfy this one.
        test::LogCapture log;
        auto board = vhmPlate(40, QByteArray("[cpu]\noverlap=") + QByteArray::number(c.overlap) + "\n");
        if (c.readsFail)
            board->setReadsFail(true);
        else
            board->failWhen([](const sim::SimRequest& r) {
                // The failure is set up after the detection, which needs the same request to
                // succeed.
                return r.request.code == std::uint32_t(link::RequestCode::InitAcquisition);
            });
        std::vector<std::uint8_t> image(1600, 0xAA);
        EXPECT_EQ(plate().ReadImage(image.data(), 1), c.result) << c.overlap << c.readsFail;
        EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](auto v) { return v == 0; }));
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        }
        NBExit();
    }
}

TEST_F(DriverReads, ScanRequestsAndDrainedImages)
{
    auto board = vhmPlate(64);
    EXPECT_EQ(plate().TriggerScan(), 1);
    EXPECT_EQ(plate().TriggerScan(), 1);
    EXPECT_EQ(board->pendingImages(), 2);
    // One call empties the whole queue, here two images, and returns 1 and not the number dropped.
    EXPECT_EQ(plate().DrainImages(), 1);
    EXPECT_EQ(board->pendingImages(), 0);
    board->setAnswering(false);
    EXPECT_EQ(plate().TriggerScan(), -1);
}

TEST_F(DriverReads, TheMultiplexerGivesItsMirroredPictureOnlyWhileRunning)
{
    muxPlate("[CONFIG]\nPositioneur=2\n");
    std::vector<std::uint8_t> image(2304, 0xAA);
    // The plate is detected but not started, and the multiplexer has no picture to give until
    // StartAcquisition.
    EXPECT_EQ(plate().ReadImageMux(image.data()), -3) << "not running";
    EXPECT_EQ(plate().ReadImage(image.data(), 1), -3) << "the plate's read says so too";

    ASSERT_EQ(plate().StartAcquisition(50, 0, false, 0), 1);
    EXPECT_EQ(fakeMux<std::int32_t (*)()>("fakemuxMeasuring"), 1);
    ASSERT_EQ(plate().ReadImageMux(image.data()), 1);
    // The stand-in's print: matrix rows 20..43, columns 24..39, value row + column.
    EXPECT_EQ(image[12 * 48 + 16], 20 + 39);
    EXPECT_EQ(image[35 * 48 + 31], 43 + 24);
    EXPECT_EQ(image[11 * 48 + 16], 0);
    for (int r : {20, 21})
        for (int c : {23, 24})
            EXPECT_EQ(image[std::size_t(r * 48 + c)], 0) << "positioner 2";
    // The row just under the positioner's pins keeps its load: matrix row 30 and column 32 give
    // 62.
    EXPECT_EQ(image[22 * 48 + 23], 22 + 8 + 63 - 31);

    // A faint picture is no picture.
    std::vector<std::uint8_t> faint(64 * 64, 0);
    faint[std::size_t(muxCell(30, 5))] = 9;
    setMuxPicture(faint.data());
    std::fill(image.begin(), image.end(), 0xAA);
    // A faint picture still counts as a successful read: the result is 1 and the image is all
    // zeros.
    ASSERT_EQ(plate().ReadImageMux(image.data()), 1);
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](auto v) { return v == 0; }));

    EXPECT_EQ(plate().StopAcquisition(), 1);
    EXPECT_FALSE(plate().Running);
    EXPECT_EQ(fakeMux<std::int32_t (*)()>("fakemuxMeasuring"), 0);
}

TEST_F(DriverReads, TheGhostTableIsLoadedAtDetection)
{
    // The table is used only when both switches are 1. Numbers outside 0 to 2303 are dropped one
    // by one, so the 5 before them survives.
    const struct {
        const char* settings;
        std::vector<int> cells;
    } cases[] = {
        {"[snx4848s]\nFiltered=1\nfGhost=1\nGhostTable=5,x,7\n", {5, 7}},
        {"[snx4848s]\nFiltered=1\nfGhost=1\nGhostTable=5,2304,-3,100000\n", {5}},
        {"[snx4848s]\nFiltered=1\nfGhost=1\nGhostTable=\n", {}},
        {"[snx4848s]\nFiltered=0\nfGhost=1\nGhostTable=5,7\n", {}},
        {"[snx4848s]\nFiltered=1\nfGhost=0\nGhostTable=5,7\n", {}},
    };
    for (const auto& c : cases) {
        vhmPlate(48, c.settings);
        std::vector<int> cells;
        // The first number of an entry is the ghost cell itself, the others are its neighbours.
        for (const link::GhostCell& g : plate().GhostList)
            cells.push_back(g[0]);
        EXPECT_EQ(cells, c.cells) << c.settings;
        NBExit();
    }
}

TEST_F(DriverReads, TheGhostSearchWritesTheCellsOfAnEmptyMultiplexerPlate)
{
    muxPlate("[snx4848s]\nFiltered=1\nfGhost=1\n");
    std::vector<std::uint8_t> empty(64 * 64, 0);
    // Two lit cells in the first row, at image columns 5 and 7, should come back as the flat
    // numbers 5 and 7.
    empty[std::size_t(muxCell(0, 5))] = 20;
    empty[std::size_t(muxCell(0, 7))] = 30;
    setMuxPicture(empty.data());
    EXPECT_EQ(NBBuildGhostList(), 2);
    EXPECT_EQ(ghostTableSetting(), "5,7");
    EXPECT_FALSE(plate().Running) << "stopped after the search";
    EXPECT_TRUE(plate().GhostList.empty()) << "used from the next detection on";

    // Loads the table by hand in place of a new detection, since the search only writes the
    // setting.
    plate().LoadGhostTable();
    ASSERT_EQ(plate().GhostList.size(), 2u);
    ASSERT_EQ(plate().StartAcquisition(50, 0, false, 0), 1);
    std::vector<std::uint8_t> image(2304, 0xAA);
    ASSERT_EQ(plate().ReadImageMux(image.data()), 1);
    // The largest value, 30, is too high for the faint rule, so it is the ghost filter that
    // empties the image: no neighbour of either cell is loaded.
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](auto v) { return v == 0; })) << "the ghosts are filtered";
    plate().StopAcquisition();
}

TEST_F(DriverReads, TheGhostSearchRefusesAPlateWithoutMultiplexer)
{
    vhmPlate(48, "[snx4848s]\nFiltered=1\nfGhost=1\n");
    // Both switches are on, so the refusal comes from the missing multiplexer alone.
    EXPECT_EQ(NBBuildGhostList(), -1);
    EXPECT_EQ(ghostTableSetting(), "<none>") << "nothing written";
}
