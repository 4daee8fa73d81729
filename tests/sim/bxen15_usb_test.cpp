// The radio-board link over USB, end to end through the simulated FTDI devices.
#include "radiotestsupport.h"
#include "library/link/downloadextractor.h"
#include "library/link/ftdithread.h"
#include "library/link/logcapture.h"
#include "library/link/probes.h"
#include "library/link/pump.h"
#include "support/testenv.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace norv;
using namespace norv::link;
using norv::test::UsbPlate;

namespace {

// Keeps the commands whose first byte is one of firsts, in the order the board received them. The
// cast to an unsigned byte matters where char is signed: 0xF0 would otherwise read as -16 and
// match nothing. A command must hold at least one byte.
std::vector<QByteArray> commandsStartingWith(const sim::RadioBoard& board, std::initializer_list<int> firsts)
{
    std::vector<QByteArray> out;
    for (const auto& c : board.commands())
        for (int f : firsts)
            if (std::uint8_t(c.bytes[0]) == f)
                out.push_back(c.bytes);
    return out;
}

// Builds a byte string from integers, so that expected commands can be written as in {0x0D, 1,
// 0xFF}. Values are cut to eight bits.
QByteArray b(std::initializer_list<int> v)
{
    QByteArray out;
    for (int x : v)
        out.append(char(std::uint8_t(x)));
    return out;
}

} // namespace

// Opens each board type by its number and checks the geometry read from it. An image takes one
// byte per sensor, so 48 x 48 gives 2304 bytes, 40 x 40 gives 1600 and 64 x 64 gives 4096.
TEST(Bxen15Usb, EachBoardTypeIsFoundAndOpenedWithItsMatrix)
{
    struct Case {
        int type, rows, columns;
    };
    for (const Case c : {Case{15, 48, 48}, Case{17, 48, 48}, Case{19, 40, 40}, Case{21, 64, 64}}) {
        UsbPlate plate(sim::RadioBoardConfig::forType(c.type));
        EXPECT_EQ(plate.open(c.type), c.type);
        EXPECT_TRUE(plate.link->IsOpen);
        EXPECT_FALSE(plate.link->IsWifi);
        EXPECT_EQ(plate.link->Rows, c.rows);
        EXPECT_EQ(plate.link->Columns, c.columns);
        EXPECT_EQ(plate.link->ImageBytes, c.rows * c.columns);
        EXPECT_EQ(plate.link->Firmware, 131);
        EXPECT_TRUE(plate.link->NewFirmware);
        EXPECT_FALSE(plate.link->DownloadCapable) << "download while recording is a Wi-Fi matter";
        EXPECT_EQ(plate.link->ReplyTimeout, 450);
        EXPECT_EQ(plate.link->CloseUsb(), 1);
        // Closing has to give back the device handle, or the next open could find the device busy.
        EXPECT_EQ(plate.backend->openHandles(), 0);
    }
}

// The device list holds a foreign device at 0, a board that cannot be opened at 1 and the wanted
// type 19 at 2. The result is the position in that whole list, so skipped devices still count.
TEST(Bxen15Usb, TheSearchSkipsOtherDevicesAndFailedOpens)
{
    test::LogCapture log;
    auto backend = std::make_shared<sim::SimFtdiBackend>();
    backend->addOtherDevice(ftdi::Device232R);
    const int failing = backend->addBoard(std::make_shared<sim::RadioBoard>());
    backend->setOpenFails(failing, true);
    backend->addBoard(std::make_shared<sim::RadioBoard>(sim::RadioBoardConfig::forType(19)));
    auto link = std::make_unique<TBXEN15>(backend);
    EXPECT_EQ(link->FindUsbDevice(19), 2);
    EXPECT_TRUE(log.contains("Open Usb Device : ret code 3 "));
    EXPECT_EQ(backend->openHandles(), 0) << "the search leaves nothing open";
}

