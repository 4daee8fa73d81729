#pragma once
// TFTDIThread: the USB receive thread of the plate link. Created parked with the link's USB
// device; between Start and Stop it reads the driver queue as soon as bytes arrive (at the latest
// every PollInterval ms), appends each chunk to the receive buffer (live frames) or to the download
// stream (streaming), sets the frame event, and marks the end of data (500 ms of silence, or
// 0xFF 0xFF 0xFF at the end of the stream). It stops cooperatively: Stop parks it within
// kStopSliceMs, and it ends when destroyed.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace norv::link {

class TBXEN15;
class FrameEvent;

class TFTDIThread {
public:
    TFTDIThread(TBXEN15& link, FrameEvent& event);
    ~TFTDIThread();
    TFTDIThread(const TFTDIThread&) = delete;
    TFTDIThread& operator=(const TFTDIThread&) = delete;

    // Reads at least every 50 ms when streaming, else 140 ms; unless the board is a K40, waits (at most
    // kDataWaitMs) until the driver queue holds data; clears the end flag and counters and resumes
    // the thread. 1, or -1 when the queue cannot be read or the link is Wi-Fi.
    int Start();
    // Parks the thread; true once it no longer reads.
    bool Stop();
    // Between Start and Stop.
    bool Running() const;

    std::atomic<int> PollInterval{140};
    std::atomic<long long> Silence{0}; // ms since the last chunk

    static constexpr int kDataWaitMs = 1000;
    static constexpr int kSilenceMs = 500;
    static constexpr int kStopSliceMs = 20; // longest wait for data between two looks at Stop

private:
    void Execute();
    void poll();
    // Until the device has bytes, PollInterval has passed, or the thread is stopped.
    void waitForData();

    TBXEN15& link_;
    FrameEvent& event_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool run_ = false;
    bool parked_ = true;
    bool terminate_ = false;
    bool silenceLogged_ = false;
    std::thread thread_;
};

} // namespace norv::link
