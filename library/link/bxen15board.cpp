// TBXEN15: identification, board information and board memory, parameter words.
#include "bxen15.h"

#include "pump.h"
#include "library/base/liblog.h"

#include <cstring>

namespace norv::link {

namespace {
void trace(const QString& text) { lib::DebugTrace(text); }

constexpr int kMatrixAddressK40 = 0;
constexpr int kMatrixAddress = 28;
constexpr int kIdentAddress = 8;
constexpr int kCoefficientsAddress = 30;
constexpr int kParamFirmware = 3;
constexpr int kParamFpga = 4;

// Restores the reply time-out when it goes out of scope.
class TimeoutScope {
public:
    TimeoutScope(int& timeout, int value) : timeout_(timeout), saved_(timeout) { timeout = value; }
    ~TimeoutScope() { timeout_ = saved_; }

private:
    int& timeout_;
    int saved_;
};
} // namespace

// Takes the board type from byte 2 of the identification block. BoardType is stored before the
// comparison, so a mismatch (-10) still leaves the type that was found, while a failed read (-24)
// leaves the former one. An expectedType of -1 accepts whatever type answers.
int TBXEN15::Identify(int expectedType)
{
    std::uint8_t block[8] = {};
    if (ReadMemory(kIdentAddress, 8, block) < 0)
        return -24;
    BoardType = block[2];
    if (expectedType != -1 && expectedType != block[2])
        return -10;
    if (block[7] != 1)
        trace(" mode recadrage OFF");
    return 1;
}

// Writes the word one higher and then puts it back, so the board sees a change yet ends with its
// former value. A failed read must return first, or the negative error code would be written as a
// setting. The extra 1 wraps within 16 bits: 0xFFFF goes out as 0x0000.
void TBXEN15::refreshSettingsWord(int number)
{
    const int value = ReadParam(number);
    if (value < 0)
        return;
    WriteParam(number, value + 1);
    PumpMessages(300);
    WriteParam(number, value);
}

// Only three failed reads give -1, and Rows and Columns then keep what the caller set. A block
// that is read but holds an implausible size counts as a success with 40x40: 16 rows, for
// instance, is below the minimum of 20.
int TBXEN15::readMatrix()
{
    std::uint8_t block[8] = {};
    const int address = BoardType == kBoardTypeK40 ? kMatrixAddressK40 : kMatrixAddress;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            PumpMessages(200);
        if (ReadMemory(address, 8, block) == 8) {
            const int rows = block[0], columns = block[1];
            if (rows < 20 || rows > 64 || columns < 20 || columns > 75) {
                trace(QString("Matrix not recognized %1x%2").arg(rows).arg(columns));
                Rows = Columns = 40;
            } else {
                Rows = rows;
                Columns = columns;
            }
            return 1;
        }
    }
    return -1;
}

// BoardType must be known before this call, because it selects the matrix address and whether the
// 1.19 refresh applies. An unreadable FPGA or firmware word is recorded as -1 and the sequence
// goes on; only an unreadable matrix ends it, with -3.
int TBXEN15::ReadBoardInfo()
{
    NewFirmware = false;
    DownloadCapable = false;
    const int fpga = ReadParam(kParamFpga);
    Fpga = fpga >= 0 ? fpga : -1;
    const QString fpgaText = fpga >= 0 ? QString("Fpga %1.%2").arg(fpga >> 8).arg(fpga & 0xFF) : QString("Fpga err");
    const int word = ReadParam(kParamFirmware);
    // The high byte is the major and the low byte the minor number: 0x0113 gives 1 * 100 + 19 =
    // 119, traced as 1.19.
    Firmware = word >= 0 ? (word >> 8) * 100 + (word & 0xFF) : -1;
    if (BoardType != kBoardTypeK40 && Firmware == 119) {
        // Firmware 1.19 takes its settings again when words 0 and 1 are written.
        refreshSettingsWord(0);
        PumpMessages(300);
        refreshSettingsWord(1);
    }
    if (Firmware > 130) {
        NewFirmware = true;
        DownloadCapable = IsWifi;
    }
    trace(Firmware >= 0 ? QString::asprintf("%s - Firmware %3.2f", qPrintable(fpgaText), Firmware / 100.0)
                        : fpgaText + " - Firmware err");

    Rows = Columns = 32;
    ReplyTimeout = 450;
    PumpMessages(200);
    if (readMatrix() < 0) {
        trace("Eeprom read err");
        return -3;
    }
    // Set only once the matrix is known: over Wi-Fi, WaitWifiMatrix waits for this field to leave
    // -1.
    ImageBytes = Rows * Columns;
    if (BoardType != 15 && BoardType != 17 && BoardType != 19 && BoardType != 21 && BoardType != kBoardTypeK40)
        trace("Type de carte non reconnue");
    IsOpen = true;
    return BoardType;
}

