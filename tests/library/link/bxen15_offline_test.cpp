// The link without a carrier: what it does with received Wi-Fi chunks, the server address rule,
// and the refusals that need no board.
#include "framebytes.h"
#include "logcapture.h"
#include "library/link/bxen15.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

using namespace norv::link;
using norv::test::bytes;
using norv::test::makeFrame;

namespace {
// Counts up from first and wraps at 256, so the value found at an index tells which source byte
// landed there.
std::vector<std::uint8_t> filled(int n, int first)
{
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[std::size_t(i)] = std::uint8_t(first + i);
    return v;
}
} // namespace

TEST(Bxen15Offline, AWifiChunkThatWouldOverflowRestartsTheBuffer)
{
    norv::test::LogCapture log;
    auto link = std::make_unique<TBXEN15>();
    const auto waiting = filled(50000, 0);
    link->AcceptWifiChunk(waiting.data(), 50000);
    EXPECT_EQ(link->Rx.count(), 50000);
    const auto chunk = filled(30000, 7);
    // 50000 + 30000 exceeds the 65536 bytes the buffer holds, so the waiting bytes are dropped and
    // only the first 2000 of the new chunk are kept. Index 1999 then holds 2006 mod 256 = 214.
    link->AcceptWifiChunk(chunk.data(), 30000);
    EXPECT_EQ(link->Rx.count(), 2000);
    EXPECT_EQ(link->Rx[0], 7);
    EXPECT_EQ(link->Rx[1999], std::uint8_t(7 + 1999));
    EXPECT_TRUE(log.contains("OVERLOAD buffer wifi"));
}

TEST(Bxen15Offline, WifiChunksFillTheBufferUpToItsSizeAndNoFurther)
{
    auto link = std::make_unique<TBXEN15>();
    const auto a = filled(1000, 0);
    // 1000 + 64536 = 65536, exactly the buffer's size: a chunk that fills it to the last byte
    // still fits and causes no restart.
    const auto b = filled(64536, 0);
    link->AcceptWifiChunk(a.data(), 1000);
    link->AcceptWifiChunk(b.data(), 64536);
    EXPECT_EQ(link->Rx.count(), kLinkBufferSize);
    // A small chunk that no longer fits: the buffer restarts with the chunk, whole.
    const auto c = filled(100, 9);
    link->AcceptWifiChunk(c.data(), 100);
    EXPECT_EQ(link->Rx.count(), 100);
    EXPECT_EQ(link->Rx[0], 9);
}

TEST(Bxen15Offline, UsbLiveChunksFollowTheBytesNotParsedAndRestartWhenTheyWouldNotFit)
{
    RxBuffer rx;
    auto chunk = [&](int size, int first) {
        const auto bytes = filled(size, first);
        // The callback gets the place to write and the room left there, and returns how many bytes
        // it wrote; the min keeps the copy inside that room.
        return rx.fillAtEnd(size, [&](std::uint8_t* at, int room) {
            const int n = std::min(size, room);
            std::copy_n(bytes.begin(), n, at);
            return n;
        });
    };
    // A frame cut over two reads comes back whole.
    EXPECT_EQ(chunk(1000, 0), 1000);
    // Starting at 1000 % 256 = 232 carries the count on across the cut, so index 1499 holds 1499
    // mod 256 = 219 only if the two reads join up.
    EXPECT_EQ(chunk(500, 1000 % 256), 500);
    ASSERT_EQ(rx.count(), 1500);
    EXPECT_EQ(rx[1499], std::uint8_t(1499));
    // The newest bytes win over a full buffer.
    EXPECT_EQ(chunk(kLinkBufferSize - 1000, 3), kLinkBufferSize - 1000);
    EXPECT_EQ(rx.count(), kLinkBufferSize - 1000);
    EXPECT_EQ(rx[0], 3);
}

