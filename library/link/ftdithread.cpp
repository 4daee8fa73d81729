/*
 * Moves bytes from the USB device to the link's receive buffer or download stream on a thread of
 * its own. Execute alternates poll, which reads one chunk and sets the frame event, with
 * waitForData, which sleeps until more arrives; outside a run it parks on the condition variable.
 * run_, parked_ and terminate_ change under the mutex, and through them Start, Stop and the
 * destructor steer the loop. Only a true result of Stop tells that reading has ended.
 */
#include "ftdithread.h"

#include "bxen15.h"
#include "pump.h"
#include "library/base/liblog.h"

#include <chrono>

namespace norv::link {

TFTDIThread::TFTDIThread(TBXEN15& link, FrameEvent& event) : link_(link), event_(event)
{
    // Started in the body, once the members that Execute uses are built.
    thread_ = std::thread([this] { Execute(); });
}

TFTDIThread::~TFTDIThread()
{
    {
        std::lock_guard lock(mutex_);
        terminate_ = true;
        run_ = false;
    }
    cv_.notify_all();
    // The thread works on this object's members, so it has to end before they are destroyed.
    if (thread_.joinable())
        thread_.join();
}

bool TFTDIThread::Running() const
{
    std::lock_guard lock(mutex_);
    return run_;
}

int TFTDIThread::Start()
{
    if (link_.IsWifi || !link_.UsbDevice())
        return -1;
    PollInterval = link_.Streaming ? 50 : 140;
    if (link_.BoardType != kBoardTypeK40) {
        std::uint32_t queued = 0;
        bool readable = true;
        // A timeout is not a failure: the thread is started all the same and picks the bytes up
        // when they come. A queue that cannot be read ends the wait at once.
        PumpUntil(
            [&] {
                readable = link_.UsbDevice()->getQueueStatus(&queued) == ftdi::Ok;
                return !readable || queued > 0;
            },
            kDataWaitMs);
        if (!readable)
            return -1;
        if (queued == 0)
            lib::DebugTrace("start thread : no data yet");
    }
    // Cleared before run_ is raised, while the thread is still parked, so that its first poll does
    // not act on the end flag or bytes of the last run.
    link_.EndFlag = false;
    link_.LastRxTick = 0;
    link_.Rx.setCount(0);
    Silence = 0;
    {
        std::lock_guard lock(mutex_);
        run_ = true;
        silenceLogged_ = false;
    }
    cv_.notify_all();
    return 1;
}

bool TFTDIThread::Stop()
{
    lib::DebugTrace(" ** Stop_acquisition **");
    {
        std::lock_guard lock(mutex_);
        run_ = false;
    }
    cv_.notify_all();
    const bool parked = PumpUntil(
        [this] {
            std::lock_guard lock(mutex_);
            return parked_;
        },
        1000, 1);
    if (!parked)
        lib::DebugTrace(" ** thread not suspended **");
    return parked;
}

void TFTDIThread::Execute()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // Set under the lock just before the wait, so that Stop cannot see the thread as parked
        // while a poll is under way.
        parked_ = !run_;
        if (parked_)
            cv_.notify_all();
        cv_.wait(lock, [this] { return run_ || terminate_; });
        if (terminate_)
            return;
        parked_ = false;
        // Unlocked while polling and waiting, so that Stop can lower run_ meanwhile; the next
        // round then parks.
        lock.unlock();
        poll();
        waitForData();
        lock.lock();
    }
}

void TFTDIThread::poll()
{
    ftdi::Device* device = link_.UsbDevice();
    if (!device)
        return;
    const qint64 now = TickMs();
    Silence = now - link_.LastRxTick.load();
    std::uint32_t queued = 0;
    if (device->getQueueStatus(&queued) != ftdi::Ok)
        queued = 0;
    if (queued == 0) {
        // LastRxTick starts at 0, so Silence means nothing before the first chunk; asking for more
        // than 100 bytes in the rewound stream keeps that first wait from passing for the end of
        // data.
        if (link_.Stream.position() > 100 && Silence > kSilenceMs) {
            link_.EndFlag = true;
            if (!silenceLogged_)
                lib::DebugTrace("    SILENCE 500 ms ");
            silenceLogged_ = true;
        }
        return;
    }
    // At most the buffer's room; what stays queued is read at the next poll.
    const bool streaming = link_.Streaming;
    // Returns the bytes left for the buffer: n for live frames, 0 when streaming, as the stream
    // has already taken them.
    auto take = [&](std::uint8_t* bytes, int room) {
        std::uint32_t n = 0;
        device->read(bytes, std::min<std::uint32_t>(queued, std::uint32_t(room)), &n);
        if (!streaming)
            return int(n);
        link_.Stream.write(bytes, n);
        return 0;
    };
    // Live frames follow the bytes not parsed yet, since a read now holds a frame or a piece of
    // one; the stream passes through the buffer's start.
    if (streaming)
        link_.Rx.fillFromStart(take);
    else
        link_.Rx.fillAtEnd(int(std::min<std::uint32_t>(queued, kLinkBufferSize)), take);
    event_.set();
    // Assigned rather than only raised: when more data follows an end tail, the flag falls again.
    if (streaming && link_.Stream.position() > 100)
        link_.EndFlag = link_.EndTailPosition() >= 0;
    link_.LastRxTick = TickMs();
}

void TFTDIThread::waitForData()
{
    // The interval is cut into slices of kStopSliceMs: 140 ms is waited in steps of at most 20 ms,
    // with a look at run_ before each.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PollInterval.load());
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (!run_ || terminate_)
                return;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return;
        ftdi::Device* device = link_.UsbDevice();
        std::uint32_t queued = 0;
        // A device that cannot be asked is asked again only after the whole interval.
        if (!device || device->waitForData(int(std::min<long long>(left, kStopSliceMs)), &queued) != ftdi::Ok) {
            // Waiting on the condition variable avoids a busy loop on a failing device, and the
            // notification from Stop still ends it early.
            std::unique_lock lock(mutex_);
            cv_.wait_for(lock, std::chrono::milliseconds(left), [this] { return !run_ || terminate_; });
            return;
        }
        if (queued > 0)
            return;
    }
}

} // namespace norv::link