// Returns n, or a negative code: -1 for a bad range or failed send, -2 for a short reply, -3 for a
// wrong first byte. The destination is written only on success, so callers can rely on their own
// initial values after an error.
int TBXEN15::ReadMemory(int address, int n, std::uint8_t* destination)
{
    if (n < 0 || n > 255 || address < 0 || address > 255)
        return -1;
    Flush();
    Tx[0] = 0x0A;
    Tx[1] = std::uint8_t(address);
    Tx[2] = std::uint8_t(n);
    Tx[3] = 0xFF;
    if (Send(4) != 4)
        return -1;
    // The reply carries the command byte, the n data bytes and one closing byte, so an 8-byte read
    // waits for 10.
    Expected = n + 2;
    AwaitReplyBytes(200);
    int got = 0;
    {
        TimeoutScope timeout(ReplyTimeout, 450);
        got = WaitReply();
    }
    if (got < n + 2) {
        trace(QString("Read_Eeprom: err nb octet reçu %1/%2").arg(got).arg(n + 2));
        return -2;
    }
    if (got == 13) {
        // Three stray bytes before the reply. Over USB only the awaited bytes were read: the last
        // three are still queued.
        if (!IsWifi && device_) {
            std::uint8_t rest[13] = {};
            std::uint32_t more = 0;
            // For an 8-byte read this asks for 13 - 10 = 3 bytes. Rx is cut back to the ten bytes
            // really received before the late ones are appended, so they follow without a gap.
            device_->read(rest, std::uint32_t(13 - (n + 2)), &more);
            Rx.setCount(n + 2);
            Rx.append(rest, int(more));
        }
        Rx.shiftDown(3, 10);
        got = 10;
    }
    if (Rx[0] != 0x0A) {
        QString line = "Read_Eeprom: err trame reponse.  ";
        for (int i = 0; i < std::min(got, kLinkBufferSize); ++i)
            line += QString("%1-").arg(Rx[i]);
        trace(line);
        return -3;
    }
    // Skips the echoed command byte in Rx[0].
    std::memcpy(destination, Rx.data() + 1, std::size_t(n));
    return n;
}

// A K40 gets one frame per byte, and the first failure ends the loop with the earlier bytes
// already written. Other boards get the whole block in one frame of n + 4 bytes. Success is 1 on
// both paths, not the number of bytes.
int TBXEN15::WriteMemory(int address, int n, const std::uint8_t* data)
{
    if (n < 0 || n > 255 || address < 0 || address > 255)
        return -1;
    if (BoardType == kBoardTypeK40) {
        for (int i = 0; i < n; ++i) {
            const int result = WriteMemoryByte(address + i, data[i]);
            trace(QString("Write_Eeprom_K40 %1/%2  %3").arg(i).arg(n).arg(result));
            PumpMessages(100);
            if (result < 0)
                return result;
        }
        return 1;
    }
    Flush();
    Tx[0] = 0x0B;
    Tx[1] = std::uint8_t(address);
    Tx[2] = std::uint8_t(n);
    std::memcpy(Tx.data() + 3, data, std::size_t(n));
    Tx[std::size_t(n) + 3] = 0xFF;
    if (Send(n + 4) != n + 4)
        return -1;
    Expected = 3;
    int got = 0;
    {
        TimeoutScope timeout(ReplyTimeout, 450);
        got = WaitReply();
    }
    if (got < 3)
        return -2;
    if (isAck(got))
        return 1;
    trace(QString("err write eeprom code %1").arg(Rx[1]));
    return -3;
}