TEST(Bxen15Offline, AStreamedRecordingEndsWithThreeClosingBytes)
{
    auto link = std::make_unique<TBXEN15>();
    link->Stream.reset(1000, 1000);
    // Set by hand, because no board is there to start a measure; the chunks below then land in
    // Stream.
    link->Streaming = true;
    const QByteArray frames = makeFrame(0, 0, 0, 2, 2, 5) + makeFrame(1, 0, 0, 2, 2, 6);
    link->AcceptWifiChunk(bytes(frames), int(frames.size()));
    EXPECT_FALSE(link->EndFlag);
    EXPECT_TRUE(link->frameEvent.wait(0));
    // Each frame is 7 + 4 + 1 = 12 bytes and closes with a single 0xFF, which must not pass for
    // the end of the recording. The three extra bytes do end it, at 24 + 3 = 27.
    const QByteArray tail(3, char(0xFF));
    link->AcceptWifiChunk(bytes(tail), 3);
    EXPECT_TRUE(link->EndFlag);
    EXPECT_FALSE(link->Streaming);
    EXPECT_EQ(link->Stream.position(), frames.size() + 3);
    EXPECT_EQ(link->EndTailPosition(), frames.size() + 3);
}

TEST(Bxen15Offline, LiveFramesAreParsedFromTheReceiveBuffer)
{
    auto link = std::make_unique<TBXEN15>();
    // Without its first 3 bytes frame 1 is only a remnant, so the parser resynchronises on the
    // newest frame, 3, and not on 2.
    const QByteArray chunk = makeFrame(1, 0, 0, 2, 2, 3).mid(3) + makeFrame(2, 1, 1, 2, 2, 4) + makeFrame(3, 2, 2, 2, 2, 5);
    link->AcceptWifiChunk(bytes(chunk), int(chunk.size()));
    std::vector<std::uint8_t> image(std::size_t(link->ImageBytes.load()));
    EXPECT_EQ(link->ParseLiveFrames(image.data(), nullptr, 1), 3);
    EXPECT_EQ(image[2 * 48 + 2], 5);
    // Parsing uses up everything that was waiting, the skipped frames included, which is why a
    // second call finds nothing.
    EXPECT_EQ(link->Rx.count(), 0);
    EXPECT_EQ(link->ParseLiveFrames(image.data(), nullptr, 1), -1) << "nothing waiting";
}

TEST(Bxen15Offline, TheServerAddressMustBeOnThePlateNetworkOrLoopback)
{
    auto link = std::make_unique<TBXEN15>();
    EXPECT_EQ(link->ServerAddress(), kDefaultServerAddress);
    EXPECT_TRUE(link->SetServerAddress("192.168.1.20"));
    EXPECT_EQ(link->ServerAddress(), "192.168.1.20");
    for (const char* refused : {"10.0.0.1", "192.169.1.1", "8.8.8.8", "", "plate.local", "1921681.1.1"})
        EXPECT_FALSE(link->SetServerAddress(refused)) << refused;
    // A refusal leaves the last accepted address in place.
    EXPECT_EQ(link->ServerAddress(), "192.168.1.20");
    EXPECT_TRUE(link->SetServerAddress("127.0.0.1"));
    EXPECT_EQ(link->ServerAddress(), "127.0.0.1");
}

TEST(Bxen15Offline, RefusalsThatNeedNoBoard)
{
    auto link = std::make_unique<TBXEN15>();
    EXPECT_EQ(link->StartMeasure(25, 0, 0, 2, 0), -2);
    EXPECT_EQ(link->StopMeasure(), -1) << "no carrier";
    EXPECT_EQ(link->Send(4), -1);
    EXPECT_EQ(link->CloseUsb(), -2);
    EXPECT_EQ(link->FindUsbDevice(15), -1) << "no backend";
    // Raised only after the checks on an idle link, since the two calls below are to be refused
    // while a stream is running.
    link->Streaming = true;
    EXPECT_EQ(link->GoToSleep(), -1);
    EXPECT_EQ(link->StartMeasure(100, 0, 0, 2, 0), -1) << "already streaming";
}