// Each failure has its own code: -10 when a board answers but is of another type, -24 when it does
// not answer, and -1 when there is no device at all.
TEST(Bxen15Usb, SearchFailures)
{
    {
        UsbPlate plate(sim::RadioBoardConfig::forType(17));
        EXPECT_EQ(plate.link->FindUsbDevice(15), -10);
    }
    {
        UsbPlate plate(sim::RadioBoardConfig::forType(sim::kRadioBoardK40));
        EXPECT_EQ(plate.link->FindUsbDevice(15), -10);
    }
    {
        UsbPlate plate;
        plate.board->silenceFor(10000);
        EXPECT_EQ(plate.link->FindUsbDevice(15), -24);
    }
    {
        auto link = std::make_unique<TBXEN15>(std::make_shared<sim::SimFtdiBackend>());
        EXPECT_EQ(link->FindUsbDevice(15), -1);
        EXPECT_EQ(link->OpenUsb(0), -1);
    }
}

TEST(Bxen15Usb, AMatrixOf70RowsIsUsedAs40By40)
{
    test::LogCapture log;
    UsbPlate plate;
    // Bytes 28 and 29 of the board's memory hold its rows and columns. They are changed before
    // opening because that is when the link reads them.
    plate.board->writeMemory(28, b({70, 48}));
    EXPECT_EQ(plate.open(), 15);
    EXPECT_EQ(plate.link->Rows, 40);
    EXPECT_EQ(plate.link->Columns, 40);
    EXPECT_EQ(plate.link->ImageBytes, 1600);
    EXPECT_TRUE(log.contains("Matrix not recognized 70x48"));
}

// Extra bytes ahead of a memory reply must not shift the block handed to the caller: the first
// letter stays at 0 and the board type at 2, as in a clean reply.
TEST(Bxen15Usb, AThirteenByteMemoryReplyIsShiftedByThree)
{
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    plate.board->injectFault(sim::RadioFault::StrayPrefix);
    std::uint8_t block[8] = {};
    EXPECT_EQ(plate.link->ReadIdentBlock(block), 8);
    EXPECT_EQ(block[0], 'N');
    EXPECT_EQ(block[2], 15);
    EXPECT_EQ(block[7], 1);
}

// With this firmware, opening rewrites each of two settings words: it reads the word, writes it
// one higher, then writes the first value back after a pause. Word 1 goes 0x0010, 0x0011, 0x0010
// and word 2 goes 0x0120, 0x0121, 0x0120, so the settings end unchanged.
TEST(Bxen15Usb, Firmware119RefreshesItsTwoSettingsWords)
{
    sim::RadioBoardConfig config = sim::RadioBoardConfig::forType(15);
    config.firmware = 119;
    config.settingsWords = {0x0010, 0x0120};
    UsbPlate plate(config);
    const int index = plate.link->FindUsbDevice(15);
    ASSERT_EQ(index, 0);
    // The search has its own exchanges with the board. They are cleared so that only what OpenUsb
    // sends is compared.
    plate.board->clearCommands();
    ASSERT_EQ(plate.link->OpenUsb(index), 15);
    EXPECT_FALSE(plate.link->NewFirmware);
    // Keeps just the reads (0x0D) and writes (0x0C) of words 1 and 2. Other commands sent while
    // opening would upset the count and the order below.
    std::vector<sim::RadioBoard::Command> words;
    for (const auto& c : plate.board->commands())
        if ((c.bytes[0] == 0x0C || c.bytes[0] == 0x0D) && (c.bytes[1] == 1 || c.bytes[1] == 2))
            words.push_back(c);
    const QByteArray expected[] = {
        b({0x0D, 1, 0xFF}), b({0x0C, 1, 0x00, 0x11, 0xFF}), b({0x0C, 1, 0x00, 0x10, 0xFF}),
        b({0x0D, 2, 0xFF}), b({0x0C, 2, 0x01, 0x21, 0xFF}), b({0x0C, 2, 0x01, 0x20, 0xFF}),
    };
    ASSERT_EQ(words.size(), std::size(expected));
    for (std::size_t i = 0; i < words.size(); ++i)
        EXPECT_EQ(words[i].bytes.toHex(), expected[i].toHex()) << i;
    using std::chrono::milliseconds;
    // The limit is 290 rather than 300 to leave 10 ms for timer rounding.
    EXPECT_GE(words[2].at - words[1].at, milliseconds(290)) << "written back 300 ms later";
    EXPECT_GE(words[3].at - words[2].at, milliseconds(290)) << "the second word 300 ms after";
    EXPECT_GE(words[5].at - words[4].at, milliseconds(290));
    // The commands number the words from 1, the simulated board from 0.
    EXPECT_EQ(plate.board->parameterWord(0), 0x0010);
    EXPECT_EQ(plate.board->parameterWord(1), 0x0120);
}

