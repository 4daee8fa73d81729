// The simulated radio board answers the byte commands as the boards do.
#include "library/link/k40start.h"
#include "library/link/liveparser.h"
#include "sim/radioboard.h"
#include "sim/subjectcue.h"
#include "support/testenv.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <future>
#include <gtest/gtest.h>
#include <vector>

using namespace norv::sim;

namespace {

// Takes ints so that calls can list values such as 0xFF without casts. Each value is cut to its
// low byte.
QByteArray b(std::initializer_list<int> v)
{
    QByteArray out;
    for (int x : v)
        out.append(char(std::uint8_t(x)));
    return out;
}

void send(RadioBoard& board, const QByteArray& bytes)
{
    board.receive(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

// The size is fixed by pending() at the moment of the call. On a measuring board, bytes that come
// later stay for the next call.
QByteArray takeAll(RadioBoard& board)
{
    std::vector<std::uint8_t> out(board.pending());
    board.take(out.data(), out.size());
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}

// Waits until the board has at least n bytes to send, then takes them all.
QByteArray takeAtLeast(RadioBoard& board, std::size_t n, int ms = 30000)
{
    // The result of the wait is not looked at: after a timeout the caller gets the shorter output,
    // so it has to check the size or content itself.
    norv::test::waitFor([&] { return board.pending() >= n; }, ms);
    return takeAll(board);
}

} // namespace

TEST(RadioBoard, MemoryReadsFollowTheMap)
{
    RadioBoard board(RadioBoardConfig::forType(21));
    send(board, b({0x0A, 28, 8, 0xFF}));
    const QByteArray matrix = takeAll(board);
    // A read names a start address and a length. The reply is the command byte, the bytes asked
    // for and a closing 0xFF, here 1 + 8 + 1 = 10.
    ASSERT_EQ(matrix.size(), 10);
    EXPECT_EQ(matrix[0], 0x0A);
    EXPECT_EQ(matrix[1], 64);
    EXPECT_EQ(matrix[2], 64);
    EXPECT_EQ(std::uint8_t(matrix[9]), 0xFF);
    send(board, b({0x0A, 8, 8, 0xFF}));
    const QByteArray ident = takeAll(board);
    // Index 1 + k of the reply holds the byte at start + k, so this is address 8 + 2 = 10, where
    // the board type stands.
    EXPECT_EQ(ident[1 + 2], 21);
    EXPECT_EQ(ident[1 + 7], 1);
    send(board, b({0x0A, 102, 2, 0xFF}));
    EXPECT_EQ(takeAll(board), b({0x0A, 5, 0, 0xFF}));
}

TEST(RadioBoard, ParameterWordsAndWrites)
{
    RadioBoardConfig config = RadioBoardConfig::forType(15);
    config.firmware = 131;
    config.fpga = 0x0203;
    RadioBoard board(config);
    send(board, b({0x0D, 4, 0xFF}));
    // The firmware number is split in decimal: 131 gives 131 / 100 = 1 and 131 % 100 = 31. The
    // FPGA number below is split in bytes instead: 0x0203 gives 2 and 3.
    EXPECT_EQ(takeAll(board), b({0x0D, 1, 31, 0xFF}));
    send(board, b({0x0D, 5, 0xFF}));
    EXPECT_EQ(takeAll(board), b({0x0D, 2, 3, 0xFF}));
    send(board, b({0x0C, 1, 0x12, 0x34, 0xFF}));
    EXPECT_EQ(takeAll(board), b({0x0C, 0x00, 0xFF}));
    // The value travels high byte first, and number 1 in the command is word 0 here.
    EXPECT_EQ(board.parameterWord(0), 0x1234);
    send(board, b({0x0B, 64, 3, 'a', 'b', 'c', 0xFF}));
    EXPECT_EQ(takeAll(board), b({0x0B, 0x00, 0xFF}));
    EXPECT_EQ(board.memory(64, 3), QByteArray("abc"));
}

TEST(RadioBoard, CommandsMaySpanSeveralWritesAndStrayBytesAreIgnored)
{
    RadioBoard board;
    send(board, b({0x42, 0x0D}));
    send(board, b({4}));
    // The command is held back until its closing 0xFF arrives, so there is no reply yet. The stray
    // 0x42 ahead of it is skipped and does not count in commands().
    EXPECT_EQ(board.pending(), 0u);
    send(board, b({0xFF}));
    EXPECT_EQ(takeAll(board).size(), 4);
    EXPECT_EQ(board.commands().size(), 1u);
}

TEST(RadioBoard, LiveFramesComeAtTheRequestedFrequency)
{
    RadioBoard board;
    // 100 Hz: period 00 07 A1 20; no load cells, immediate.
    // The board's start lies between the two clocks, whatever the load of the machine.
    QElapsedTimer beforeStart;
    beforeStart.start();
    // The four bytes after 0x0E are the period in ticks of the 50 MHz clock, high byte first:
    // 0x0007A120 is 500,000 ticks, or 10 ms. Then come the load cell flag, the deferred flag and a
    // two-byte image count.
    send(board, b({0x0E, 0x00, 0x07, 0xA1, 0x20, 0, 0, 0, 0, 2, 0xFF}));
    // Compares three bytes because the first frames may already follow the reply.
    EXPECT_EQ(takeAll(board).left(3), b({0x0E, 0x00, 0xFF}));
    QElapsedTimer afterStart;
    afterStart.start();
    EXPECT_TRUE(board.measuring());
    EXPECT_EQ(board.frequency(), 100);
    // The condition stays false, so this is a plain pause of 300 ms.
    norv::test::waitFor([] { return false; }, 300);
    const double least = afterStart.elapsed() / 10.0; // one image every 10 ms from the start
    // The lower bound is read before this call and the upper one after it, so the images due at
    // this moment lie between them. After exactly 300 ms the bounds would be about 30 - 3 = 27 and
    // 31 + 1 = 32 images.
    board.pending();
    const double most = beforeStart.elapsed() / 10.0 + 1;
    EXPECT_LE(double(board.framesSent()), most + 1);
    EXPECT_GE(double(board.framesSent()), std::min(least, 100.0) - 3) << "at most one second of images is kept";
    const QByteArray frames = takeAll(board);
    EXPECT_EQ(frames[0], 0x0F);
    // This byte is the length of the header, after which the cells start: 7 without load cells, 15
    // with them.
    EXPECT_EQ(frames[2], 7);
    // A start whose fields are zero stops the measure.
    send(board, b({0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}));
    EXPECT_FALSE(board.measuring());
}

TEST(RadioBoard, AStartAtARateTheBoardDoesNotRunAtIsRefused)
{
    RadioBoard board;
    // Periods of 25 Hz, of one clock tick (50 MHz) and the largest one, then 400 Hz.
    for (std::uint32_t period : {2'000'000u, 1u, 0xFFFFFFFFu, 125'000u}) {
        SCOPED_TRACE(period);
        send(board, b({0x0E, int(period >> 24), int((period >> 16) & 0xFF), int((period >> 8) & 0xFF),
                       int(period & 0xFF), 0, 0, 0, 0, 2, 0xFF}));
        const bool allowed = period == 125'000u;
        EXPECT_EQ(takeAll(board).left(3), allowed ? b({0x0E, 0x00, 0xFF}) : b({0x0E, 0x01, 0xFF}));
        EXPECT_EQ(board.measuring(), allowed);
    }
    EXPECT_EQ(board.frequency(), 400);

    RadioBoard k40(RadioBoardConfig::forType(kRadioBoardK40));
    std::vector<std::uint8_t> command(norv::link::kK40StartSize);
    // A fixed seed makes the random part of the command the same in each run.
    QRandomGenerator random(7);
    // The K40 has its own start command, answered with 0x14, and takes the rate in Hz instead of a
    // period. Again the accepted rate is last.
    for (int frequency : {5, 150, 255, 100}) {
        SCOPED_TRACE(frequency);
        norv::link::BuildK40Start(command.data(), frequency, 0, 0, random);
        k40.receive(command.data(), command.size());
        EXPECT_EQ(takeAll(k40).left(3), frequency == 100 ? b({0x14, 0x00, 0xFF}) : b({0x14, 0x01, 0xFF}));
        EXPECT_EQ(k40.measuring(), frequency == 100);
    }
}

TEST(RadioBoard, LoadCellFramesCarryTheirHeader)
{
    RadioBoard board;
    const QByteArray frame = board.frameBytes(3, 100, true);
    EXPECT_EQ(frame[2], 15);
    EXPECT_EQ(frame[7], 0x23);
    EXPECT_EQ(frame[8], 0x01);
    // The bytes go through uint8_t because char may be signed, which would turn a count above 127
    // negative.
    const int rows = std::uint8_t(frame[5]), cols = std::uint8_t(frame[6]);
    // With load cells the header grows from 7 to 15 bytes. The cells of the sent rectangle and the
    // closing 0xFF follow it.
    EXPECT_EQ(frame.size(), 15 + rows * cols + 1);
    EXPECT_EQ(std::uint8_t(frame[frame.size() - 1]), 0xFF);
}

TEST(RadioBoard, ADeferredRecordingAnnouncesItsEndAndIsDownloaded)
{
    RadioBoard board;
    const SubjectTold step(1); // a left step
    // 100 Hz, deferred, 20 images.
    send(board, b({0x0E, 0x00, 0x07, 0xA1, 0x20, 0, 1, 0, 20, 2, 0xFF}));
    // Here the whole output is compared: a deferred start gives its reply and no live frames.
    EXPECT_EQ(takeAll(board), b({0x0E, 0x00, 0xFF}));
    const QByteArray end = takeAtLeast(board, 10);
    ASSERT_EQ(end.size(), 10) << "nothing but the end information";
    EXPECT_EQ(end[0], 0x12);
    // Image 10 at 100 Hz is 0.1 s into the recording.
    EXPECT_EQ((std::uint8_t(end[1]) << 8) | std::uint8_t(end[2]), 10) << "the image where the foot landed";
    const QByteArray recording = board.recording();
    // Bytes 5 to 8 hold the size of the recording, high byte first. The first is widened to 32
    // bits before the shift by 24, which could otherwise reach the sign bit of an int.
    const std::uint32_t n = (std::uint32_t(std::uint8_t(end[5])) << 24) | (std::uint8_t(end[6]) << 16)
                            | (std::uint8_t(end[7]) << 8) | std::uint8_t(end[8]);
    EXPECT_EQ(n, std::uint32_t(recording.size()));
    EXPECT_TRUE(recording.endsWith(b({0xFF, 0xFF, 0xFF})));
    // The end information can be asked for again with 0x12 and is the same, byte for byte. The
    // images themselves are fetched with 0x10.
    send(board, b({0x12, 0xFF}));
    EXPECT_EQ(takeAll(board), end);
    send(board, b({0x10, 0xFF}));
    EXPECT_EQ(takeAll(board), recording);
}

TEST(RadioBoard, TheK40ChecksTheMarkerOfItsStart)
{
    RadioBoard board(RadioBoardConfig::forType(kRadioBoardK40));
    std::vector<std::uint8_t> command(norv::link::kK40StartSize);
    QRandomGenerator random(5);
    norv::link::BuildK40Start(command.data(), 50, 0, 0, random);
    QByteArray bad(reinterpret_cast<const char*>(command.data()), qsizetype(command.size()));
    // Byte 5 tells where the marker stands, counted from byte 5 itself. Flipping one bit of the
    // marker is enough for a refusal.
    const int position = std::uint8_t(bad[5]);
    bad[5 + position] = char(bad[5 + position] ^ 0x01);
    send(board, bad);
    EXPECT_EQ(takeAll(board), b({0x14, 0x01, 0xFF}));
    EXPECT_FALSE(board.measuring());
    // The flip was made in a copy, so this sends the same command with its marker intact. The
    // refusal before it does not block the new start.
    board.receive(command.data(), command.size());
    EXPECT_EQ(takeAll(board).left(3), b({0x14, 0x00, 0xFF}));
    EXPECT_TRUE(board.measuring());
    EXPECT_EQ(board.frequency(), 50);
    send(board, b({0x15, 0xFF}));
    EXPECT_FALSE(board.measuring());
    // Frames not yet taken may come before the reply to the stop, so just the end of the output is
    // compared.
    EXPECT_TRUE(takeAll(board).endsWith(b({0x15, 0x00, 0xFF})));
}

TEST(RadioBoard, FaultsOnDemand)
{
    RadioBoard board;
    const QByteArray read = b({0x0A, 8, 8, 0xFF});
    send(board, read);
    // The reply without a fault, against which the faulty ones below are measured.
    const QByteArray good = takeAll(board);

    board.injectFault(RadioFault::StrayPrefix);
    send(board, read);
    // The stray bytes look like a complete reply to a write. A reader that takes the first reply
    // it sees would take the wrong one; the right one follows unharmed.
    EXPECT_EQ(takeAll(board), b({0x0B, 0x00, 0xFF}) + good);

    board.injectFault(RadioFault::WrongReply);
    send(board, b({0x0C, 1, 0, 1, 0xFF}));
    const QByteArray wrong = takeAll(board);
    // The reply carries another command byte than the one sent, and 0x01 where a successful write
    // has 0x00.
    EXPECT_NE(wrong[0], 0x0C);
    EXPECT_EQ(wrong[1], 0x01);

    board.injectFault(RadioFault::DropByte);
    send(board, read);
    EXPECT_EQ(takeAll(board).size(), good.size() - 1);

    board.injectFault(RadioFault::Silence);
    send(board, read);
    EXPECT_EQ(takeAll(board).size(), 0);

    // The silence is set to zero first, so that the empty output below comes from the delay and
    // not from the fault before.
    board.silenceFor(0);
    board.injectFault(RadioFault::LateReply);
    send(board, read);
    EXPECT_EQ(board.pending(), 0u);
    // The awaited 10 bytes are the full length of this reply: command byte, eight data bytes and
    // 0xFF. It arrives late but complete.
    EXPECT_EQ(takeAtLeast(board, 10), good);

    board.injectFault(RadioFault::TruncateFrame);
    send(board, b({0x0E, 0x00, 0x07, 0xA1, 0x20, 0, 0, 0, 0, 2, 0xFF}));
    // The first 3 bytes are the reply to the start and are cut off by mid(3), so that the text
    // begins with the damaged frame. Waiting for 2000 more bytes leaves room for the frames behind
    // it.
    const QByteArray frames = takeAtLeast(board, 3 + 2000).mid(3);
    const QByteArray whole = board.frameBytes(0, 100, false);
    EXPECT_FALSE(frames.startsWith(whole)) << "the first frame is cut";
    EXPECT_TRUE(frames.contains(board.frameBytes(1, 100, false))) << "the next frames are whole";
}

// A deferred recording shows what the operator told the subject, whatever its length and whatever
// was recorded before: one step with the foot asked (the one recorded, image for image), a stance
// for a posturology run of 3 s or 30 s and for any coupled run, the empty plate while he waits off.
TEST(RadioBoard, ARecordingShowsWhatTheSubjectWasToldWhateverCameBefore)
{
    constexpr int kFrequency = 100;
    enum Shows { Step, Stance, Empty };
    // In told, 1 and 2 ask for a step with the left or right foot, 0 for standing and -1 for
    // waiting off the plate. The flags value is sent as the load cell byte of the start; when it
    // is 1 a stance is expected even if a step was told. The foot matters just for the Step cases.
    const struct {
        const char* name;
        int told, flags, count;
        Shows shows;
        Foot foot;
    } cases[] = {
        {"left step", 1, 0, 100, Step, Foot::Left},
        {"posturology 3 s", 0, 0, 3 * kFrequency, Stance, Foot::Left},
        {"right step", 2, 0, 100, Step, Foot::Right},
        {"posturology 30 s", 0, 0, 30 * kFrequency, Stance, Foot::Left},
        {"coupled", 0, 1, 3 * kFrequency, Stance, Foot::Left},
        {"waiting off the plate", -1, 0, 100, Empty, Foot::Left},
        {"coupled, told to step", 1, 1, 100, Stance, Foot::Left},
        {"left step after the others", 1, 0, 100, Step, Foot::Left},
    };
    RadioBoardConfig config = RadioBoardConfig::forType(15);
    // One board serves the whole list, so each case after the first runs on a board that has
    // already recorded. The last case repeats the first to show that nothing is carried over.
    RadioBoard board(config);
    const SubjectTold standingAfter(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tellSubject(c.told);
        // The count is split high byte first: the 3000 images of the 30 s run are sent as 0x0B and
        // 0xB8.
        send(board, b({0x0E, 0x00, 0x07, 0xA1, 0x20, c.flags, 1, c.count >> 8, c.count & 0xFF, 2, 0xFF}));
        takeAll(board);
        // Image 30 is 0.3 s into the recording, 20 images after the foot lands. It is asked for
        // directly, without waiting for the recording to end.
        const QByteArray frame = board.frameBytes(30, kFrequency, c.flags != 0);
        const int rows = std::uint8_t(frame[5]), columns = std::uint8_t(frame[6]);
        if (c.shows == Empty) {
            EXPECT_EQ(rows * columns, 0);
        } else if (c.shows == Stance) {
            EXPECT_GT(columns, 28) << "both feet";
        } else {
            // The step of that foot, crossing the plate one way or back, and not the other foot's.
            const int r0 = std::uint8_t(frame[3]), c0 = std::uint8_t(frame[4]);
            // Seven header bytes, the cells and the closing 0xFF. This must hold before sameAs
            // indexes into the frame.
            ASSERT_EQ(frame.size(), 8 + rows * columns);
            const auto sameAs = [&](Foot foot, bool walksRight) {
                SceneParams step = RadioBoard::sceneOf(config, true);
                step.firstFoot = foot;
                step.walksRight = walksRight;
                std::vector<std::uint8_t> image(std::size_t(step.rows * step.columns));
                SceneGenerator(step).renderFrame(30, kFrequency, image.data());
                // A frame carries just a rectangle of the plate, with its corner at r0, c0. Its
                // cell in row r0 + 1, column c0 + 2 is frame[7 + columns + 2]. Cells outside the
                // rectangle count as 0, so a load the frame left out makes the comparison fail.
                for (int r = 0; r < step.rows; ++r)
                    for (int k = 0; k < step.columns; ++k) {
                        const bool inside = r >= r0 && r < r0 + rows && k >= c0 && k < c0 + columns;
                        const int sent = inside ? std::uint8_t(frame[7 + (r - r0) * columns + (k - c0)]) : 0;
                        if (sent != image[std::size_t(r * step.columns + k)])
                            return false;
                    }
                return true;
            };
            // The direction of the walk is left open, so either one may match. The other foot must
            // match in neither, or the images could not tell the feet apart.
            EXPECT_TRUE(sameAs(c.foot, true) || sameAs(c.foot, false));
            EXPECT_FALSE(sameAs(otherFoot(c.foot), true) || sameAs(otherFoot(c.foot), false));
            EXPECT_LT(rows, 20) << "one foot crossing the plate";
            // After that step the plate stays empty, however long the recording: at 1.5 s the
            // other foot would have landed had the subject kept stepping on it.
            const QByteArray later = board.frameBytes(150, kFrequency, false);
            EXPECT_EQ(std::uint8_t(later[5]) * std::uint8_t(later[6]), 0) << "the subject walked on";
        }
        // Stops the recording, and the next line throws away what is left, so that the next case
        // starts with an empty output.
        send(board, b({0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}));
        takeAll(board);
    }
}

TEST(RadioBoard, AWaitForOutputEndsWithTheNextFrameOrTheHostsCommand)
{
    RadioBoard board;
    EXPECT_EQ(board.waitForOutput(20), 0u) << "an idle board sends nothing";

    // A host command wakes a wait that no frame would end.
    auto waiting = std::async(std::launch::async, [&] { return board.waitForOutput(5000); });
    // Gives the other thread time to enter its wait, so that the command arrives during the wait
    // and not before it.
    norv::test::waitFor([] { return false; }, 20);
    QElapsedTimer sinceCommand;
    sinceCommand.start();
    send(board, b({0x0A, 0x00, 0x04, 0xFF}));
    EXPECT_GT(waiting.get(), 0u);
    // Half of the 5000 ms wait: well above the time a reply needs, yet clearly short of a wait
    // that ran out.
    EXPECT_LT(sinceCommand.elapsed(), 2500) << "woken by the reply, not the end of the wait";
    takeAll(board);

    // At 100 Hz the next frame ends the wait; the frames taken tell when they were due.
    send(board, b({0x0E, 0x00, 0x07, 0xA1, 0x20, 0, 0, 0, 0, 2, 0xFF}));
    takeAll(board);
    // Read after the start's output is taken and before the wait, so the later comparison shows
    // that a newer frame was taken.
    const auto firstTaken = board.lastFrameTakenDue();
    QElapsedTimer sinceStart;
    sinceStart.start();
    EXPECT_GT(board.waitForOutput(5000), 0u);
    EXPECT_LT(sinceStart.elapsed(), 2500);
    takeAll(board);
    EXPECT_GT(board.lastFrameTakenDue(), firstTaken);
    EXPECT_LE(board.lastFrameTakenDue(), RadioBoard::Clock::now());
    send(board, b({0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}));
}
