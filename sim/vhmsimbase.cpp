/*
 * Plays the driver's side of a board: it hands out pipe handles, checks and records requests, and
 * serves version and memory reads itself. Other requests go to the derived board's answer(), and
 * pipe reads to its takePipeBytes(), both under the mutex that guards all the board's state. A
 * handle shares ownership of its board, and the failure switches are consulted on each call, so
 * they also act on pipes already open.
 */
#include "vhmsimbase.h"

#include <algorithm>

namespace norv::sim {

using driverboard::DriverRequest;
using driverboard::PipeRead;
using driverboard::RequestCode;

// A pipe handle given to the library. It keeps the board alive while it is open.
class DriverBoardSim::Pipe final : public driverboard::DriverPipe {
public:
    Pipe(std::shared_ptr<DriverBoardSim> board, int index, bool overlapped)
        : board_(std::move(board)), index_(index), overlapped_(overlapped)
    {
    }
    ~Pipe() override { close(); }

    bool control(std::uint32_t controlCode, std::span<const std::uint8_t> request, std::span<std::uint8_t> out) override
    {
        return open_ && board_->control(index_, controlCode, request, out);
    }
    PipeRead read(std::span<std::uint8_t> out, int) override
    {
        if (!open_)
            return {PipeRead::Status::Failed, 0, 6, "The handle is invalid."};
        return board_->read(index_, overlapped_, out);
    }
    // Returns true only the first time. The destructor calls it too, and the flag keeps the
    // board's count of open pipes from dropping twice. pipeClosed() takes the board's mutex, so a
    // handle must not be closed or destroyed by code that holds it.
    bool close() override
    {
        if (!open_)
            return false;
        open_ = false;
        board_->pipeClosed();
        return true;
    }

private:
    std::shared_ptr<DriverBoardSim> board_;
    int index_;
    bool overlapped_;
    bool open_ = true;
};

DriverBoardSim::DriverBoardSim(QString devicePath, int pipeCount) : path_(std::move(devicePath)), pipeCount_(pipeCount)
{
}

bool DriverBoardSim::devicePresent(int memberIndex)
{
    std::lock_guard lock(mutex_);
    return present_ && memberIndex == 0;
}

QString DriverBoardSim::devicePath(int memberIndex)
{
    std::lock_guard lock(mutex_);
    return present_ && memberIndex == 0 ? path_ : QString();
}

// The name must match the device path plus the pipe's suffix exactly. An absent device, an unknown
// name and an unavailable pipe all give an empty handle, and none of them is counted as open.
driverboard::DriverHandle DriverBoardSim::openPipe(const QString& name, bool overlapped)
{
    std::lock_guard lock(mutex_);
    if (!present_)
        return {};
    for (int pipe = 0; pipe < pipeCount_; ++pipe) {
        if (name == path_ + (pipe == 0 ? driverboard::kPipe0 : driverboard::kPipe1)) {
            if (!pipeAvailable_[std::size_t(pipe)])
                return {};
            ++openPipes_;
            // shared_from_this() needs the board to be owned by a shared_ptr, so a board created
            // on the stack cannot open pipes.
            return std::make_shared<Pipe>(shared_from_this(), pipe, overlapped);
        }
    }
    return {};
}

// Only notes the wait asked for and returns at once, so runs against the simulator do not spend
// the time.
void DriverBoardSim::settle(int ms)
{
    std::lock_guard lock(mutex_);
    waits_.push_back(ms);
}

// Affects finding the device and opening pipes only; requests and reads on pipes already open do
// not look at it.
void DriverBoardSim::setPresent(bool present)
{
    std::lock_guard lock(mutex_);
    present_ = present;
}

void DriverBoardSim::setAnswering(bool answering)
{
    std::lock_guard lock(mutex_);
    answering_ = answering;
}

void DriverBoardSim::setPipeAvailable(int pipe, bool available)
{
    std::lock_guard lock(mutex_);
    if (pipe >= 0 && pipe < int(pipeAvailable_.size()))
        pipeAvailable_[std::size_t(pipe)] = available;
}

void DriverBoardSim::setReadsFail(bool fail)
{
    std::lock_guard lock(mutex_);
    readsFail_ = fail;
}

// An empty function removes the condition. The predicate runs with the mutex held, so it must not
// call the board's locking methods.
void DriverBoardSim::failWhen(std::function<bool(const SimRequest&)> predicate)
{
    std::lock_guard lock(mutex_);
    failWhen_ = std::move(predicate);
}

void DriverBoardSim::writeMemory(std::uint32_t address, std::span<const std::uint8_t> bytes)
{
    std::lock_guard lock(mutex_);
    // Bytes past the end of the memory are dropped: ten bytes at address 250 write only six.
    for (std::size_t i = 0; i < bytes.size() && address + i < kMemorySize; ++i)
        memory_[address + i] = bytes[i];
}

// Returns fewer bytes than asked when the range runs past the end, and none when it starts there.
std::vector<std::uint8_t> DriverBoardSim::memory(std::uint32_t address, std::size_t count) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < count && address + i < kMemorySize; ++i)
        out.push_back(memory_[address + i]);
    return out;
}

