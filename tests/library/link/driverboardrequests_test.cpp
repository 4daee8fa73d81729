// The requests of the driver-based boards: what goes out in the 12-byte block, how the answers are
// read, and how the per-module level writes behave when a request fails.
#include "library/link/driverboardrequests.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace norv::link {
namespace {

// One request as the pipe saw it; outSize is the length of the answer the helper asked for, 0 for
// a pure write.
struct Sent {
    std::uint32_t controlCode;
    DriverRequest request;
    std::size_t outSize;
};

// A pipe that records each request, answers with fixed bytes and fails on demand.
class RecordingPipe final : public driverboard::DriverPipe {
public:
    std::vector<Sent> sent;
    // Copied into the caller's buffer up to the shorter of the two lengths, so a short answer
    // leaves the rest of that buffer as it was.
    std::vector<std::uint8_t> answer;
    // Left empty, it makes each request succeed.
    std::function<bool(const DriverRequest&)> fails;

    bool control(std::uint32_t controlCode, std::span<const std::uint8_t> block, std::span<std::uint8_t> out) override
    {
        DriverRequest r;
        EXPECT_TRUE(DriverRequest::parse(block, r));
        // Recorded before the failure is decided, so a request that fails still appears in sent.
        sent.push_back({controlCode, r, out.size()});
        std::copy_n(answer.begin(), std::min(answer.size(), out.size()), out.begin());
        return !(fails && fails(r));
    }
    PipeRead read(std::span<std::uint8_t>, int) override { return {}; }
    bool close() override { return true; }
};

TEST(DriverRequest, EachHelperSendsItsCodeWordsAndControlCode)
{
    struct Case {
        const char* name;
        std::function<bool(const DriverHandle&)> call;
        Sent expected;
    };
    // The array's length sets the size of the answer asked for, hence the 5 in the memory case.
    std::uint8_t memory[5];
    std::uint8_t byte = 0;
    BoardVersion version;
    WalkStatus status;
    WalkSizes sizes;
    // Reads go out under 0x222018 with room for an answer, writes under 0x222014 with none.
    // Smaller fields are packed into the two words: the walk config {8, 2, 4, 168, 200} becomes 4
    // * 1024 + 2 * 256 + 8 = 4616 and 200 * 256 + 168 = 51368.
    const std::vector<Case> cases = {
        {"version", [&](auto& p) { return ReadVersion(p, version); }, {0x222018, {1, 0, 0}, 8}},
        {"memory", [&](auto& p) { return ReadBoardMemory(p, 16, memory); }, {0x222018, {4, 0, 16}, 5}},
        {"byte 1", [&](auto& p) { return ReadBoardMemoryByte(p, 1, byte); }, {0x222018, {4, 0, 1}, 1}},
        {"byte 2", [&](auto& p) { return ReadBoardMemoryByte(p, 2, byte); }, {0x222018, {4, 0, 2}, 1}},
        {"status", [&](auto& p) { return ReadWalkStatus(p, status); }, {0x222018, {3, 0, 0}, 4}},
        {"sizes", [&](auto& p) { return ReadWalkSizes(p, sizes); }, {0x222018, {5, 0, 0}, 8}},
        {"board config", [](auto& p) { return SetBoardConfig(p, 9); }, {0x222014, {0x83, 2 * 256 + 1, 9 * 256}, 0}},
        {"electrode", [](auto& p) { return SetLevel(p, LevelKind::Electrode, 170); }, {0x222014, {0x80, 170 * 256, 0}, 0}},
        {"offset", [](auto& p) { return SetLevel(p, LevelKind::Offset, 180); }, {0x222014, {0x81, 180 * 256, 0}, 0}},
        {"walk config",
         [](auto& p) { return WriteWalkConfig(p, {8, 2, 4, 40 + 128, 200}); },
         {0x222014, {0x83, 4 * 1024 + 2 * 256 + 8, 200 * 256 + 168}, 0}},
        {"init acquisition", [](auto& p) { return InitAcquisition(p, 300, 2, 0x17); }, {0x222014, {0x84, 300, 2 * 256 + 0x17}, 0}},
        {"scan", [](auto& p) { return ScanRequest(p); }, {0x222014, {0x84, 1, 0}, 0}},
    };
    for (const Case& c : cases) {
        // A new pipe for each case, so a size of 1 proves that the helper sent exactly one
        // request.
        auto pipe = std::make_shared<RecordingPipe>();
        DriverHandle handle = pipe;
        EXPECT_TRUE(c.call(handle)) << c.name;
        ASSERT_EQ(pipe->sent.size(), 1u) << c.name;
        EXPECT_EQ(pipe->sent[0].controlCode, c.expected.controlCode) << c.name;
        EXPECT_EQ(pipe->sent[0].request, c.expected.request) << c.name;
        EXPECT_EQ(pipe->sent[0].outSize, c.expected.outSize) << c.name;
    }
}

TEST(DriverRequest, AnswersAreDecoded)
{
    auto pipe = std::make_shared<RecordingPipe>();
    DriverHandle handle = pipe;

    // Two 16-bit numbers, low byte first: state 1, then 0x012C = 300 images.
    pipe->answer = {1, 0, 0x2C, 0x01};
    WalkStatus status;
    ASSERT_TRUE(ReadWalkStatus(handle, status));
    EXPECT_EQ(status.state, 1);
    EXPECT_EQ(status.images, 300);

    // Two 32-bit numbers, low byte first: 0x00000900 = 2304 and 0x00012710 = 75536. The second
    // needs more than 16 bits, so a decoder that reads only two bytes would be caught.
    pipe->answer = {0x00, 0x09, 0, 0, 0x10, 0x27, 0x01, 0};
    WalkSizes sizes;
    ASSERT_TRUE(ReadWalkSizes(handle, sizes));
    EXPECT_EQ(sizes.info, 2304u);
    EXPECT_EQ(sizes.data, 0x012710u);

    // The minor number comes before the major one: 5, 1 gives 1 * 100 + 5 = 105 for the fpga, and
    // 31, 1 gives 131 for the firmware. The text shows the same pairs as 1.5 and 1.31.
    pipe->answer = {2, 0, 5, 1, 31, 1, 0, 0};
    BoardVersion version;
    ASSERT_TRUE(ReadVersion(handle, version));
    EXPECT_EQ(version.fpga(), 105);
    EXPECT_EQ(version.firmware(), 131);
    EXPECT_EQ(version.text(), "Usb 2.0 - Soft 1.31 - Fpga 1.5");

    pipe->answer = {77};
    std::uint8_t byte = 0;
    ASSERT_TRUE(ReadBoardMemoryByte(handle, 1, byte));
    EXPECT_EQ(byte, 77);
}

TEST(DriverRequest, FailuresAndTheInvalidHandleGiveFalse)
{
    auto pipe = std::make_shared<RecordingPipe>();
    pipe->fails = [](const DriverRequest&) { return true; };
    DriverHandle handle = pipe;
    std::uint8_t byte = 42;
    EXPECT_FALSE(ReadBoardMemoryByte(handle, 2, byte));
    EXPECT_EQ(byte, 42) << "a failed read writes nothing out";

    // A handle made without a pipe must be refused by each helper, closing included, and not be
    // followed.
    DriverHandle invalid;
    BoardVersion version;
    EXPECT_FALSE(ReadVersion(invalid, version));
    EXPECT_FALSE(ScanRequest(invalid));
    EXPECT_FALSE(WriteLevelsPerModule(invalid, LevelKind::Offset, {1, 2, 3}));
    EXPECT_FALSE(ClosePipe(invalid));
}

TEST(WriteLevelsPerModule, SkipsZeroLevelsAndStopsOnlyElectrodeWrites)
{
    struct Case {
        const char* name;
        LevelKind kind;
        std::array<std::uint8_t, 3> levels;
        // Modules are numbered from 1, so 0 matches no request.
        std::uint32_t failingModule; // 0: none fails
        // The first word of each request expected, in order: level * 256 + module, for example 150
        // * 256 + 2 = 38402 for level 150 on module 2.
        std::vector<std::uint32_t> expectedA;
        bool expectedResult;
    };
    // The two kinds treat a failure differently. An electrode write gives up at once, so with
    // module 2 failing, level 202 is never sent and the result is false. An offset write carries
    // on and returns the outcome of the last request: a failure on module 2 is hidden by module 3,
    // one on module 3 is not.
    const std::vector<Case> cases = {
        {"zero levels skipped", LevelKind::Electrode, {0, 150, 0}, 0, {150 * 256 + 2}, true},
        {"all zero sends nothing", LevelKind::Offset, {0, 0, 0}, 0, {}, true},
        {"all modules", LevelKind::Offset, {17, 18, 19}, 0, {17 * 256 + 1, 18 * 256 + 2, 19 * 256 + 3}, true},
        {"electrode stops at the first failure", LevelKind::Electrode, {200, 201, 202}, 2, {200 * 256 + 1, 201 * 256 + 2}, false},
        {"offset goes on after a failure", LevelKind::Offset, {17, 18, 19}, 2, {17 * 256 + 1, 18 * 256 + 2, 19 * 256 + 3}, true},
        {"offset gives the last result", LevelKind::Offset, {17, 18, 19}, 3, {17 * 256 + 1, 18 * 256 + 2, 19 * 256 + 3}, false},
    };
    for (const Case& c : cases) {
        auto pipe = std::make_shared<RecordingPipe>();
        // The low byte of the first word is the module number, which lets the pipe fail for one
        // module only. The lambda holds c by reference, which is enough because the pipe lives no
        // longer than this pass of the loop.
        pipe->fails = [&](const DriverRequest& r) { return (r.a & 0xFF) == c.failingModule; };
        DriverHandle handle = pipe;
        EXPECT_EQ(WriteLevelsPerModule(handle, c.kind, c.levels), c.expectedResult) << c.name;
        std::vector<std::uint32_t> sentA;
        for (const Sent& s : pipe->sent) {
            EXPECT_EQ(s.request.code, c.kind == LevelKind::Electrode ? 0x80u : 0x81u) << c.name;
            sentA.push_back(s.request.a);
        }
        // Compares order as well as content, so a skipped, repeated or reordered module shows up.
        EXPECT_EQ(sentA, c.expectedA) << c.name;
    }
}

} // namespace
} // namespace norv::link
