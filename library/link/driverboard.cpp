/*
 * Routes device lookup and pipe opening to one replaceable backend shared by the process, which at
 * first finds no device. OpenPipe goes through DevicePath, so that an index out of range or an
 * empty path gives an empty handle before the backend is asked to open anything.
 */
#include "driverboard.h"

namespace norv::link {

namespace {

// This platform has no driver for these boards: nothing is ever present.
class NoDriverBoards final : public DriverBoardBackend {
public:
    bool devicePresent(int) override { return false; }
    QString devicePath(int) override { return {}; }
    DriverHandle openPipe(const QString&, bool) override { return {}; }
    void settle(int) override {}
};

std::shared_ptr<DriverBoardBackend>& Backend()
{
    static std::shared_ptr<DriverBoardBackend> backend = std::make_shared<NoDriverBoards>();
    return backend;
}

} // namespace

DriverBoardBackend& DriverBoards() { return *Backend(); }

// A null backend brings back the one without devices, so that DriverBoards can dereference without
// a check. A reference taken from DriverBoards earlier must not be used after the switch unless
// its backend has another owner.
void SetDriverBoardBackend(std::shared_ptr<DriverBoardBackend> backend)
{
    Backend() = backend ? std::move(backend) : std::make_shared<NoDriverBoards>();
}

int CountDevices()
{
    int count = 0;
    // Gaps do not end the count: devices at members 0 and 2 give 2.
    for (int member = 0; member <= kMaxMemberIndex; ++member)
        if (DriverBoards().devicePresent(member))
            ++count;
    return count;
}

QString DevicePath(int memberIndex)
{
    if (memberIndex < 0 || memberIndex > kMaxMemberIndex)
        return {};
    return DriverBoards().devicePath(memberIndex);
}

DriverHandle OpenPipe(const QString& suffix, int memberIndex, bool overlapped)
{
    const QString path = DevicePath(memberIndex);
    if (path.isEmpty())
        return {};
    return DriverBoards().openPipe(path + suffix, overlapped);
}

bool ClosePipe(DriverHandle& handle)
{
    if (!handle)
        return false;
    const bool closed = handle->close();
    handle.reset();
    return closed;
}

} // namespace norv::link
