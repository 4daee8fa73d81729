#pragma once
// The simulated FTDI devices: an ftdi::Backend whose devices carry simulated radio boards
// (FT232H for a BXEN15 board, FT-X for a K40), plus devices of other kinds that no board answers
// on, and failures on demand (an open that fails, a device that disappears).
#include "radioboard.h"
#include "platform/ftdi/ftdi.h"

#include <memory>
#include <mutex>
#include <vector>

namespace norv::sim {

class SimFtdiBackend final : public ftdi::Backend, public std::enable_shared_from_this<SimFtdiBackend> {
public:
    // Adds a device carrying `board`; its index is the order of addition.
    int addBoard(std::shared_ptr<RadioBoard> board);
    // Adds a device of another kind, with no board behind it.
    int addOtherDevice(ftdi::DeviceType type);
    std::shared_ptr<RadioBoard> board(int index) const;

    // Failures on demand.
    void setOpenFails(int index, bool fails);
    // An unplugged device answers no request any more (its open handles fail too).
    void setUnplugged(int index, bool unplugged);

    // What the link set on a device.
    std::uint32_t baudRate(int index) const;
    int openCount(int index) const;
    int openHandles() const;

    ftdi::Status createDeviceInfoList(std::uint32_t* count) override;
    ftdi::Status open(int index, std::unique_ptr<ftdi::Device>* device) override;

    struct Slot {
        std::shared_ptr<RadioBoard> board;
        ftdi::DeviceType type = ftdi::DeviceUnknown;
        bool openFails = false;
        bool unplugged = false;
        std::uint32_t baud = 0;
        int opens = 0;
        int handles = 0;
    };

private:
    friend class SimFtdiDevice;
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::size_t listed_ = 0;
};

// A backend with one simulated board of the given configuration.
std::shared_ptr<SimFtdiBackend> makeSimulatedPlate(const RadioBoardConfig& config);

} // namespace norv::sim