TEST(Bxen15Usb, StartFrequencies)
{
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    plate.board->clearCommands();
    // A frequency of 25 Hz is refused before anything goes out, which the empty command list
    // confirms.
    EXPECT_EQ(plate.link->StartMeasure(25, 0, 0, 2, 0), -2);
    EXPECT_TRUE(plate.board->commands().empty()) << "nothing is sent";
    // The last argument asks for the load cells, and the board receives it as its flags. The 10 Hz
    // requested is then raised to 20 instead of being refused.
    EXPECT_EQ(plate.link->StartMeasure(10, 0, 0, 2, 1), 1);
    EXPECT_EQ(plate.board->frequency(), 20) << "load cells need 20 Hz at least";
    EXPECT_EQ(plate.board->flags(), 1);
    const auto starts = commandsStartingWith(*plate.board, {0x0E});
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.front().left(5).toHex(), b({0x0E, 0x00, 0x26, 0x25, 0xA0}).toHex());
    EXPECT_EQ(plate.link->StopMeasure(), 11);
    EXPECT_FALSE(plate.board->measuring());
}

// Follows a live measure from start to stop: the receive thread fills Rx, and ParseLiveFrames
// copies out an image and returns its tag. The tag tells which simulated image to compare with, so
// images skipped between two reads do no harm.
TEST(Bxen15Usb, LiveFramesEndToEnd)
{
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    ASSERT_EQ(plate.link->StartMeasure(100, 0, 0, 2, 0), 1);
    EXPECT_TRUE(plate.link->Thread()->Running());
    // Five images of 2304 bytes are awaited, 11520 bytes in all.
    EXPECT_EQ(plate.link->Expected, 5 * 2304);
    EXPECT_EQ(plate.link->ReplyTimeout, 350);
    std::vector<std::uint8_t> image(2304);
    int previous = -1;
    for (int read = 0; read < 4; ++read) {
        ASSERT_TRUE(test::waitFor([&] { return plate.link->Rx.count() > 0; }, 30000));
        // No buffer is given for the load cells because this measure was started without them.
        const int tag = plate.link->ParseLiveFrames(image.data(), nullptr, 1);
        ASSERT_GE(tag, 0);
        EXPECT_NE(tag, previous) << "newer images come";
        previous = tag;
        EXPECT_TRUE(test::isImageOfTag(plate.board->config(), tag, 100, image)) << "image " << tag;
    }
    EXPECT_GT(plate.link->Counters.images, 0);
    EXPECT_GE(plate.link->StopMeasure(), 11);
    EXPECT_FALSE(plate.board->measuring());
    // Stopping the measure also has to end the receive thread, not just quiet the board.
    EXPECT_FALSE(plate.link->Thread()->Running());
}

TEST(Bxen15Usb, LiveFramesWithLoadCells)
{
    sim::RadioBoardConfig config = sim::RadioBoardConfig::forType(15);
    config.emptyTare = false; // a subject stands on the plate as the load cells stream
    UsbPlate plate(config);
    ASSERT_EQ(plate.open(), 15);
    ASSERT_EQ(plate.link->StartMeasure(100, 0, 0, 2, 1), 1);
    std::vector<std::uint8_t> image(2304);
    std::uint8_t cells[6] = {};
    ASSERT_TRUE(test::waitFor([&] { return plate.link->Rx.count() > 0; }, 30000));
    const int tag = plate.link->ParseLiveFrames(image.data(), cells, 1);
    ASSERT_GE(tag, 0);
    const auto expected = test::expectedLoadCells(plate.board->config(), tag, 100, false);
    // Each load cell is two bytes, high byte first, so six bytes carry three cells: 0x01 then 0x2C
    // would read as 300.
    EXPECT_EQ((cells[0] << 8) | cells[1], expected[0]);
    EXPECT_EQ((cells[2] << 8) | cells[3], expected[1]);
    EXPECT_EQ((cells[4] << 8) | cells[5], expected[2]);
    plate.link->StopMeasure();
}