void DriverBoardSim::setVersion(const std::array<std::uint8_t, 8>& bytes)
{
    std::lock_guard lock(mutex_);
    version_ = bytes;
}

std::vector<SimRequest> DriverBoardSim::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void DriverBoardSim::clearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

std::vector<int> DriverBoardSim::waits() const
{
    std::lock_guard lock(mutex_);
    return waits_;
}

int DriverBoardSim::openPipeCount() const
{
    std::lock_guard lock(mutex_);
    return openPipes_;
}

bool DriverBoardSim::control(int pipe, std::uint32_t controlCode, std::span<const std::uint8_t> block,
                             std::span<std::uint8_t> out)
{
    std::lock_guard lock(mutex_);
    SimRequest received{pipe, controlCode, {}, false};
    // The driver refuses a block of the wrong size or a code sent with the other control code.
    const bool wellFormed = DriverRequest::parse(block, received.request) &&
                            driverboard::ControlCodeOf(received.request.code) == controlCode;
    // The predicate comes last, so it sees only well-formed requests on an answering board.
    if (wellFormed && answering_ && !(failWhen_ && failWhen_(received))) {
        const DriverRequest& r = received.request;
        switch (RequestCode(r.code)) {
        case RequestCode::Version:
            if (out.size() >= version_.size()) {
                std::copy(version_.begin(), version_.end(), out.begin());
                received.answered = true;
            }
            break;
        case RequestCode::ReadMemory:
            // The address is tested first so that the subtraction cannot wrap. At address 250 a
            // buffer of up to 6 bytes is served; a longer one fails the request rather than being
            // partly filled.
            if (r.b < kMemorySize && out.size() <= kMemorySize - r.b) {
                std::copy_n(memory_.begin() + r.b, out.size(), out.begin());
                received.answered = true;
            }
            break;
        default:
            received.answered = answer(pipe, r, out);
            break;
        }
    }
    // Recorded after the outcome is known and whatever it was, so refused and malformed requests
    // appear too, with answered false.
    requests_.push_back(received);
    return received.answered;
}

PipeRead DriverBoardSim::read(int pipe, bool overlapped, std::span<std::uint8_t> out)
{
    std::lock_guard lock(mutex_);
    if (readsFail_)
        return {PipeRead::Status::Failed, 0, 31, "A device attached to the system is not functioning."};
    const std::size_t taken = takePipeBytes(pipe, out);
    // An overlapped read that nothing completes ends at its deadline; the simulator needs no clock
    // to know that nothing will come.
    if (taken == 0 && overlapped && !out.empty())
        return {PipeRead::Status::TimedOut, 0, 0, {}};
    // A plain read with nothing waiting also ends here, as done with 0 bytes, and so does one with
    // an empty buffer.
    return {PipeRead::Status::Done, int(taken), 0, {}};
}

void DriverBoardSim::pipeClosed()
{
    std::lock_guard lock(mutex_);
    --openPipes_;
}

} // namespace norv::sim
