/*
 * Runs one worker thread that reads the plate at an interval and keeps the newest good reading for
 * other threads to copy out. StartPolling and StopPolling flip a flag that the thread waits on,
 * and one mutex guards the flags, interval and reading. Library reads happen with the mutex
 * released, so a separate flag marks a read in progress and StopPolling waits for it to clear.
 */
#include "app/dialogs/acqcgpodo.h"

#include "app/core/applog.h"
#include "app/core/library.h"

#include <chrono>

namespace norv::app {

// thread_ is the last member declared, so the mutex, conditions and flags exist before execute()
// runs.
TAcqCgPodo::TAcqCgPodo(LibraryApi& library) : library_(library), thread_([this] { execute(); }) {}

TAcqCgPodo::~TAcqCgPodo()
{
    StopPolling();
    Shutdown();
    if (thread_.joinable())
        thread_.join();
}

int TAcqCgPodo::StartPolling()
{
    // The acquisition is started before the flag is raised, so the thread does not read ahead of
    // it.
    library_.StartAcqContinue();
    {
        const std::lock_guard lock(mutex_);
        polling_ = true;
    }
    wake_.notify_all();
    return 1;
}

int TAcqCgPodo::StopPolling()
{
    std::unique_lock lock(mutex_);
    // Remembering the old state keeps a repeated stop from ending the acquisition twice.
    const bool was = polling_;
    polling_ = false;
    wake_.notify_all();
    // The library's stop must never meet a read in progress.
    held_.wait(lock, [this] { return !reading_now_; });
    lock.unlock();
    if (was)
        library_.StopAcqContinue();
    return 1;
}

int TAcqCgPodo::SetInterval(int ms)
{
    // Both bounds are excluded: 11 to 499 are accepted.
    if (ms <= 10 || ms >= 500)
        return -2;
    const std::lock_guard lock(mutex_);
    interval_ = ms;
    return 0;
}

int TAcqCgPodo::Interval() const
{
    const std::lock_guard lock(mutex_);
    return interval_;
}

int TAcqCgPodo::Shutdown()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    return 1;
}

TAcqCgPodo::Reading TAcqCgPodo::Latest() const
{
    const std::lock_guard lock(mutex_);
    return reading_;
}

bool TAcqCgPodo::Polling() const
{
    const std::lock_guard lock(mutex_);
    return polling_;
}

void TAcqCgPodo::execute()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || polling_; });
        if (ending_)
            return;
        // The interval starts after each read; a stop or the end cuts the wait short.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_);
        // True means stopped or ending, so the loop returns to the first wait without reading.
        if (wake_.wait_until(lock, until, [this] { return ending_ || !polling_; }))
            continue;
        reading_now_ = true;
        // Released during the read so that Latest() and the setters do not wait for the library.
        lock.unlock();
        Reading r;
        const int result = library_.ReadPodoCG(r.cgX, r.cgY, r.leftPct, r.rightPct);
        lock.lock();
        reading_now_ = false;
        // A negative result is dropped: the previous reading and its sequence stay.
        if (result >= 0) {
            r.sequence = reading_.sequence + 1;
            reading_ = r;
        }
        held_.notify_all();
    }
}

TAcqCgPodo& AcqCgPodo()
{
    // The lambda runs once, when the first call constructs the static object.
    static TAcqCgPodo thread([]() -> LibraryApi& {
        WriteLog(QStringLiteral("thread creation"));
        return Library();
    }());
    return thread;
}

} // namespace norv::app