// A deferred recording stays in the board until it is asked for. The order is start, wait for the
// end report, download the number of bytes it gives, stop, then cut the stream into images.
TEST(Bxen15Usb, DeferredRecordingAndDownload)
{
    // The subject walks a left step across the plate, as the library tells him before a foot.
    const sim::SubjectTold step(1);
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    constexpr int kImages = 30;
    ASSERT_EQ(plate.link->StartMeasure(100, 1, kImages, 2, 0), 1);
    EXPECT_FALSE(plate.link->Streaming);
    // Only a short report of 10 bytes is awaited at this stage, where a live measure awaits whole
    // images.
    EXPECT_EQ(plate.link->Expected, 10);
    int a = 0, bCount = 0;
    std::uint32_t n = 0;
    int ended = -1;
    // The report comes once the recording is over, so a try may return something other than 1. Ten
    // tries keep a mute board from hanging the test.
    for (int attempt = 0; attempt < 10 && ended != 1; ++attempt)
        ended = plate.link->ParseEndInfo(&a, &bCount, &n);
    ASSERT_EQ(ended, 1);
    EXPECT_EQ(a, 10) << "the image where the foot landed, 0.1 s in";
    EXPECT_EQ(n, std::uint32_t(plate.board->recording().size()));

    EXPECT_EQ(plate.link->StartDownload(n, kImages), 2);
    EXPECT_TRUE(plate.link->Streaming);
    // Leaves as soon as all n bytes are in or the end marker is seen, and after 50 waits in any
    // case.
    for (int pass = 0; pass < 50 && plate.link->Stream.position() < n && !plate.link->EndFlag; ++pass)
        plate.link->frameEvent.wait(2000);
    // The receive thread marks the end just after it has written the last bytes.
    EXPECT_TRUE(test::waitFor([&] { return plate.link->EndFlag.load(); }, 30000)) << "the recording ends with FF FF FF";
    EXPECT_EQ(plate.link->Stream.position(), std::int64_t(n));
    plate.link->StopMeasure();
    plate.link->Streaming = false;
    std::vector<std::uint8_t> images(std::size_t(kImages) * 2304);
    EXPECT_EQ(plate.link->ExtractDownloadedImages(images.data(), nullptr, n, kImages), kImages);
    for (int i = 0; i < kImages; ++i) {
        const auto expected = test::expectedImage(plate.board->config(), i, 100);
        // Images lie one after the other without gaps, so image 2 starts at byte 4608.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), images.begin() + std::ptrdiff_t(i) * 2304)) << "image " << i;
    }
}

// The size announced here is close to 4 GiB. The stream limit has to come from the 30 images asked
// for plus a margin of 30000 bytes, not from the board's figure.
TEST(Bxen15Usb, TheDownloadStreamIsBoundedByTheAnnouncedImages)
{
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    plate.link->StartDownload(0xFFFFFFF0u, 30);
    EXPECT_EQ(plate.link->Stream.limit(), MaxRecordingBytes(30, 2304) + 30000);
    plate.link->StopMeasure();
}

