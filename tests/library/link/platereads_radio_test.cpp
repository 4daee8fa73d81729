// Image reads and acquisition control of the radio boards against the simulated plate: the
// frequency rules of a start, a start the board refuses, a read before any data, the download
// flags by firmware and carrier, and deferred recordings received whole or cut short.
#include "platetestsupport.h"

#include "logcapture.h"
#include "library/link/transferprogress.h"
#include "library/face/norvbox.h"
#include "sim/scene.h"
#include "sim/subjectcue.h"

#include <algorithm>

using namespace norv;
using norv::test::PlateFixture;

namespace {

// Tests get a detected board from usbPlate or wifiPlate and then work on the global plate. The
// returned board is the simulator's side, used to check what really arrived there and to inject
// faults.
class RadioReads : public PlateFixture {
protected:
    // A board on the simulated FTDI devices, detected by the library.
    std::shared_ptr<sim::RadioBoard> usbPlate(int boardType = 15, const QByteArray& extra = {})
    {
        // The board is plugged in before init() so that the detection can find it. Any type other
        // than the K40 is announced in the settings as a BXEN15 with code 15.
        auto board = plugRadioBoard(boardType);
        const QByteArray code = boardType == sim::kRadioBoardK40 ? "88" : "15";
        writeSettings("[PLATE]\nInterface=USB\nNAME=" + QByteArray(boardType == sim::kRadioBoardK40 ? "K40" : "BXEN15") +
                      "\nCODE=" + code + "\n" + extra);
        EXPECT_EQ(init(), 1) << qPrintable(link::gPlate->DetectMessage);
        return board;
    }
    // A board of the given firmware behind the Wi-Fi server, detected by the library.
    std::shared_ptr<sim::RadioBoard> wifiPlate(int firmware = 131)
    {
        sim::RadioBoardConfig config = sim::RadioBoardConfig::forType(15);
        config.firmware = firmware;
        auto board = std::make_shared<sim::RadioBoard>(config);
        // The settings need the port the server reports, so they are written only once it has
        // started. The server is a member of the fixture and so stays up after this helper
        // returns.
        server = std::make_unique<sim::RadioBoardWifiServer>(board);
        EXPECT_TRUE(server->start(0));
        writeWifiSettings(server->port());
        EXPECT_EQ(init(), 1) << qPrintable(link::gPlate->DetectMessage);
        return board;
    }

    // Renders the image straight from the scene of the board, without the link, so it can be
    // compared with what came through it. The image number and the frequency together place the
    // image in time.
    static std::vector<std::uint8_t> expectedImage(const sim::RadioBoard& board, long long index, int frequency)
    {
        sim::SceneParams p = board.config().scene;
        p.rows = board.config().rows;
        p.columns = board.config().columns;
        std::vector<std::uint8_t> image(std::size_t(p.rows * p.columns));
        sim::SceneGenerator(p).renderFrame(index, frequency, image.data());
        return image;
    }

    // Polls the end of the deferred measure as the acquisition run does.
    int waitForEnd(int& a, int& b, std::uint32_t& bytes)
    {
        // The result is kept outside the lambda, so if the wait runs out the caller gets the last
        // answer of the plate and its ASSERT fails on it. The three references are filled by the
        // same call.
        int result = -1;
        test::waitFor([&] { return (result = link::gPlate->ReadEndOfAcquisition(a, b, bytes)) == 1; }, 60000);
        return result;
    }

    link::TPlate& plate() { return *link::gPlate; }
};

} // namespace

