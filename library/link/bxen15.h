#pragma once
// TBXEN15: the link to the BXEN15 and K40 plate electronics. One command set over two carriers:
// USB through an FTDI device, or Wi-Fi as a TCP client of the server the plate runs on its own
// network. Byte commands with fixed-size replies, live image frames kept newest-first, deferred
// recordings streamed or downloaded, board memory (matrix, identification, load-cell
// coefficients, network name and channel).
//
// Threads: everything runs on the caller's thread (normally the GUI thread, whose waits pump
// messages) except the USB receive thread (TFTDIThread), which fills the receive buffer and the
// download stream between its Start and Stop. Socket events of the Wi-Fi carrier arrive on the
// thread that opened it, through its event loop.
//
// Results: 1 or a positive count, index or type on success; -1 nothing sent, no link or already
// streaming; -2 short reply or forbidden frequency; -3 bad reply byte or board information
// unreadable; -10 wrong board type; -24 identification block unreadable.
#include "downloadstream.h"
#include "frameevent.h"
#include "frameformat.h"
#include "rxbuffer.h"
#include "platform/ftdi/ftdi.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class QTcpSocket;
class QObject;

namespace norv::link {

class TFTDIThread;

constexpr int kBoardTypeK40 = 88;          // BoardType of a K40 (FTDI device type 9)
constexpr std::uint32_t kUsbBaudRate = 2'000'000;
constexpr quint16 kDefaultWifiPort = 5001;
// The plate's own network: the server address when the settings name none.
constexpr const char* kDefaultServerAddress = "192.168.4.1";

// Milliseconds of a monotonic clock, never 0 (0 means "no tick yet").
qint64 TickMs();

class TBXEN15 {
public:
    // `usb` is the FTDI backend of the USB carrier (null: the Wi-Fi carrier only).
    explicit TBXEN15(std::shared_ptr<ftdi::Backend> usb = {});
    ~TBXEN15();
    TBXEN15(const TBXEN15&) = delete;
    TBXEN15& operator=(const TBXEN15&) = delete;

    // --- State -------------------------------------------------------------------------------
    int ReplyTimeout = 150;          // ms window of a reply wait
    int AcqFlags = 0;                // flags of the last start; bit 0: 15-byte headers with load cells
    int Expected = 0;                // reply bytes awaited by the next wait
    bool IsOpen = false;             // open and board information read
    std::atomic<bool> Streaming{false}; // received bytes go to Stream
    std::atomic<int> ImageBytes{48 * 48}; // rows x columns; -1 while connecting over Wi-Fi, 999 after a connection error
    QTcpSocket* Socket = nullptr;
    DownloadStream Stream;
    bool IsWifi = false;
    int BoardType = 0;               // 15, 17, 19, 21, or 88 for a K40
    int Columns = 48;
    int Rows = 48;
    int Deferred = 0;
    std::atomic<bool> EndFlag{false};     // end of data seen (silence or 0xFF 0xFF 0xFF)
    std::atomic<qint64> LastRxTick{0};    // tick of the last received chunk
    bool DownloadCapable = false;    // firmware 1.31 or later over Wi-Fi
    bool NewFirmware = false;        // firmware 1.31 or later
    FrameEvent frameEvent;           // set after each chunk received (Stream or live frames)
    FrameCounters Counters;          // cleared by each start
    int Firmware = -1;               // major x 100 + minor, -1 unreadable
    int Fpga = -1;                   // parameter word 4, -1 unreadable
    bool AccessDenied = false;       // the last search met a device the user may not open

    RxBuffer Rx;                                   // replies and live frames
    std::array<std::uint8_t, kLinkBufferSize> Tx{}; // the command being sent

    // --- USB carrier --------------------------------------------------------------------------
    // Index of the first device that identifies as a board of `expectedType` (-1: any type), else
    // -1 none answered, -10 wrong board type, -24 identification unreadable. Leaves no device open.
    int FindUsbDevice(int expectedType);
    // Opens the device and reads the board information: the board type, else negative.
    int OpenUsb(int index);
    // 2,000,000 baud, 8 bits, 1 stop bit, no parity, no flow control; purges the receive queue.
    int ConfigureUsb();
    // 1 closed, -1 close failed, -2 no device, -3 device information unreadable.
    int CloseUsb();
    bool HasUsbDevice() const { return device_ != nullptr; }
    ftdi::Device* UsbDevice() const { return device_.get(); }
    TFTDIThread* Thread() const { return thread_.get(); }

