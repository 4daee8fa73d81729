// TBXEN15: starting and stopping measures (BXEN15 and K40), deferred recordings and their
// download, end-of-acquisition information, sleep, empty-plate load cells.
#include "bxen15.h"

#include "downloadextractor.h"
#include "ftdithread.h"
#include "k40start.h"
#include "pump.h"
#include "samplingperiod.h"
#include "library/base/liblog.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cstring>
#include <vector>

namespace norv::link {

namespace {
void trace(const QString& text) { lib::DebugTrace(text); }

constexpr int kStopFrameSize = 11;
constexpr int kFlushPasses = 5;
constexpr std::int64_t kStreamingReserve = 400'000;
constexpr std::int64_t kDownloadMargin = 30'000;
constexpr std::int64_t kK40Margin = 20'000;
// A recording of unannounced length may not grow the stream past this.
constexpr std::int64_t kUnboundedRecordingLimit = 256LL << 20;

// A count of zero or less means that the length was not announced, so the fixed ceiling applies
// instead of a computed one.
std::int64_t recordingLimit(int images, int imageBytes)
{
    return images > 0 ? MaxRecordingBytes(images, imageBytes) : kUnboundedRecordingLimit;
}
} // namespace

// Callers should test for a negative result, since the success value varies: 1 for a deferred
// measure, the number of bytes sent for an immediate one over Wi-Fi, and the result of the
// thread's Start over USB. K40 boards branch off early and skip the frequency minimum and the
// period check.
int TBXEN15::StartMeasure(int frequency, int deferred, int count, int mode, int flags)
{
    if (Streaming)
        return -1;
    Counters = {};
    EndFlag = false;
    Rx.setCount(0);
    if (BoardType == kBoardTypeK40)
        return StartMeasureK40(frequency, deferred, count);
    // Flag bit 0 imposes a minimum of 20 Hz, so a request for 10 Hz runs at 20.
    if ((flags & 1) && frequency < 20)
        frequency = 20;
    const std::int64_t period = PeriodOfFrequency(frequency);
    if (period < 0)
        return -2;
    Flush();
    AcqFlags = flags;
    Tx[0] = 0x0E;
    EncodePeriod(std::uint32_t(period), Tx.data() + 1);
    Tx[5] = std::uint8_t(flags);
    Tx[6] = std::uint8_t(deferred);
    Tx[7] = std::uint8_t(count >> 8);
    Tx[8] = std::uint8_t(count);
    Tx[9] = std::uint8_t(mode);
    Tx[10] = 0xFF;
    // Start and stop commands share one 11-byte layout, hence the constant; a stop is this frame
    // with its fields at zero.
    const int sent = Send(kStopFrameSize);
    Expected = 3;
    const int saved = ReplyTimeout;
    ReplyTimeout = IsWifi ? 400 : 250;
    const int got = WaitReply();
    // Restored before the acknowledgement is tested, so a refused start leaves the former
    // time-out. An accepted one ends with 350.
    ReplyTimeout = saved;
    if (!isAck(got)) {
        trace(QString("err cmde start mesure.%1,%2,%3").arg(Rx[0]).arg(Rx[1]).arg(Rx[2]));
        return -3;
    }
    // Over Wi-Fi the first frames may come in the same read as the acknowledgement.
    const std::vector<std::uint8_t> early(Rx.data() + 3, Rx.data() + std::clamp(IsWifi ? got : 3, 3, kLinkBufferSize));
    Rx.clear();
    Streaming = false;
    Deferred = deferred;
    int result = 1;
    if (deferred) {
        if (flags & 4) {
            trace(QString("start mesure diff avec déchargement à %1Hz").arg(frequency));
            const std::int64_t limit = std::max(kStreamingReserve, recordingLimit(count, ImageBytes) + kDownloadMargin);
            // The stream is reset and given the early bytes before Streaming turns true, because
            // AcceptWifiChunk sends all later data to Stream from then on. The other order would
            // misplace or discard the first frames.
            Stream.reset(kStreamingReserve, limit);
            Stream.write(early.data(), std::int64_t(early.size()));
            Streaming = true;
            Expected = 4096;
        } else {
            trace(QString("start mesure diff à %1Hz").arg(frequency));
            // Ten bytes is the length of the end-of-acquisition reply that ParseEndInfo reads.
            Expected = 10;
        }
    } else {
        Expected = 5 * ImageBytes;
        result = IsWifi ? sent : (thread_ ? thread_->Start() : -1);
        trace(QString("start mesure immediat à %1Hz").arg(frequency));
    }
    ReplyTimeout = 350;
    return result;
}

// Flushes until a pass finds nothing, with a pause for bytes still on their way. The limit of five
// passes keeps a board that goes on sending from holding the caller here. The k40 flag only adds
// trace lines.
void TBXEN15::drain(bool k40)
{
    for (int pass = 0; pass < kFlushPasses; ++pass) {
        const int n = Flush();
        if (k40) {
            trace(QString("vidage de %1").arg(n));
            if (n == 3)
                trace(QString("stop mesure (recu %1): %2-%3-%4-%5").arg(n).arg(Rx[0]).arg(Rx[1]).arg(Rx[2]).arg(Rx[3]));
        }
        if (n <= 0)
            break;
        PumpMessages(100);
    }
}

// Returns what Send returned, not whether the board confirmed the stop. Over USB the thread is
// stopped before the leftovers are drained.
int TBXEN15::StopMeasure()
{
    if (!device_ && !(IsWifi && Socket))
        return -1;
    if (BoardType == kBoardTypeK40)
        return StopMeasureK40();
    std::fill_n(Tx.begin(), kStopFrameSize, std::uint8_t(0));
    Tx[0] = 0x0E;
    Tx[kStopFrameSize - 1] = 0xFF;
    const int sent = Send(kStopFrameSize);
    if (IsWifi)
        WaitReply();
    else
        stopThread();
    Streaming = false;
    drain(false);
    Flush();
    return sent;
}

int TBXEN15::StartMeasureK40(int frequency, int deferred, int count)
{
    Flush();
    BuildK40Start(Tx.data(), frequency, deferred, count, *QRandomGenerator::global());
    Send(kK40StartSize);
    PumpMessages(300);
    Expected = 3;
    const int got = WaitReply();
    if (!isAck(got)) {
        trace(QString("err cmde start mesure.%1,%2,%3").arg(Rx[0]).arg(Rx[1]).arg(Rx[2]));
        return -2;
    }
    Deferred = deferred;
    if (deferred) {
        // With 100 images of 1600 bytes the stream starts at 160,000 + 20,000 = 180,000 bytes and
        // has a limit of 161,603 + 20,000 = 181,603. A negative count is taken as zero, leaving
        // just the margin as the starting size.
        const std::int64_t size = std::int64_t(std::max(count, 0)) * ImageBytes + kK40Margin;
        Stream.reset(size, std::max(size, recordingLimit(count, ImageBytes) + kK40Margin));
        Streaming = true;
        trace(QString::asprintf("start mesure diff à %dHz. Buffer sized to %lld", frequency, (long long)size));
    } else {
        Streaming = false;
        trace(QString("start mesure immediat à %1Hz.").arg(frequency));
    }
    Expected = 5 * ImageBytes;
    // On a K40 the USB thread runs for deferred measures too, whereas StartMeasure starts it only
    // for immediate ones.
    if (!IsWifi && thread_)
        thread_->Start();
    return 1;
}

int TBXEN15::StopMeasureK40()
{
    Tx[0] = 0x15;
    Tx[1] = 0xFF;
    const int sent = Send(2);
    Expected = 3;
    WaitReply();
    stopThread();
    Streaming = false;
    drain(true);
    return sent;
}

int TBXEN15::StartDownload(std::uint32_t byteCount, int imageCount)
{
    // The board's count is only believed as far as the announced images can fill it.
    const std::int64_t bytes = std::min<std::int64_t>(byteCount, recordingLimit(imageCount, ImageBytes));
    // Sized before the request goes out, so the buffer is ready for the first bytes. A board
    // announcing 5,000,000 bytes for 100 images of 1600 is held to 161,603, which gives a stream
    // of 191,603 bytes with the margin.
    Stream.reset(bytes + kDownloadMargin, bytes + kDownloadMargin);
    Flush();
    Tx[0] = 0x10;
    Tx[1] = 0xFF;
    const int sent = Send(2);
    Expected = 8 * ImageBytes;
    Streaming = true;
    LastRxTick = TickMs();
    if (!IsWifi) {
        const int started = thread_ ? thread_->Start() : -1;
        trace(QString("start Thread %1").arg(started));
    }
    return sent;
}

int TBXEN15::GoToSleep()
{
    if (Streaming) {
        trace("sleep mode impossible. Measuring");
        return -1;
    }
    // The word's value is dropped: the read only proves that the board answers before it is told
    // to sleep.
    if (ReadParam(4) < 0) {
        trace("sleep mode : comm err");
        return -2;
    }
    Flush();
    Tx[0] = 0x11;
    Tx[1] = 0xFF;
    return Send(2);
}

int TBXEN15::ReadEndInfo(int* counterA, int* counterB, std::uint32_t* byteCount)
{
    Tx[0] = 0x12;
    Tx[1] = 0xFF;
    Expected = 10;
    if (Send(2) != 2)
        return -1;
    return ParseEndInfo(counterA, counterB, byteCount);
}

// Waits for the ten-byte reply without sending the request, which is ReadEndInfo's part. Each
// output pointer may be null, and none is written when the reply is short or badly framed.
int TBXEN15::ParseEndInfo(int* counterA, int* counterB, std::uint32_t* byteCount)
{
    Expected = 10;
    const int got = WaitReply();
    if (got < 10 || Rx[0] != 0x12 || Rx[9] != 0xFF)
        return -1;
    if (counterA)
        *counterA = (Rx[1] << 8) | Rx[2];
    if (counterB)
        *counterB = (Rx[3] << 8) | Rx[4];
    // Bytes are widened to unsigned before the shift, since a high byte of 0x80 or more would not
    // fit a signed int. For example, 00 02 71 00 is 160,000.
    const std::uint32_t n = (std::uint32_t(Rx[5]) << 24) | (std::uint32_t(Rx[6]) << 16) | (std::uint32_t(Rx[7]) << 8) | Rx[8];
    if (byteCount)
        *byteCount = n;
    trace(QString("Read_Fin_Acquisition  OK. Buffer à recevoir %1").arg(n));
    return 1;
}

// Runs a short live measure at 20 Hz, parses it for load-cell bytes and stops it again. Only three
// cells are delivered, so values[3] is always 0.
int TBXEN15::MeasureEmptyPlate(int values[4])
{
    StartMeasure(20, 0, 0, 2, 1);
    PumpMessages(100);
    // ImageBytes can be -1 while a Wi-Fi connection is pending; the max keeps that from becoming a
    // huge size.
    std::vector<std::uint8_t> image(std::size_t(std::max(0, ImageBytes.load())) + 1);
    std::uint8_t cells[kLoadCellBytes] = {};
    const int result = ParseLiveFrames(image.data(), cells, 1);
    StopMeasure();
    values[0] = (cells[0] << 8) | cells[1];
    values[1] = (cells[2] << 8) | cells[3];
    values[2] = (cells[4] << 8) | cells[5];
    values[3] = 0;
    if (result < 0)
        trace(QString("err lect a vide %1").arg(result));
    else
        trace(QString("mesure à vide d:%1-g:%2-avt:%3").arg(values[0]).arg(values[1]).arg(values[2]));
    return result;
}

} // namespace norv::link
