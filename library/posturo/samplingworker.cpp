/*
 * Runs the cycle on its own thread, with three flags under one mutex and one condition variable
 * for both directions: callers signal requests, the worker signals that it has parked.
 */
#include "samplingworker.h"

#include <chrono>

namespace norv::posturo {

TSamplingWorker::TSamplingWorker(std::function<void()> cycle) : cycle_(std::move(cycle))
{
    thread_ = std::thread([this] { Run(); });
}

TSamplingWorker::~TSamplingWorker()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        resumed_ = false;
    }
    changed_.notify_all();
    thread_.join();
}

void TSamplingWorker::Resume()
{
    {
        std::lock_guard lock(mutex_);
        resumed_ = true;
    }
    changed_.notify_all();
}

// Must not be called from within the cycle, which would then wait for itself.
void TSamplingWorker::Park()
{
    std::unique_lock lock(mutex_);
    resumed_ = false;
    changed_.notify_all();
    changed_.wait(lock, [this] { return parked_; });
}

bool TSamplingWorker::Nap(int ms)
{
    std::unique_lock lock(mutex_);
    if (ms > 0)
        changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !resumed_ || ending_; });
    return resumed_ && !ending_;
}

void TSamplingWorker::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!resumed_) {
            parked_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return resumed_ || ending_; });
        }
        if (ending_)
            break;
        // Cleared under the lock only after a resume was seen, so Park cannot return while a cycle
        // runs.
        parked_ = false;
        lock.unlock();
        cycle_();
        lock.lock();
    }
    parked_ = true;
    changed_.notify_all();
}

} // namespace norv::posturo
