#pragma once
// The plate's live left/right load shares, read by a thread of their own while a window samples
// them. The thread reads the library every `Interval` milliseconds between StartPolling and
// StopPolling, and is held between two reads otherwise, never inside one.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace norv::app {

class LibraryApi;

class TAcqCgPodo {
public:
    // One reading, taken whole: the four values always come from the same frame.
    struct Reading {
        float cgX = 0, cgY = 0;
        float leftPct = 0, rightPct = 0;
        std::uint64_t sequence = 0; // grows by one with each successful read
    };

    // The thread starts held, with an interval of 500 ms.
    explicit TAcqCgPodo(LibraryApi& library);
    ~TAcqCgPodo(); // Shutdown, then waits for the thread
    TAcqCgPodo(const TAcqCgPodo&) = delete;
    TAcqCgPodo& operator=(const TAcqCgPodo&) = delete;

    // Puts the plate into continuous acquisition and lets the thread read. 1.
    int StartPolling();
    // Holds the thread between two reads, and only once it is held ends the continuous
    // acquisition. 1.
    int StopPolling();
    // 0 and the interval taken when 10 < ms < 500, else -2 and the interval kept.
    int SetInterval(int ms);
    int Interval() const;
    // Tells the thread to end. 1.
    int Shutdown();

    Reading Latest() const;
    bool Polling() const;

private:
    void execute();

    LibraryApi& library_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable held_;
    Reading reading_;
    int interval_ = 500;
    bool polling_ = false;
    bool reading_now_ = false; // inside a library read
    bool ending_ = false;
    std::thread thread_;
};

// The program's one polling thread, made on first use and ended with the program.
TAcqCgPodo& AcqCgPodo();

} // namespace norv::app
