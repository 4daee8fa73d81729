// The driver-board transport: the 12-byte request block, and the boards found through the installed
// backend (none without one).
#include "platform/driverboard/driverboard.h"

#include <gtest/gtest.h>

using namespace norv::driverboard;

namespace {

// Boards at the member indexes given, each pipe a path remembered.
class Listed final : public Backend {
public:
    // Members are the indexes that count as present, in no set order, because a lookup searches
    // the whole list.
    explicit Listed(std::vector<int> members) : members_(std::move(members)) {}
    bool devicePresent(int member) override { return std::find(members_.begin(), members_.end(), member) != members_.end(); }
    QString devicePath(int member) override { return devicePresent(member) ? QString("dev%1").arg(member) : QString(); }
    DriverHandle openPipe(const QString& name, bool) override
    {
        // Only the name is remembered; the empty handle returned is enough for a test that looks
        // at names alone.
        opened.push_back(name);
        return {};
    }
    void settle(int) override {}
    std::vector<QString> opened;

private:
    std::vector<int> members_;
};

} // namespace

TEST(DriverRequest, BlockIsThreeLittleEndianWords)
{
    // Each field fills four bytes, low byte first: 0x0201 becomes 01 02 00 00 and 0x12345678
    // becomes 78 56 34 12.
    const DriverRequest r{0x83, 0x0201, 0x12345678};
    const std::array<std::uint8_t, 12> expected{0x83, 0, 0, 0, 0x01, 0x02, 0, 0, 0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(r.bytes(), expected);
    DriverRequest back;
    EXPECT_TRUE(DriverRequest::parse(expected, back));
    EXPECT_EQ(back, r);
    // Eleven bytes are one short of a block, so the parse must report failure.
    EXPECT_FALSE(DriverRequest::parse(std::span(expected).first(11), back));
    // 4 and 0x84 differ in bit 7 alone, and that bit changes the control code.
    EXPECT_EQ(ControlCodeOf(4), kControlWithData);
    EXPECT_EQ(ControlCodeOf(0x84), kControlNoData);
}

TEST(DriverBoards, TheInstalledBackendListsTheBoardsAndNoneListsNothing)
{
    // The installed backend is shared state, so the test clears it first and again at the end.
    installBackend(nullptr);
    EXPECT_EQ(CountDevices(), 0);
    EXPECT_FALSE(OpenPipe(kPipe0, 0, false));
    DriverHandle invalid;
    EXPECT_FALSE(ClosePipe(invalid));

    // The test keeps its own pointer to read the opened names later.
    auto boards = std::make_shared<Listed>(std::vector<int>{0, 3, 16, 17});
    installBackend(boards);
    EXPECT_EQ(CountDevices(), 3) << "member indexes 0 to 16 only";
    // Listed itself would answer "dev17", so the empty path shows that the index is refused before
    // its answer counts.
    EXPECT_EQ(DevicePath(17), "");
    OpenPipe(kPipe1, 3, false);
    // Member 5 is not listed, so this call must leave no name behind.
    OpenPipe(kPipe0, 5, false);
    EXPECT_EQ(boards->opened, std::vector<QString>{"dev3/PIPE1"});
    installBackend(nullptr);
}