TEST_F(RadioReads, StartFrequenciesOutsideTheFamilysRangeBecome100)
{
    // Each pair is the frequency asked for and the one the board must receive. The ends are part
    // of the range: 20 and 300 pass on type 15, and 10 passes on the K40 although type 15 turns it
    // into 100.
    const struct {
        int boardType;
        std::vector<std::pair<int, int>> askedSent;
    } cases[] = {
        {15, {{10, 100}, {350, 100}, {20, 20}, {300, 300}}},
        {sim::kRadioBoardK40, {{150, 100}, {5, 100}, {10, 10}}},
    };
    for (const auto& c : cases) {
        auto board = usbPlate(c.boardType);
        for (const auto& [asked, sent] : c.askedSent) {
            ASSERT_EQ(plate().StartAcquisition(asked, 0, false, 0), 1) << c.boardType << " at " << asked;
            EXPECT_TRUE(plate().Running);
            EXPECT_EQ(board->frequency(), sent) << c.boardType << " at " << asked;
            // A second start on a running plate reports success, and a single stop is still enough
            // to end the measure.
            EXPECT_EQ(plate().StartAcquisition(asked, 0, false, 0), 1) << "already running";
            EXPECT_GT(plate().StopAcquisition(), 0);
            EXPECT_FALSE(plate().Running);
            EXPECT_FALSE(board->measuring());
        }
        // The library is shut down before the next round plugs in a board of the other family.
        NBExit();
    }
}

TEST_F(RadioReads, AStartTheBoardRefusesLeavesThePlateStopped)
{
    auto board = usbPlate();
    // 25 lies inside the range, so it is not replaced by 100 but sent as it is, and the refusal
    // comes back as -2. A garbled acknowledgement gives -3.
    EXPECT_EQ(plate().StartAcquisition(25, 0, false, 0), -2) << "25 Hz is no sampling period of the board";
    EXPECT_FALSE(plate().Running);
    EXPECT_FALSE(board->measuring());

    board->injectFault(sim::RadioFault::WrongReply);
    EXPECT_EQ(plate().StartAcquisition(100, 1, false, 30), -3) << "a bad acknowledgement";
    EXPECT_FALSE(plate().Running);

    // The fault is not withdrawn, yet this start succeeds: a failed start does not block the next
    // one.
    EXPECT_EQ(plate().StartAcquisition(40, 0, false, 0), 1);
    EXPECT_TRUE(plate().Running);
    plate().StopAcquisition();

    // Only the flag is changed, while the simulated board stays connected, so the -3 of both calls
    // comes from the plate's own check.
    plate().Opened = false;
    EXPECT_EQ(plate().StartAcquisition(100, 0, false, 0), -3);
    EXPECT_EQ(plate().StopAcquisition(), -3);
}

TEST_F(RadioReads, AReadBeforeAnyDataClearsTheStartOfTheImageOnly)
{
    for (const bool wifi : {false, true}) {
        auto board = wifi ? wifiPlate() : usbPlate();
        // A value the standing subject never gives (its loads stay under 190).
        std::vector<std::uint8_t> image(2304, 0xFE);
        EXPECT_EQ(plate().ReadImage(image.data(), 1), -2) << "wifi " << wifi;
        // Only the first 16 bytes are cleared when nothing has arrived, so a caller must go by the
        // result -2 and not by the content of the image.
        EXPECT_TRUE(std::all_of(image.begin(), image.begin() + 16, [](auto v) { return v == 0; }));
        EXPECT_TRUE(std::all_of(image.begin() + 16, image.end(), [](auto v) { return v == 0xFE; }));

        ASSERT_EQ(plate().StartAcquisition(100, 0, false, 0), 1);
        // The first frame needs some time after the start, so the read is repeated until it gives
        // 1.
        ASSERT_TRUE(test::waitFor([&] { return plate().ReadImage(image.data(), 1) == 1; })) << "wifi " << wifi;
        // No filler is left in any cell, so a successful read writes the whole image.
        EXPECT_TRUE(std::none_of(image.begin(), image.end(), [](auto v) { return v == 0xFE; }));
        EXPECT_GT(*std::max_element(image.begin(), image.end()), 0) << "the patient stands on the plate";
        plate().StopAcquisition();
        if (wifi) {
            // bytes that hold no whole frame: no image, and the caller's image is left as it was
            link::gBXEN15->Rx.clear();
            // Three bytes are put in the receive buffer by hand, too few for a frame. The result
            // is again -2, but unlike the read before any data this one leaves even the first 16
            // bytes alone.
            const std::uint8_t partial[] = {0xFF, 0x01, 0x02};
            link::gBXEN15->Rx.append(partial, int(sizeof partial));
            const std::vector<std::uint8_t> before = image;
            EXPECT_EQ(plate().ReadImage(image.data(), 1), -2);
            EXPECT_EQ(image, before);
        }
        NBExit();
        link::gPlate->Close();
    }
}

