// The radio-board link over Wi-Fi, end to end through the simulated plate's TCP server on the
// loopback address.
#include "radiotestsupport.h"
#include "library/link/logcapture.h"
#include "library/link/pump.h"
#include "support/testenv.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace norv;
using namespace norv::link;
using norv::test::WifiPlate;

// Connecting returns the image size in bytes, 48 x 48 = 2304, once the board's information has
// been read. Memory reads then work as they do over USB.
TEST(Bxen15Wifi, ConnectingReadsTheBoardInformation)
{
    test::LogCapture log;
    WifiPlate plate;
    ASSERT_TRUE(plate.listening);
    EXPECT_EQ(plate.connect(), 2304);
    EXPECT_TRUE(plate.link->IsWifi);
    EXPECT_TRUE(plate.link->IsOpen);
    EXPECT_EQ(plate.link->BoardType, 15);
    EXPECT_TRUE(plate.link->DownloadCapable) << "firmware 1.31 over Wi-Fi";
    EXPECT_TRUE(log.contains("con  127.0.0.1"));
    std::uint8_t block[8] = {};
    EXPECT_EQ(plate.link->ReadIdentBlock(block), 8);
    EXPECT_EQ(block[2], 15);
    float coefficients[4] = {};
    QString date;
    EXPECT_EQ(plate.link->ReadLoadCellCoefficients(coefficients, &date), 1);
    EXPECT_FLOAT_EQ(coefficients[1], 1.25f);
    EXPECT_EQ(plate.link->CloseWifi(), 1);
}

// Version 130 is just below the 131 that gives both abilities in the other tests, so it pins the
// limit. The size is 1600 because type 19 has 40 x 40 sensors.
TEST(Bxen15Wifi, AnOlderFirmwareCannotStreamItsRecording)
{
    sim::RadioBoardConfig config = sim::RadioBoardConfig::forType(19);
    config.firmware = 130;
    WifiPlate plate(config);
    EXPECT_EQ(plate.connect(), 1600);
    EXPECT_FALSE(plate.link->DownloadCapable);
    EXPECT_FALSE(plate.link->NewFirmware);
}

TEST(Bxen15Wifi, ARefusedConnectionIsReported)
{
    test::LogCapture log;
    quint16 port = 0;
    {
        // Listening on port 0 lets the system choose a free port. The server closes at the end of
        // the block, which leaves a port number where nothing listens.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    auto link = std::make_unique<TBXEN15>();
    link->SetServerAddress("127.0.0.1");
    link->SetServerPort(port);
    // A result of 1 only says that connecting has begun. The image size stays at -1 and the
    // refusal shows in the wait, which returns 999.
    EXPECT_EQ(link->OpenWifi(), 1);
    EXPECT_EQ(link->ImageBytes, -1);
    EXPECT_EQ(link->WaitWifiMatrix(5000), 999);
    EXPECT_TRUE(log.contains("Connect Error #0"));
}

TEST(Bxen15Wifi, LiveFramesEndToEnd)
{
    sim::RadioBoardConfig config = sim::RadioBoardConfig::forType(15);
    config.emptyTare = false; // a subject stands on the plate as the load cells stream
    WifiPlate plate(config);
    ASSERT_EQ(plate.connect(), 2304);
    EXPECT_EQ(plate.link->StartMeasure(100, 0, 0, 2, 1), 11) << "over Wi-Fi the bytes sent";
    std::vector<std::uint8_t> image(2304);
    std::uint8_t cells[6] = {};
    int previous = -1;
    for (int read = 0; read < 3; ++read) {
        // One image with its load cells takes 2304 + 6 = 2310 bytes. Waiting for more than 3000
        // leaves room for a frame that was cut at the start.
        ASSERT_TRUE(test::waitFor([&] { return plate.link->Rx.count() > 3000; }, 30000));
        const int tag = plate.link->ParseLiveFrames(image.data(), cells, 1);
        ASSERT_GE(tag, 0);
        EXPECT_NE(tag, previous);
        previous = tag;
        EXPECT_TRUE(test::isImageOfTag(plate.board->config(), tag, 100, image)) << "image " << tag;
        const auto expected = test::expectedLoadCells(plate.board->config(), tag, 100, false);
        // The third cell is in bytes 4 and 5, high byte first.
        EXPECT_EQ((cells[4] << 8) | cells[5], expected[2]);
    }
    EXPECT_EQ(plate.link->StopMeasure(), 11);
    EXPECT_FALSE(plate.board->measuring());
}

// The flag value 4 sends the images while they are being recorded, so no StartDownload follows.
// The end marker closes the stream first, and only then is the end report read.
TEST(Bxen15Wifi, ARecordingStreamedWhileRecording)
{
    // The subject walks a left step across the plate, as the library tells him before a foot.
    const sim::SubjectTold step(1);
    WifiPlate plate;
    ASSERT_EQ(plate.connect(), 2304);
    constexpr int kImages = 30;
    ASSERT_EQ(plate.link->StartMeasure(100, 1, kImages, 2, 4), 1);
    EXPECT_TRUE(plate.link->Streaming);
    ASSERT_TRUE(test::waitFor([&] { return plate.link->EndFlag.load(); }, 30000));
    EXPECT_FALSE(plate.link->Streaming) << "the end marker ends the streaming";
    int a = 0, b = 0;
    std::uint32_t n = 0;
    EXPECT_EQ(plate.link->ReadEndInfo(&a, &b, &n), 1);
    EXPECT_EQ(a, 10) << "the image where the foot landed, 0.1 s in";
    // The report's byte count has to match what was received, which shows that nothing was lost on
    // the way.
    EXPECT_EQ(std::int64_t(n), plate.link->Stream.position());
    std::vector<std::uint8_t> images(std::size_t(kImages) * 2304);
    EXPECT_EQ(plate.link->ExtractDownloadedImages(images.data(), nullptr, n, kImages), kImages);
    const auto first = test::expectedImage(plate.board->config(), 0, 100);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), images.begin()));
}