TEST(Bxen15Usb, BoardMemoryOperations)
{
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    float coefficients[4] = {};
    QString date;
    EXPECT_EQ(plate.link->ReadLoadCellCoefficients(coefficients, &date), 1);
    EXPECT_FLOAT_EQ(coefficients[0], 1.234f);
    EXPECT_FLOAT_EQ(coefficients[1], 1.25f);
    EXPECT_FLOAT_EQ(coefficients[2], 1.198f);
    EXPECT_FLOAT_EQ(coefficients[3], 0.0f);
    EXPECT_EQ(date, "14/3/23");

    std::uint8_t name[16] = {'S', 'A', 'L', 'L', 'E', '2'};
    EXPECT_EQ(plate.link->WriteMemory(64, 16, name), 1);
    // Seven bytes are compared: the six letters and the zero after them, from the zero-filled rest
    // of the buffer.
    EXPECT_EQ(plate.board->memory(64, 7), QByteArray("SALLE2\0", 7));
    std::uint8_t back[16] = {};
    EXPECT_EQ(plate.link->ReadMemory(64, 16, back), 16);
    EXPECT_EQ(std::memcmp(back, name, 16), 0);
    // Word 3 is the firmware version, high byte first: 0x01 and 0x1F are 1 and 31, which matches
    // the 131 read on opening.
    EXPECT_EQ(plate.link->ReadParam(3), 0x011F);
    EXPECT_EQ(plate.link->WriteParam(0, 0x0011), 1);
}

// A reply with the wrong content gives -3 and one that lacks a byte gives -2. Each injected fault
// spoils one exchange, so it is set again before every command that should fail.
TEST(Bxen15Usb, BadRepliesGiveTheirCodes)
{
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    std::uint8_t block[8];
    plate.board->injectFault(sim::RadioFault::WrongReply);
    EXPECT_EQ(plate.link->ReadMemory(8, 8, block), -3);
    plate.board->injectFault(sim::RadioFault::DropByte);
    EXPECT_EQ(plate.link->ReadMemory(8, 8, block), -2);
    plate.board->injectFault(sim::RadioFault::WrongReply);
    EXPECT_EQ(plate.link->ReadParam(3), -3);
    plate.board->injectFault(sim::RadioFault::WrongReply);
    EXPECT_EQ(plate.link->WriteMemory(64, 1, block), -3);
    // No fault is set here. Reading all eight bytes shows that nothing of the spoiled replies was
    // left to confuse the next one.
    EXPECT_EQ(plate.link->ReadMemory(8, 8, block), 8) << "the next command is read right";
    plate.board->injectFault(sim::RadioFault::WrongReply);
    EXPECT_EQ(plate.link->StartMeasure(100, 0, 0, 2, 0), -3);
    plate.link->StopMeasure();
}