TEST_F(RadioReads, TheDownloadFlagsFollowTheFirmwareAndTheCarrier)
{
    struct Start {
        bool loadCells;
        int flags;
    };
    // The load cells add 1 to the flags and the download while recording adds 4, so both together
    // give 5. The 4 appears only over Wi-Fi with firmware 131, the one case where the download
    // mode is 1.
    const struct {
        bool wifi;
        int firmware;
        int downloadMode;
        std::vector<Start> starts;
    } cases[] = {
        {true, 131, 1, {{false, 4}, {true, 5}}},
        {true, 130, 0, {{false, 0}}},
        {false, 131, 0, {{true, 1}}},
    };
    for (const auto& c : cases) {
        auto board = c.wifi ? wifiPlate(c.firmware) : usbPlate();
        for (const Start& start : c.starts) {
            ASSERT_EQ(plate().StartAcquisition(100, 2, start.loadCells, 30), 1);
            EXPECT_EQ(board->flags(), start.flags) << "wifi " << c.wifi << " firmware " << c.firmware;
            EXPECT_EQ(link::gDownloadMode, c.downloadMode) << "wifi " << c.wifi << " firmware " << c.firmware;
            plate().StopAcquisition();
        }
        NBExit();
        link::gPlate->Close();
        // The server goes after the library has closed its side, and before the next case makes
        // its own or uses USB.
        server.reset();
    }
}

TEST_F(RadioReads, ADeferredRecordingIsReceivedWhole)
{
    constexpr int kImages = 30;
    // The subject walks a left step across the plate, as the library tells him before a foot.
    const sim::SubjectTold step(1);
    for (const int type : {15, sim::kRadioBoardK40}) {
        auto board = usbPlate(type);
        // The two boards differ in size, so the buffer and the offsets below are computed from the
        // plate's own cell count.
        const int cells = plate().CellCount;
        ASSERT_EQ(plate().StartAcquisition(100, 1, false, kImages), 1);
        int a = 0, b = 0;
        std::uint32_t bytes = 0;
        ASSERT_EQ(waitForEnd(a, b, bytes), 1) << "board " << type;
        if (type == 15) {
            // At 100 images a second, 0.1 s is image 10.
            EXPECT_EQ(a, 10) << "the image where the foot landed, 0.1 s in";
            EXPECT_EQ(bytes, std::uint32_t(board->recording().size()));
        } else {
            EXPECT_EQ(a, 1);
            EXPECT_EQ(b, 1);
        }
        std::vector<std::uint8_t> images(std::size_t(kImages * cells));
        std::vector<link::TransferProgress> reports;
        link::TransferControl control;
        control.progress = [&](const link::TransferProgress& p) { reports.push_back(p); };
        // The byte count from waitForEnd tells the download how much to expect, so the wait has to
        // come first. The load cell buffer is null because the start asked for none.
        EXPECT_EQ(plate().DownloadRecording(kImages, bytes, nullptr, images.data(), control), kImages);
        EXPECT_FALSE(plate().Running);
        EXPECT_EQ(link::gBXEN15->Stream.position(), 0) << "the stream is freed";
        for (int i = 0; i < kImages; ++i) {
            // Image i begins at byte i * cells, so a lost or doubled image would shift all those
            // after it and fail here.
            const auto expected = expectedImage(*board, i, 100);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), images.begin() + std::ptrdiff_t(i) * cells))
                << "board " << type << " image " << i;
        }
        if (type == 15) {
            ASSERT_FALSE(reports.empty());
            // The last progress report must reach the total, otherwise a progress display would
            // stop short of the end.
            EXPECT_EQ(reports.back().done, bytes);
            EXPECT_EQ(reports.back().total, bytes);
        } else {
            EXPECT_TRUE(reports.empty()) << "a K40 streams while it records: nothing left to receive";
        }
        NBExit();
    }
}