// The flag value 1 records the load cells and leaves the recording in the board. It is then
// fetched as over USB: end report, download, stop, extraction.
TEST(Bxen15Wifi, ADeferredRecordingDownloaded)
{
    WifiPlate plate;
    ASSERT_EQ(plate.connect(), 2304);
    constexpr int kImages = 25;
    ASSERT_EQ(plate.link->StartMeasure(100, 1, kImages, 2, 1), 1);
    EXPECT_FALSE(plate.link->Streaming);
    int a = 0, b = 0, ended = -1;
    std::uint32_t n = 0;
    for (int attempt = 0; attempt < 10 && ended != 1; ++attempt)
        ended = plate.link->ParseEndInfo(&a, &b, &n);
    ASSERT_EQ(ended, 1);
    EXPECT_EQ(a, 0) << "a subject standing from the start";
    EXPECT_EQ(plate.link->StartDownload(n, kImages), 2);
    for (int pass = 0; pass < 50 && plate.link->Stream.position() < n && !plate.link->EndFlag; ++pass)
        plate.link->frameEvent.wait(2000);
    EXPECT_EQ(plate.link->Stream.position(), std::int64_t(n));
    EXPECT_TRUE(plate.link->EndFlag);
    plate.link->StopMeasure();
    std::vector<std::uint8_t> images(std::size_t(kImages) * 2304);
    // Three cells of two bytes for each image, 25 x 6 = 150 bytes. The cells of the last image
    // start at byte 144.
    std::vector<std::uint8_t> cells(std::size_t(kImages) * 6);
    EXPECT_EQ(plate.link->ExtractDownloadedImages(images.data(), cells.data(), n, kImages), kImages);
    // A recording with the load cells is a posturology one: the subject stands.
    const auto last = test::expectedImage(plate.board->config(), kImages - 1, 100, false);
    EXPECT_TRUE(std::equal(last.begin(), last.end(), images.begin() + (kImages - 1) * 2304));
    const auto lastCells = test::expectedLoadCells(plate.board->config(), kImages - 1, 100, false);
    EXPECT_EQ((cells[6 * (kImages - 1)] << 8) | cells[6 * (kImages - 1) + 1], lastCells[0]);
}

// A reply that misses its wait must not be taken for the answer to the next command, or every
// later reply would be one behind.
TEST(Bxen15Wifi, ALateReplyDoesNotShiftTheNextOne)
{
    WifiPlate plate;
    ASSERT_EQ(plate.connect(), 2304);
    plate.board->injectFault(sim::RadioFault::LateReply);
    // The wait ends with -2, but the reply is still on its way.
    EXPECT_EQ(plate.link->ReadParam(3), -2) << "the firmware word comes too late";
    PumpMessages(800); // it arrives now, after its wait
    // The late firmware word is already there when this command goes out, so the link has to drop
    // it before waiting for its own reply.
    EXPECT_EQ(plate.link->ReadParam(4), 0x0203) << "the next reply is the FPGA word, not the stale one";
}

TEST(Bxen15Wifi, SleepAndClose)
{
    WifiPlate plate;
    ASSERT_EQ(plate.connect(), 2304);
    EXPECT_EQ(plate.link->GoToSleep(), 2);
    EXPECT_TRUE(test::waitFor([&] { return plate.board->asleep(); }, 30000));
    EXPECT_EQ(plate.link->CloseWifi(), 1);
    // Once the connection is closed, sending reports -1.
    EXPECT_EQ(plate.link->Send(2), -1);
}
