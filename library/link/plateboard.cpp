// The open electronics of the plate: closing, sleep, board identity, load-cell calibration and the
// Wi-Fi parameters of a radio board.
#include "plate.h"

#include "bxen15.h"
#include "driverboardrequests.h"
#include "linkchoice.h"
#include "vhmboard.h"
#include "walkwayboard.h"
#include "wifinetwork.h"
#include "library/base/settings.h"
#include "platform/ini/inifile.h"

#include <QTcpSocket>
#include <cstring>

namespace norv::link {

namespace {

// The name fills bytes 64 to 79 of the board's memory. The channel has its own two-byte block at
// 102, so each is read and written separately.
constexpr int kWifiNameAddress = 64;
constexpr int kWifiNameBlock = 16;
constexpr int kWifiChannelAddress = 102;

bool overlappedReads() { return IniFile(lib::SettingsFilePath()).readInteger("cpu", "overlap", 1) != 0; }

} // namespace

int TPlate::OpenDriverBoard() { return OpenVhmBoard(Handle, overlappedReads()); }

// Opened and Running drop to false even when a pipe fails to close; only the result tells. For a
// type outside the three families nothing is touched and the answer is 0.
int TPlate::Close()
{
    if (IsDriverBoard(PlateType)) {
        Opened = false;
        Running = false;
        return ClosePipe(Handle) ? 1 : 0;
    }
    if (PlateType == kTypeLumbra) {
        Opened = false;
        Running = false;
        return CloseWalkwayBoard(Handle, InfoHandle) ? 1 : 0;
    }
    if (IsRadioBoard(PlateType)) {
        if (gBXEN15) {
            if (gBXEN15->Socket)
                gBXEN15->CloseWifi();
            if (gBXEN15->HasUsbDevice())
                gBXEN15->CloseUsb(); // stops the board and ends the receive thread
            // Freed last, since both closings above work through the link object. Later calls test
            // gBXEN15 for null before they use it.
            gBXEN15.reset();
        }
        ResetSimulatedPlate();
        Opened = false;
        Running = false;
        return 1;
    }
    return 0;
}

// The sleep command needs the connection, so it goes out before anything is closed. Unlike Close,
// this keeps the gBXEN15 object and only marks it as not open.
int TPlate::SleepAndDisconnect()
{
    if (!IsRadioBoard(PlateType) || !gBXEN15 || !gBXEN15->IsWifi || !gBXEN15->IsOpen)
        return 1;
    const int result = gBXEN15->GoToSleep();
    // Closed gracefully, so that the sleep command is not lost with the connection.
    if (gBXEN15->Socket)
        gBXEN15->Socket->disconnectFromHost();
    gBXEN15->CloseWifi();
    // With the simulator enabled, the computer's own network connection is left alone.
    if (!SimulatorEnabled(IniFile(lib::SettingsFilePath())))
        gPlateNetwork.DisconnectCommand();
    gBXEN15->IsOpen = false;
    Opened = false;
    return result;
}

int TPlate::GoToSleep()
{
    if (!IsRadioBoard(PlateType) || !Opened || !gBXEN15)
        return -1;
    return gBXEN15->GoToSleep();
}

// The byte comes back as 0 to 255, so -1 cannot be mistaken for a value read.
int TPlate::ReadBoardByte(int which)
{
    std::uint8_t value = 0;
    if (!IsDriverBoard(PlateType) || !ReadBoardMemoryByte(Handle, which, value))
        return -1;
    return value;
}

int TPlate::ReadBoardThreshold()
{
    std::array<std::uint8_t, 4> block{};
    // The threshold is the last of the four configuration bytes; 2 stands in when they cannot be
    // read.
    return ReadBoardMemory(Handle, kConfigAddress, block) ? block[3] : 2;
}

// For driver and walkway boards the caller must provide at least 8 bytes.
int TPlate::ReadIdentBlock(std::uint8_t* destination)
{
    if (IsDriverBoard(PlateType) || PlateType == kTypeLumbra)
        return ReadBoardMemory(Handle, kIdentAddress, std::span<std::uint8_t>(destination, 8)) ? 1 : -1;
    if (IsRadioBoard(PlateType))
        return gBXEN15 ? gBXEN15->ReadIdentBlock(destination) : -1;
    return -1;
}

// Without a link the array stays as it was. Otherwise all four values are written even after a
// failed read, so check the result before using them.
int TPlate::ReadLoadCellCoefficients(float coefficients[4], QString* date)
{
    if (!gBXEN15)
        return -1;
    float board[4] = {};
    const int result = gBXEN15->ReadLoadCellCoefficients(board, date);
    // The board keeps right, left; the platform's channels are left, right.
    coefficients[0] = board[1];
    coefficients[1] = board[0];
    coefficients[2] = board[2];
    coefficients[3] = board[3];
    return result;
}

int TPlate::ReadLoadCellCoefficients()
{
    float coefficients[4] = {};
    QString date;
    return ReadLoadCellCoefficients(coefficients, &date);
}

int TPlate::MeasureEmptyPlate(int values[4])
{
    if (!gBXEN15)
        return -1;
    int board[4] = {};
    const int result = gBXEN15->MeasureEmptyPlate(board);
    values[0] = board[1];
    values[1] = board[0];
    values[2] = board[2];
    // The fourth channel is reported as 0 whatever the board measured.
    values[3] = 0;
    return result;
}

int TPlate::SetWifiParams(const QByteArray& name, int channel)
{
    if (!gBXEN15)
        return -1;
    // The 16th byte always ends the name.
    std::uint8_t block[kWifiNameBlock] = {};
    // The block starts zeroed, so a short name also wipes the tail of a longer one stored earlier.
    std::memcpy(block, name.constData(), std::size_t(std::min<qsizetype>(name.size(), kWifiNameBlock - 1)));
    const int written = gBXEN15->WriteMemory(kWifiNameAddress, kWifiNameBlock, block);
    if (written != 1)
        return written;
    // Channels are stored counting from 0: channel 6 is written as 5, and ReadWifiParams adds the
    // 1 back.
    const std::uint8_t channelBlock[2] = {std::uint8_t(channel - 1), 0};
    return gBXEN15->WriteMemory(kWifiChannelAddress, 2, channelBlock);
}

int TPlate::ReadWifiParams()
{
    if (!gBXEN15)
        return -1;
    std::uint8_t block[kWifiNameBlock] = {};
    const int read = gBXEN15->ReadMemory(kWifiNameAddress, kWifiNameBlock, block);
    if (read < 0)
        return read;
    const auto* text = reinterpret_cast<const char*>(block);
    // The length is capped at 15, so a block without a terminating zero cannot be read past its
    // end.
    WifiName = QString::fromLatin1(text, qsizetype(strnlen(text, kWifiNameBlock - 1)));
    std::uint8_t channelBlock[2] = {};
    const int last = gBXEN15->ReadMemory(kWifiChannelAddress, 2, channelBlock);
    // On this failure WifiName is already the new one while WifiChannel keeps its former value.
    if (last < 0)
        return last;
    WifiChannel = channelBlock[0] + 1;
    return last;
}

} // namespace norv::link
