// TBXEN15: creation, sending, reply waits, flushing, frame parsing entry points.
#include "bxen15.h"

#include "downloadextractor.h"
#include "ftdithread.h"
#include "liveparser.h"
#include "pump.h"
#include "library/base/liblog.h"

#include <QStringList>
#include <QTcpSocket>
#include <algorithm>
#include <chrono>

namespace norv::link {

std::unique_ptr<TBXEN15> gBXEN15;

qint64 TickMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

namespace {
void trace(const QString& text) { lib::DebugTrace(text); }
void traceToFile(const QString& text) { lib::DebugTraceToFile(text); }

// A reply wait whose window keeps sliding while bytes come is still bounded by this many windows.
constexpr int kMaxSlidingWindows = 10;
// With the default 150 ms window ten windows make only 1500 ms, so this floor decides; above 200
// ms the windows do.
constexpr int kMinWaitCapMs = 2000;
} // namespace

TBXEN15::TBXEN15(std::shared_ptr<ftdi::Backend> usb) : backend_(std::move(usb)) {}

TBXEN15::~TBXEN15()
{
    // The receive thread goes before the device it reads from is closed.
    thread_.reset();
    if (device_)
        device_->close();
    device_.reset();
    delete socketContext_; // the socket is its child
    socketContext_ = nullptr;
    Socket = nullptr;
}

FrameGeometry TBXEN15::Geometry() const
{
    FrameGeometry g;
    g.rows = Rows;
    g.columns = Columns;
    // ImageBytes is -1 while connecting over Wi-Fi; the parsers then get 0 instead of a negative
    // size.
    g.imageBytes = std::max(0, ImageBytes.load());
    g.headerLength = (AcqFlags & 1) ? kHeaderLoadCells : kHeaderPlain;
    return g;
}

bool TBXEN15::sendable() const
{
    return IsWifi ? Socket && Socket->state() == QAbstractSocket::ConnectedState : device_ != nullptr;
}

// The count is tested first, since after a shorter reply these positions would not belong to it.
// The first byte is not examined.
bool TBXEN15::isAck(int got) const { return got >= 3 && Rx[1] == 0x00 && Rx[2] == 0xFF; }

QString TBXEN15::replyBytes(int count) const
{
    QStringList parts;
    // A wait can report more bytes than the buffer holds, hence the limit.
    for (int i = 0; i < std::min(count, kLinkBufferSize); ++i)
        parts << QString::number(Rx[i]);
    return parts.join(',');
}

// Does nothing while Streaming, nor over USB while the receive thread runs: the bytes dropped
// would then be incoming data, not leftovers.
void TBXEN15::discardStale()
{
    // Bytes left by an earlier reply (a late one after a time-out) would shift the next reply.
    if (Streaming)
        return;
    if (IsWifi) {
        // Pending socket events run first, so that bytes already delivered reach Rx and are
        // dropped with the rest.
        PumpPending();
        Rx.setCount(0);
    } else if (device_ && !(thread_ && thread_->Running())) {
        device_->purge(ftdi::kPurgeRx);
    }
}

int TBXEN15::Send(int n)
{
    n = std::clamp(n, 0, kLinkBufferSize);
    if (!sendable())
        return -1;
    // This must come before the write, or the reply to this very command could be thrown away.
    discardStale();
    if (IsWifi) {
        const qint64 sent = Socket->write(reinterpret_cast<const char*>(Tx.data()), n);
        Socket->flush();
        return int(sent);
    }
    std::uint32_t written = 0;
    device_->write(Tx.data(), std::uint32_t(n), &written);
    return int(written);
}

int TBXEN15::WaitReply() { return IsWifi ? WaitWifiReply() : WaitUsbReply(); }

void TBXEN15::AwaitReplyBytes(int ms)
{
    // Bytes of one reply come together; the few milliseconds after the first of them let a reply
    // with stray bytes before it arrive whole, as it did within the full pause.
    constexpr int kSettleMs = 20;
    const auto received = [this] {
        if (IsWifi)
            return Rx.count();
        std::uint32_t queued = 0;
        return device_ && device_->getQueueStatus(&queued) == ftdi::Ok ? int(queued) : 0;
    };
    // Expected must be set beforehand. Nothing is consumed from the USB queue here; the reading is
    // left to WaitReply.
    if (PumpUntil([&] { return received() >= Expected; }, ms, 1))
        PumpMessages(kSettleMs);
}

// Returns the number of bytes queued, which may exceed Expected. A short reply is not read: it
// stays queued and only its count comes back. A missing device or a failed status query gives -1.
int TBXEN15::WaitUsbReply()
{
    Rx.setCount(0);
    if (!device_)
        return -1;
    qint64 deadline = TickMs() + ReplyTimeout;
    long long last = -1;
    std::uint32_t queued = 0;
    bool failed = false;
    PumpUntil(
        [&] {
            if (device_->getQueueStatus(&queued) != ftdi::Ok) {
                failed = true;
                return true;
            }
            const qint64 now = TickMs();
            // Each change of the count restarts the window: with 150 ms, bytes that come at 100 ms
            // move the deadline to 250 ms. As last starts at -1, the first poll counts as a
            // change.
            if ((long long)queued != last) {
                last = queued;
                deadline = now + ReplyTimeout;
            }
            return int(queued) >= Expected || now > deadline;
        },
        std::max(kMinWaitCapMs, ReplyTimeout * kMaxSlidingWindows), 1);
    if (failed) {
        trace("usb dev no present");
        return -1;
    }
    if (int(queued) >= Expected) {
        // Exactly the reply: what follows it (frames of a starting measure) stays queued.
        Rx.fillFromStart([&](std::uint8_t* bytes, int room) {
            std::uint32_t got = 0;
            device_->read(bytes, std::uint32_t(std::min(Expected, room)), &got);
            return int(got);
        });
    }
    return int(queued);
}

// Unlike the USB wait, the window does not slide. A time-out gives 0 and leaves a partial reply
// counted in Rx; success returns everything received, including bytes past Expected.
int TBXEN15::WaitWifiReply()
{
    if (!PumpUntil([this] { return Rx.count() >= Expected; }, ReplyTimeout, 1))
        return 0;
    const int got = Rx.count();
    Rx.setCount(0);
    return got;
}

int TBXEN15::Flush()
{
    int result = 0;
    if (IsWifi) {
        // The socket has no purge, so this waits for Expected bytes and can take the whole
        // ReplyTimeout.
        result = WaitWifiReply();
        Rx.setCount(0);
        Rx.clear();
        return result;
    }
    Rx.clear();
    if (!device_)
        return 0;
    device_->purge(ftdi::kPurgeRx | ftdi::kPurgeTx);
    // Whatever still arrived is read and dropped; the buffer keeps the first piece for the logs.
    for (int piece = 0; piece < 64; ++piece) {
        // The limit of 64 pieces lets the loop end even if the board keeps sending.
        std::uint32_t queued = 0;
        if (device_->getQueueStatus(&queued) != ftdi::Ok || queued == 0)
            break;
        const int got = Rx.fillFromStart([&](std::uint8_t* bytes, int room) {
            std::uint32_t n = 0;
            device_->read(bytes, std::min<std::uint32_t>(queued, std::uint32_t(room)), &n);
            return int(n);
        });
        if (got == 0)
            break;
        result += got;
    }
    Rx.setCount(0);
    return result;
}

void TBXEN15::stopThread()
{
    if (thread_)
        thread_->Stop();
}

int TBXEN15::ParseLiveFrames(std::uint8_t* image, std::uint8_t* loadCells, int maxImages)
{
    std::uint8_t local[kLiveChunkLimit];
    // waiting counts all the bytes that were there and may exceed the local array, so the length
    // is capped again for the parser. Working on a copy leaves Rx free to take new bytes
    // meanwhile.
    const int waiting = Rx.takeNewest(local, kLiveChunkLimit);
    if (waiting > kLiveChunkLimit)
        trace("over size local buffer");
    if (waiting <= 0)
        return -1;
    const int result = ParseLiveChunk(local, std::min(waiting, kLiveChunkLimit), Geometry(), image, loadCells,
                                      maxImages, Counters, trace);
    // Events run only after the parse, so Wi-Fi bytes delivered here are left for the next call.
    PumpPending();
    return result;
}

int TBXEN15::ExtractDownloadedImages(std::uint8_t* images, std::uint8_t* loadCells, std::int64_t byteCount, int maxImages)
{
    return ExtractFrames(Stream.data(), Stream.position(), byteCount, Geometry(), images, loadCells, maxImages, trace,
                         traceToFile);
}

std::int64_t TBXEN15::EndTailPosition()
{
    const std::int64_t pos = Stream.endTailPosition();
    // Position 0 is a valid find; only a negative value means that there is no tail.
    if (pos >= 0)
        trace(QString("3x255 ms position %1 - size %2").arg(pos).arg(Stream.limit()));
    return pos;
}

} // namespace norv::link