TEST_F(RadioReads, ARecordingStreamedWhileRecordingOverWifi)
{
    constexpr int kImages = 25;
    // Firmware 131 over Wi-Fi is what makes the board send while it records; the ASSERT on the
    // download mode below checks that this case is really the one tested.
    auto board = wifiPlate(131);
    ASSERT_EQ(plate().StartAcquisition(100, 2, true, kImages), 1);
    ASSERT_EQ(link::gDownloadMode, 1);
    int a = 0, b = 0;
    std::uint32_t bytes = 0;
    ASSERT_EQ(waitForEnd(a, b, bytes), 1);
    EXPECT_EQ(a, 0) << "a coupled recording: the subject stands from the start";
    EXPECT_EQ(bytes, std::uint32_t(board->recording().size()));
    std::vector<std::uint8_t> images(std::size_t(kImages) * 2304);
    // The load cells take 6 bytes per image, in a buffer apart from the images.
    std::vector<std::uint8_t> cells(std::size_t(kImages) * 6);
    EXPECT_EQ(plate().DownloadRecording(kImages, bytes, cells.data(), images.data()), kImages);
    // A recording with the load cells is a posturology one: the subject stands.
    const sim::SceneGenerator stance(sim::RadioBoard::sceneOf(board->config(), false));
    std::vector<std::uint8_t> last(2304);
    stance.renderFrame(kImages - 1, 100, last.data());
    // The last of the 25 images starts at byte 24 * 2304 = 55296, so it is right only if the ones
    // before it took up their full length.
    EXPECT_TRUE(std::equal(last.begin(), last.end(), images.begin() + (kImages - 1) * 2304));
    const auto loads = stance.loadCells(double(kImages - 1) / 100);
    // A load is two bytes, high byte first: 1 and 44 would be 1 * 256 + 44 = 300. The last image's
    // bytes start at 6 * 24 = 144, and its time is 24 / 100 = 0.24 s.
    EXPECT_EQ((cells[6 * (kImages - 1)] << 8) | cells[6 * (kImages - 1) + 1], loads[0]);
}

TEST_F(RadioReads, ADownloadCutShortSaysHowManyImagesCame)
{
    constexpr int kImages = 30;
    const sim::SubjectTold step(1);
    test::LogCapture log;
    auto board = usbPlate();
    // The fault hits the download only: the start and the wait for the end still succeed and
    // report a byte count.
    board->injectFault(sim::RadioFault::CutDownload);
    ASSERT_EQ(plate().StartAcquisition(100, 1, false, kImages), 1);
    int a = 0, b = 0;
    std::uint32_t bytes = 0;
    ASSERT_EQ(waitForEnd(a, b, bytes), 1);
    std::vector<std::uint8_t> images(std::size_t(kImages) * 2304);
    // The result is the number of images received, so a caller must compare it with the number
    // asked for: a short download is not reported as an error code.
    const int came = plate().DownloadRecording(kImages, bytes, nullptr, images.data());
    EXPECT_GT(came, 0);
    EXPECT_LT(came, kImages) << "half the recording came";
    EXPECT_FALSE(plate().Running);
    // Either message is accepted, since both tell of data that stopped coming.
    EXPECT_TRUE(log.contains("buffer ne s'incrémente plus") || log.contains("fin acqui silence 500ms"));
    // The images that did arrive are usable: the first one is complete and in its place.
    const auto first = expectedImage(*board, 0, 100);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), images.begin()));

    // A byte count of 0 gives the error -4 and not a count of 0 images.
    EXPECT_EQ(plate().DownloadRecording(kImages, 0, nullptr, images.data()), -4) << "nothing to receive";
}
