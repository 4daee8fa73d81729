/*
 * Opens a VHM board step by step: count the devices, open pipe 0, check the version, read the
 * corrections, then read the configuration and apply its levels. Pauses separate the steps. The
 * pipe stays local until the matrix size is known, and the corrections go into a global shared
 * with the image cleaning.
 */
#include "vhmboard.h"

#include "driverboardrequests.h"
#include "library/base/liblog.h"

namespace norv::link {

std::array<std::uint8_t, 5> gVhmCorrections{};

namespace {

QString ByteList(std::span<const std::uint8_t> bytes)
{
    QString text;
    for (std::uint8_t b : bytes)
        text += QString::number(b) + '-';
    return text;
}

void ReadCorrections(const DriverHandle& pipe)
{
    // Read into a local array first, so a failed read leaves the previous corrections in place.
    std::array<std::uint8_t, 5> bytes{};
    if (!ReadBoardMemory(pipe, kCorrectionAddress, bytes))
        return;
    lib::DebugOut("Diag : " + ByteList(bytes));
    // Bytes 255, 40, 255, 10, 5 become 35, 40, 20, 10, 5: each default stands at the position of
    // the byte it replaces.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        gVhmCorrections[i] = bytes[i] == 255 ? kDefaultCorrections[i] : bytes[i];
}

} // namespace

int MatrixSizeOf(std::uint8_t sizeByte)
{
    switch (sizeByte) {
    case 64:
    case 40:
    case 32:
        return sizeByte;
    default:
        return 48;
    }
}

int OpenVhmBoard(DriverHandle& handle, bool overlapped)
{
    // Any pipe from an earlier open is let go first, so every failure path returns with an empty
    // handle.
    handle.reset();
    lib::DebugOut("CountPlateForm - Duree attente :" + QString::number(driverboard::kStepWaitMs));
    const int count = CountDevices();
    Settle(driverboard::kStepWaitMs);
    if (count == 0)
        return -1;
    DriverHandle pipe = OpenPipe(driverboard::kPipe0, 0, overlapped);
    if (!pipe)
        return -1;

    Settle(driverboard::kStepWaitMs);
    // Stays -2 unless both the version and the configuration block are read. MatrixSizeOf gives at
    // least 32, so a positive result means the configuration was read.
    int result = -2;
    lib::DebugOut("Read Version");
    BoardVersion version;
    if (ReadVersion(pipe, version)) {
        Settle(driverboard::kStepWaitMs);
        lib::DebugOut("Read EEprom");
        ReadCorrections(pipe);
        Settle(driverboard::kStepWaitMs);
        std::array<std::uint8_t, 8> config{};
        if (ReadBoardMemory(pipe, kConfigAddress, config)) {
            lib::DebugOut("Config : " + ByteList(config));
            result = MatrixSizeOf(config[0]);
            SetBoardConfig(pipe, config[3]);
            lib::DebugOut(QString::asprintf("set electrode %d", config[1]));
            SetLevel(pipe, LevelKind::Electrode, config[1]);
            Settle(driverboard::kStepWaitMs);
            lib::DebugOut(QString::asprintf("set offset %d", config[2]));
            SetLevel(pipe, LevelKind::Offset, config[2]);
            Settle(driverboard::kStepWaitMs);
        }
    }
    lib::DebugOut("winhm_Init_Interface return code : " + QString::number(result));
    // A board that did not give its size is not kept open.
    if (result > 0)
        handle = std::move(pipe);
    else
        ClosePipe(pipe);
    return result;
}

} // namespace norv::link
