// TBXEN15 over Wi-Fi: a TCP client of the server the plate runs on its own network. The socket
// lives on the thread that opened it and its handlers run there, through its event loop.
#include "bxen15.h"

#include "pump.h"
#include "library/base/liblog.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>
#include <vector>

namespace norv::link {

namespace {
void trace(const QString& text) { lib::DebugTrace(text); }
} // namespace

// A refused address leaves the former one in force. An accepted one is used from the next
// OpenWifi, since a connection already open is not touched.
bool TBXEN15::SetServerAddress(const QString& address)
{
    const QString text = address.trimmed();
    const bool plateNetwork = text.startsWith("192") && text.mid(4, 3) == "168";
    const QHostAddress host(text);
    const bool loopback = !host.isNull() && host.isLoopback();
    if (!plateNetwork && !loopback)
        return false;
    serverAddress_ = text;
    return true;
}

// Only begins the connection: the result 1 does not mean that the plate answered. The handlers
// carry on from the event loop, and callers wait with WaitWifiMatrix.
int TBXEN15::OpenWifi()
{
    CloseWifi();
    socketContext_ = new QObject;
    // The context object is both parent of the socket and receiver of its signals, so deleting it
    // removes the socket and all handlers together.
    Socket = new QTcpSocket(socketContext_);
    QObject::connect(Socket, &QTcpSocket::connected, socketContext_, [this] { OnWifiConnect(); });
    QObject::connect(Socket, &QTcpSocket::readyRead, socketContext_, [this] { OnWifiRead(); });
    QObject::connect(Socket, &QTcpSocket::errorOccurred, socketContext_,
                     [this](QAbstractSocket::SocketError error) { OnWifiError(int(error)); });
    QObject::connect(Socket, &QTcpSocket::disconnected, socketContext_, [this] { OnWifiDisconnect(); });
    // Marks the connection as pending and has to be set before connecting, because ReadBoardInfo
    // or OnWifiError later replaces it.
    ImageBytes = -1;
    Socket->connectToHost(serverAddress_, serverPort_);
    return 1;
}

int TBXEN15::CloseWifi()
{
    if (socketContext_) {
        if (Socket)
            Socket->abort();
        delete socketContext_;
    }
    socketContext_ = nullptr;
    Socket = nullptr;
    return 1;
}

// Gives the image size, 999 after a connection error, or -1 if nothing was settled in time. It has
// to pump events while waiting, since the handlers that change ImageBytes run from the event loop.
int TBXEN15::WaitWifiMatrix(int ms)
{
    PumpUntil([this] { return ImageBytes != -1; }, ms, 5);
    return ImageBytes;
}

void TBXEN15::OnWifiConnect()
{
    trace("con  " + (Socket ? Socket->peerAddress().toString() : QString()));
    // Set before the first exchange because the link methods choose their path by it. Identify
    // then has to precede ReadBoardInfo, which needs the board type.
    IsWifi = true;
    BoardType = 0;
    Identify(-1);
    ReadBoardInfo();
}

void TBXEN15::OnWifiRead()
{
    static constexpr qint64 kPiece = kLinkBufferSize;
    std::vector<std::uint8_t> chunk;
    while (Socket && Socket->bytesAvailable() > 0) {
        // Pieces are limited to the size of Rx, so one piece always fits into an emptied buffer.
        chunk.resize(std::size_t(std::min(kPiece, Socket->bytesAvailable())));
        const qint64 n = Socket->read(reinterpret_cast<char*>(chunk.data()), qint64(chunk.size()));
        if (n <= 0) {
            if (n < 0)
                trace(QString("wifiRead: err %1").arg(int(Socket->error())));
            break;
        }
        AcceptWifiChunk(chunk.data(), int(n));
    }
}

// Outside streaming, bytes are replies and gather in Rx; during streaming they go to Stream. Once
// the end tail is seen, Streaming turns off and whatever follows counts as a reply again.
void TBXEN15::AcceptWifiChunk(const std::uint8_t* data, int size)
{
    if (size <= 0)
        return;
    if (!Streaming) {
        // On overflow the older bytes are dropped in favour of the new piece. A piece of more than
        // 20,000 bytes is also cut to its first 2,000.
        if (Rx.count() + size > kLinkBufferSize) {
            trace("OVERLOAD buffer wifi");
            Rx.setCount(0);
            if (size > 20000)
                size = 2000;
        }
        Rx.append(data, size);
        frameEvent.set();
        return;
    }
    Stream.write(data, size);
    LastRxTick = TickMs();
    frameEvent.set();
    if (EndTailPosition() >= 0) {
        EndFlag = true;
        Streaming = false;
    }
}

void TBXEN15::OnWifiError(int socketError)
{
    switch (QAbstractSocket::SocketError(socketError)) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        if (ImageBytes == -1) {
            trace(QString("Connect Error #%1").arg(socketError));
            // Releases WaitWifiMatrix at once instead of letting it run to its time-out. The test
            // for -1 protects a real image size from errors that come after the set-up.
            ImageBytes = 999;
        } else {
            trace("General error");
        }
        break;
    case QAbstractSocket::RemoteHostClosedError:
        trace("Error closing a connection");
        break;
    default:
        trace("General error");
        break;
    }
}

void TBXEN15::OnWifiDisconnect() { trace("Disconnect"); }

} // namespace norv::link