// The board stays mute for longer than the three commands may take. Three reply windows of 450 ms
// make 1350 ms, and the limit of 6000 leaves room for a slow machine.
TEST(Bxen15Usb, EveryWaitIsBounded)
{
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    plate.board->silenceFor(20000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(plate.link->ReadParam(3), -2);
    std::uint8_t block[8];
    EXPECT_EQ(plate.link->ReadMemory(8, 8, block), -2);
    EXPECT_EQ(plate.link->StartMeasure(100, 0, 0, 2, 0), -3);
    EXPECT_LT(clock.elapsed(), 6000) << "about 1.4 s of reply windows";
}

TEST(Bxen15Usb, EmptyPlateLoadCells)
{
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    // Filled with -1 so that an entry the call leaves untouched shows up. The fourth must come
    // back as 0 although only three cells are compared.
    int values[4] = {-1, -1, -1, -1};
    const int tag = plate.link->MeasureEmptyPlate(values);
    ASSERT_GE(tag, 0);
    // The tare is taken on the cleared plate: the board reads its empty load cells.
    const auto expected = sim::RadioBoard::kEmptyLoadCells;
    EXPECT_EQ(values[0], expected[0]);
    EXPECT_EQ(values[1], expected[1]);
    EXPECT_EQ(values[2], expected[2]);
    EXPECT_EQ(values[3], 0);
    // The test never calls StopMeasure: the tare measure has to stop the board by itself.
    EXPECT_FALSE(plate.board->measuring());
}

TEST(Bxen15Usb, SleepIsRefusedWhileStreaming)
{
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    // The flag value 4 makes the recording stream at once, unlike the deferred recording started
    // with 0.
    ASSERT_EQ(plate.link->StartMeasure(100, 1, 50, 2, 4), 1);
    EXPECT_TRUE(plate.link->Streaming);
    plate.board->clearCommands();
    // The refusal comes before any command is sent. After StopMeasure the same call goes through
    // and returns 2.
    EXPECT_EQ(plate.link->GoToSleep(), -1);
    EXPECT_TRUE(plate.board->commands().empty());
    plate.link->StopMeasure();
    EXPECT_EQ(plate.link->GoToSleep(), 2);
    // The command is only sent at first; the board falls asleep a little later, hence the wait.
    EXPECT_TRUE(test::waitFor([&] { return plate.board->asleep(); }, 30000));
}

// The K40 differs from the other boards in its line speed, its stop command and its recordings. It
// streams a recording as soon as it is started, so StartDownload is not called here.
TEST(Bxen15Usb, K40EndToEnd)
{
    UsbPlate plate(sim::RadioBoardConfig::forType(sim::kRadioBoardK40));
    ASSERT_EQ(plate.open(kBoardTypeK40), kBoardTypeK40);
    EXPECT_EQ(plate.backend->baudRate(0), 2'000'000u);
    EXPECT_EQ(plate.link->Rows, 40);
    EXPECT_EQ(plate.link->ImageBytes, 1600);

    ASSERT_EQ(plate.link->StartMeasure(50, 0, 0, 2, 0), 1);
    EXPECT_TRUE(plate.board->measuring());
    std::vector<std::uint8_t> image(1600);
    ASSERT_TRUE(test::waitFor([&] { return plate.link->Rx.count() > 0; }, 30000));
    const int tag = plate.link->ParseLiveFrames(image.data(), nullptr, 1);
    ASSERT_GE(tag, 0);
    EXPECT_TRUE(test::isImageOfTag(plate.board->config(), tag, 50, image));
    // Cleared so that the count of 0x15 commands covers the stop alone.
    plate.board->clearCommands();
    EXPECT_EQ(plate.link->StopMeasure(), 2);
    EXPECT_EQ(commandsStartingWith(*plate.board, {0x15}).size(), 1u);
    EXPECT_FALSE(plate.board->measuring());

    // Deferred: the K40 streams its recording and ends it with FF FF FF.
    const sim::SubjectTold step(1);
    constexpr int kImages = 20;
    ASSERT_EQ(plate.link->StartMeasure(100, 1, kImages, 2, 0), 1);
    EXPECT_TRUE(plate.link->Streaming);
    ASSERT_TRUE(test::waitFor([&] { return plate.link->EndFlag.load(); }, 30000));
    // The length is read before the stop, while the stream still holds exactly the recording that
    // is to be cut into images.
    const std::int64_t bytes = plate.link->Stream.position();
    plate.link->StopMeasure();
    std::vector<std::uint8_t> images(std::size_t(kImages) * 1600);
    EXPECT_EQ(plate.link->ExtractDownloadedImages(images.data(), nullptr, bytes, kImages), kImages);
    const auto last = test::expectedImage(plate.board->config(), kImages - 1, 100);
    EXPECT_TRUE(std::equal(last.begin(), last.end(), images.begin() + (kImages - 1) * 1600));
}

// Once the device is gone, a read fails with a negative code and closing returns -3 where it would
// otherwise return 1.
TEST(Bxen15Usb, AnUnpluggedDeviceClosesWithItsCode)
{
    UsbPlate plate;
    ASSERT_EQ(plate.open(), 15);
    plate.backend->setUnplugged(0, true);
    std::uint8_t block[8];
    EXPECT_LT(plate.link->ReadIdentBlock(block), 0);
    EXPECT_EQ(plate.link->CloseUsb(), -3);
}

// The probe is given no backend, so each block installs its own simulated plate for as long as it
// lasts. A K40 gives 16 and a type 15 board gives -1.
TEST(Bxen15Usb, TheProbeFindsAK40)
{
    {
        ftdi::ScopedBackend scoped(sim::makeSimulatedPlate(sim::RadioBoardConfig::forType(sim::kRadioBoardK40)));
        EXPECT_EQ(ProbeRadioBoard(88), 16);
    }
    {
        ftdi::ScopedBackend scoped(sim::makeSimulatedPlate(sim::RadioBoardConfig::forType(15)));
        EXPECT_EQ(ProbeRadioBoard(88), -1);
    }
}