int TBXEN15::WriteMemoryByte(int address, std::uint8_t value)
{
    Tx[0] = 0x0B;
    Tx[1] = std::uint8_t(address);
    Tx[2] = 0x01;
    Tx[3] = value;
    Tx[4] = 0xFF;
    if (Send(5) != 5)
        return -1;
    Expected = 3;
    int got = 0;
    {
        TimeoutScope timeout(ReplyTimeout, 400);
        got = WaitReply();
    }
    if (got < 3)
        return -2;
    if (!isAck(got)) {
        trace(QString("err write eeprom K40 code %1").arg(Rx[1]));
        return -3;
    }
    return 1;
}

// Words are numbered from 1 on the wire, so word 0 is sent as 1, and the value goes high byte
// first. A result of 1 means that three reply bytes arrived; isAck is not consulted here.
int TBXEN15::WriteParam(int number, int value)
{
    Tx[0] = 0x0C;
    Tx[1] = std::uint8_t(number + 1);
    Tx[2] = std::uint8_t(value >> 8);
    Tx[3] = std::uint8_t(value);
    Tx[4] = 0xFF;
    if (Send(5) != 5)
        return -1;
    Expected = 3;
    return WaitReply() < 3 ? -2 : 1;
}

// A valid word lies between 0 and 65535, so callers can treat a negative result as an error
// without ambiguity.
int TBXEN15::ReadParam(int number)
{
    if (!IsWifi && device_)
        device_->purge(ftdi::kPurgeTx);
    Tx[0] = 0x0D;
    Tx[1] = std::uint8_t(number + 1);
    Tx[2] = 0xFF;
    if (Send(3) != 3)
        return -1;
    Expected = 4;
    if (WaitReply() < 4)
        return -2;
    if (Rx[0] != 0x0D || Rx[3] != 0xFF)
        return -3;
    return (Rx[1] << 8) | Rx[2];
}

// The destination must have room for 8 bytes, although only the first 4 are cleared beforehand.
// After a failed read those 4 are zero and the rest is as the caller left it.
int TBXEN15::ReadIdentBlock(std::uint8_t* destination)
{
    std::memset(destination, 0, 4);
    return ReadMemory(kIdentAddress, 8, destination);
}

int TBXEN15::ReadLoadCellCoefficients(float coefficients[4], QString* date)
{
    std::uint8_t block[15] = {};
    if (ReadMemory(kCoefficientsAddress, 15, block) != 15) {
        trace("Read Coeff Error");
        return -1;
    }
    static const char* const kNames[4] = {"D -> ", "G -> ", "Avt -> ", "4 -> "};
    for (int i = 0; i < 4; ++i) {
        // Each coefficient is a 24-bit number in thousandths, high byte first: 0x00 0x30 0x39 is
        // 12345, stored as 12.345 and traced as 12.3. The four of them fill bytes 0 to 11, which
        // leaves 12 to 14 for the date.
        const int raw = (block[3 * i] << 16) | (block[3 * i + 1] << 8) | block[3 * i + 2];
        coefficients[i] = float(raw * 0.001);
        trace(kNames[i] + QString::asprintf("%3.1f", double(coefficients[i])));
    }
    if (date)
        *date = QString("%1/%2/%3").arg(block[12]).arg(block[13]).arg(block[14]);
    return 1;
}

} // namespace norv::link
