/*
 * Holds one flag under a mutex: set raises it and wakes the waiters, and a successful wait lowers
 * it, so that two sets before a wait count as one.
 */
#include "frameevent.h"

#include "pump.h"

#include <chrono>

namespace norv::link {

void FrameEvent::set()
{
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    cv_.notify_all();
}

void FrameEvent::reset()
{
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool FrameEvent::wait(int ms)
{
    auto take = [this] {
        std::lock_guard lock(mutex_);
        const bool was = signalled_;
        signalled_ = false;
        return was;
    };
    if (OnGuiThread()) {
        bool got = false;
        // take lowers the flag, so `got` remembers the success in case the condition is evaluated
        // again.
        PumpUntil([&] { return got = got || take(); }, ms, 1);
        return got;
    }
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms), [this] { return signalled_; }))
        return false;
    signalled_ = false;
    return true;
}

} // namespace norv::link
