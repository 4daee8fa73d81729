#include "driverboard.h"

#include "platform/hook/backendhook.h"

namespace norv::driverboard {

namespace {

// This platform has no driver for these boards: nothing is ever present.
class NoBoards final : public Backend {
public:
    bool devicePresent(int) override { return false; }
    QString devicePath(int) override { return {}; }
    DriverHandle openPipe(const QString&, bool) override { return {}; }
    void settle(int) override {}
};

BackendHook<Backend>& hook()
{
    // Built on the first call, so a backend can be installed even during static initialisation of
    // another source.
    static BackendHook<Backend> h;
    return h;
}

} // namespace

void installBackend(std::shared_ptr<Backend> backend) { hook().install(std::move(backend)); }
std::shared_ptr<Backend> installedBackend() { return hook().installed(); }

std::shared_ptr<Backend> boards()
{
    if (auto installed = installedBackend())
        return installed;
    static const auto none = std::make_shared<NoBoards>();
    return none;
}

int CountDevices()
{
    // Holding one pointer for the whole loop keeps the count to a single backend, even if another
    // is installed meanwhile.
    const auto backend = boards();
    int count = 0;
    for (int member = 0; member <= kMaxMemberIndex; ++member)
        if (backend->devicePresent(member))
            ++count;
    return count;
}

QString DevicePath(int memberIndex)
{
    if (memberIndex < 0 || memberIndex > kMaxMemberIndex)
        return {};
    return boards()->devicePath(memberIndex);
}

DriverHandle OpenPipe(const QString& suffix, int memberIndex, bool overlapped)
{
    // Also does the range check: index 17 gives an empty path, so a bare "/PIPE0" is never opened.
    const QString path = DevicePath(memberIndex);
    if (path.isEmpty())
        return {};
    return boards()->openPipe(path + suffix, overlapped);
}

bool ClosePipe(DriverHandle& handle)
{
    if (!handle)
        return false;
    // The handle is emptied even when the close fails, so a second call with it returns false;
    // copies held elsewhere still point to the same pipe.
    const bool closed = handle->close();
    handle.reset();
    return closed;
}

void Settle(int ms) { boards()->settle(ms); }

} // namespace norv::driverboard
