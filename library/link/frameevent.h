#pragma once
// An auto-reset event, not signalled at creation: the receive side sets it after each chunk written
// to the download stream, and the download loop waits on it.
#include <condition_variable>
#include <mutex>

namespace norv::link {

class FrameEvent {
public:
    void set();
    void reset();
    // True when the event was set within `ms` milliseconds (it is then reset). On the GUI thread the
    // wait pumps messages, so that socket events keep arriving.
    bool wait(int ms);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

} // namespace norv::link
