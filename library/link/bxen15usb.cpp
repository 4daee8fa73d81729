// TBXEN15 over USB: finding the board among the FTDI devices, opening, configuring, closing.
#include "bxen15.h"

#include "ftdithread.h"
#include "pump.h"
#include "library/base/liblog.h"

namespace norv::link {

namespace {
void trace(const QString& text) { lib::DebugTrace(text); }

// Other FTDI devices are closed without being sent a command, so unrelated adapters are left
// alone.
bool isBoardDevice(ftdi::DeviceType type) { return type == ftdi::Device232H || type == ftdi::DeviceXSeries; }

// Opens a device of the backend; exceptions of a backend are caught and reported as `thrown`.
ftdi::Status openDevice(ftdi::Backend& backend, int index, std::unique_ptr<ftdi::Device>* device, bool* thrown)
{
    *thrown = false;
    try {
        return backend.open(index, device);
    } catch (...) {
        *thrown = true;
        return ftdi::OtherError;
    }
}
} // namespace

// Returns the index of the first device that identifies itself, or else the first identification
// error, or -1 if there was none. With -10 from device 0 and -24 from device 1 the result is -10.
// The device found is closed again, so OpenUsb must follow; BoardType is kept for it.
int TBXEN15::FindUsbDevice(int expectedType)
{
    if (!backend_)
        return -1;
    std::uint32_t count = 0;
    if (backend_->createDeviceInfoList(&count) != ftdi::Ok)
        count = 0;
    int failure = 0;
    AccessDenied = false;
    for (int index = 0; index < int(count); ++index) {
        std::unique_ptr<ftdi::Device> device;
        bool thrown = false;
        const ftdi::Status status = openDevice(*backend_, index, &device, &thrown);
        if (thrown) {
            trace("**** open device exception");
            continue;
        }
        if (status != ftdi::Ok || !device) {
            AccessDenied = AccessDenied || status == ftdi::AccessDenied;
            trace(QString("Open Usb Device : ret code %1 ").arg(int(status)));
            continue;
        }
        ftdi::DeviceInfo info;
        if (device->getDeviceInfo(&info) != ftdi::Ok || !isBoardDevice(info.type)) {
            device->close();
            continue;
        }
        device_ = std::move(device);
        IsWifi = false;
        // Clears the type left by an earlier device; a leftover K40 type would make StopMeasure
        // send the wrong stop command.
        BoardType = 0;
        StopMeasure();
        Flush();
        PumpMessages(200);
        if (info.type == ftdi::DeviceXSeries) {
            BoardType = kBoardTypeK40;
            trace("set param K40 ");
            ConfigureUsb();
            PumpMessages(400);
        }
        int result = Identify(expectedType);
        // One retry follows any failure, a type mismatch included. If it fails too, the first
        // error code is kept.
        if (result <= 0) {
            PumpMessages(100);
            const int again = Identify(expectedType);
            if (again > 0)
                result = again;
        }
        device_->close();
        device_.reset();
        if (result > 0)
            return index;
        if (failure == 0)
            failure = result;
    }
    return failure != 0 ? failure : -1;
}

// The index refers to the backend's current device list, which is rebuilt here. Any former thread
// goes before the device is closed, and the new one is created only after ReadBoardInfo has
// finished its exchanges. If that read fails, its negative code is returned with IsOpen false, but
// device and thread stay in place until CloseUsb.
int TBXEN15::OpenUsb(int index)
{
    if (!backend_)
        return -1;
    std::uint32_t count = 0;
    if (backend_->createDeviceInfoList(&count) != ftdi::Ok || int(count) <= index || index < 0)
        return -1;
    thread_.reset();
    if (device_)
        device_->close();
    device_.reset();
    std::unique_ptr<ftdi::Device> device;
    bool thrown = false;
    if (openDevice(*backend_, index, &device, &thrown) != ftdi::Ok || !device)
        return -2;
    device_ = std::move(device);
    IsWifi = false;
    ftdi::DeviceInfo info;
    if (device_->getDeviceInfo(&info) == ftdi::Ok && info.type == ftdi::DeviceXSeries) {
        BoardType = kBoardTypeK40;
        ConfigureUsb();
    } else if (BoardType == 0) {
        // Opened without a search before: the board type comes from its identification block.
        Identify(-1);
    }
    const int result = ReadBoardInfo();
    IsOpen = result > 0;
    thread_ = std::make_unique<TFTDIThread>(*this, frameEvent);
    return result;
}

int TBXEN15::ConfigureUsb()
{
    if (!device_)
        return -1;
    // The chain stops at the first refused setting, so after -1 the later ones were not applied.
    const bool ok = device_->setBaudRate(kUsbBaudRate) == ftdi::Ok
                    && device_->setDataCharacteristics(ftdi::kBits8, ftdi::kStopBits1, ftdi::kParityNone) == ftdi::Ok
                    && device_->setFlowControl(ftdi::kFlowNone) == ftdi::Ok
                    && device_->purge(ftdi::kPurgeRx) == ftdi::Ok;
    return ok ? 1 : -1;
}

// A device that no longer answers gives -3 and nothing is released. Otherwise the order matters:
// StopMeasure needs the open device, and the thread has to be gone before the device is closed and
// destroyed.
int TBXEN15::CloseUsb()
{
    if (!device_)
        return -2;
    ftdi::DeviceInfo info;
    if (device_->getDeviceInfo(&info) != ftdi::Ok)
        return -3;
    StopMeasure();
    PumpMessages(100);
    thread_.reset();
    const ftdi::Status status = device_->close();
    device_.reset();
    IsOpen = false;
    return status == ftdi::Ok ? 1 : -1;
}

} // namespace norv::link