    // --- Wi-Fi carrier ------------------------------------------------------------------------
    // Accepted for a 192.168 private address or a loopback address (127.x); otherwise the previous
    // address stays.
    bool SetServerAddress(const QString& address);
    QString ServerAddress() const { return serverAddress_; }
    void SetServerPort(quint16 port) { serverPort_ = port; }
    quint16 ServerPort() const { return serverPort_; }
    // Starts connecting (the board information is read once connected): 1.
    int OpenWifi();
    int CloseWifi();
    // Waits, pumping messages, until the connect handler has read the matrix (or failed): the image
    // size, -1 still unknown, 999 connection error.
    int WaitWifiMatrix(int ms);
    // Socket handlers (on the thread that opened the socket).
    void OnWifiConnect();
    void OnWifiRead();
    void OnWifiError(int socketError);
    void OnWifiDisconnect();
    // What OnWifiRead does with one received chunk.
    void AcceptWifiChunk(const std::uint8_t* data, int size);

    // --- Identification -----------------------------------------------------------------------
    int Identify(int expectedType);
    int ReadBoardInfo();
    // Clears its first 4 bytes, then reads the 8-byte identification block into it: 8 or negative.
    int ReadIdentBlock(std::uint8_t* destination);
    // Coefficients right, left, front, fourth; date "d/m/y". 1 or -1.
    int ReadLoadCellCoefficients(float coefficients[4], QString* date);
    // Empty-plate load cells: right, left, front, 0. The live parse result.
    int MeasureEmptyPlate(int values[4]);

    // --- Exchange -----------------------------------------------------------------------------
    // Sends the first n bytes of Tx: the bytes sent, -1 without a carrier.
    int Send(int n);
    int WaitReply();
    // The pause the protocol gives the board before its reply is read: up to `ms`, over as soon as
    // `Expected` bytes are in.
    void AwaitReplyBytes(int ms);
    int WaitUsbReply();
    int WaitWifiReply();
    int Flush();

    // --- Commands -----------------------------------------------------------------------------
    int ReadMemory(int address, int n, std::uint8_t* destination);
    int WriteMemory(int address, int n, const std::uint8_t* data);
    int WriteMemoryByte(int address, std::uint8_t value);
    int WriteParam(int number, int value);
    int ReadParam(int number);
    int StartMeasure(int frequency, int deferred, int count, int mode, int flags);
    int StopMeasure();
    int StartMeasureK40(int frequency, int deferred, int count);
    int StopMeasureK40();
    // Prepares the stream for `byteCount` bytes (capped by what `imageCount` images can hold) and
    // asks the board for its recording: the bytes sent.
    int StartDownload(std::uint32_t byteCount, int imageCount);
    int GoToSleep();
    // Asks for the end-of-acquisition information, then reads it (ParseEndInfo).
    int ReadEndInfo(int* counterA, int* counterB, std::uint32_t* byteCount);
    // Waits for the 10-byte end-of-acquisition reply: 1, or -1 when it is not one.
    int ParseEndInfo(int* counterA, int* counterB, std::uint32_t* byteCount);

    // --- Frames -------------------------------------------------------------------------------
    // Parses the waiting bytes (at most 15,000) into `image` (ImageBytes bytes), newest frame kept;
    // load-cell bytes to loadCells (6 x maxImages bytes) when given. Tag, 0 empty frame, -1 none.
    int ParseLiveFrames(std::uint8_t* image, std::uint8_t* loadCells, int maxImages);
    // Extracts up to maxImages images from the download stream into consecutive slots of
    // ImageBytes bytes. The number extracted.
    int ExtractDownloadedImages(std::uint8_t* images, std::uint8_t* loadCells, std::int64_t byteCount, int maxImages);
    // The stream position when the stream ends with 0xFF 0xFF 0xFF, else -1.
    std::int64_t EndTailPosition();
    FrameGeometry Geometry() const;

private:
    bool sendable() const;
    bool isAck(int got) const;
    int readMatrix();
    void refreshSettingsWord(int number);
    void discardStale();
    void drain(bool k40);
    void stopThread();
    QString replyBytes(int count) const;

    std::shared_ptr<ftdi::Backend> backend_;
    std::unique_ptr<ftdi::Device> device_;
    std::unique_ptr<TFTDIThread> thread_;
    QObject* socketContext_ = nullptr;
    QString serverAddress_ = kDefaultServerAddress;
    quint16 serverPort_ = kDefaultWifiPort;
};

// The process-wide link of the configured BXEN15 or K40 plate (null when none).
extern std::unique_ptr<TBXEN15> gBXEN15;

} // namespace norv::link
