#pragma once
// What the simulated driver-based boards have in common: the board seen through the driver (one
// device, its pipes, the 12-byte requests with their control codes), the board memory, the
// version answer, failures on demand and a record of every request, so that tests can check what
// the library sent. The VHM and walkway boards add their own requests on top.
#include "platform/driverboard/driverboard.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace norv::sim {

// One request as the board received it.
struct SimRequest {
    int pipe = 0;
    std::uint32_t controlCode = 0;
    driverboard::DriverRequest request;
    bool answered = false;
};

class DriverBoardSim : public driverboard::Backend, public std::enable_shared_from_this<DriverBoardSim> {
public:
    static constexpr std::size_t kMemorySize = 256;

    // The driver's side.
    bool devicePresent(int memberIndex) override;
    QString devicePath(int memberIndex) override;
    driverboard::DriverHandle openPipe(const QString& name, bool overlapped) override;
    void settle(int ms) override;

    // Failures on demand.
    void setPresent(bool present);                // false: the driver lists no device
    void setAnswering(bool answering);            // false: every request fails
    void setPipeAvailable(int pipe, bool available);
    void setReadsFail(bool fail);                 // every pipe read fails
    // Requests for which the predicate holds fail (and change nothing on the board).
    void failWhen(std::function<bool(const SimRequest&)> predicate);

    // Board memory and version.
    void writeMemory(std::uint32_t address, std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> memory(std::uint32_t address, std::size_t count) const;
    void setVersion(const std::array<std::uint8_t, 8>& bytes);

    // What the library did.
    std::vector<SimRequest> requests() const;
    void clearRequests();
    std::vector<int> waits() const;
    int openPipeCount() const;

protected:
    DriverBoardSim(QString devicePath, int pipeCount);

    // The board's own requests, called with the lock held; false makes the request fail.
    virtual bool answer(int pipe, const driverboard::DriverRequest& request, std::span<std::uint8_t> out) = 0;
    // Bytes the board has for a pipe, called with the lock held: how many were placed in `out`.
    virtual std::size_t takePipeBytes(int pipe, std::span<std::uint8_t> out) = 0;

    mutable std::mutex mutex_;
    std::array<std::uint8_t, kMemorySize> memory_{};

private:
    class Pipe;
    bool control(int pipe, std::uint32_t controlCode, std::span<const std::uint8_t> block, std::span<std::uint8_t> out);
    driverboard::PipeRead read(int pipe, bool overlapped, std::span<std::uint8_t> out);
    void pipeClosed();

    QString path_;
    int pipeCount_;
    bool present_ = true;
    bool answering_ = true;
    bool readsFail_ = false;
    std::array<bool, 2> pipeAvailable_{true, true};
    std::array<std::uint8_t, 8> version_{1, 2, 3, 1, 4, 2, 0, 0};
    std::function<bool(const SimRequest&)> failWhen_;
    std::vector<SimRequest> requests_;
    std::vector<int> waits_;
    int openPipes_ = 0;
};

} // namespace norv::sim
