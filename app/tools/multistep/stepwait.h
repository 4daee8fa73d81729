#pragma once
// Small services of the multi-step and multi-pass windows.
#include <functional>
#include <vector>

class QWidget;

namespace norv::app {

// Lets the window's events run for `ms` milliseconds.
void PumpEvents(int ms);
// Gives the window the whole of its screen, as maximised, also where no window manager does it.
void FillScreen(QWidget* window);
// Saves the picture on the clipboard to a bitmap file the user names.
void SaveClipboardPicture(QWidget* parent);
// The acquisition was started by a remote command: no question is asked.
bool RemoteStart();
// The current examination's weight; a weight nobody can read is no weight.
float ExamWeight();

// The library's blocking step or walk call of a window's loop, and what the window's handlers ask
// of the library meanwhile: the call's recording must not be touched, so such an action ends the
// wait and runs once the call has returned.
class TLibraryWait {
public:
    // Runs the blocking call; an exception counts as no result (0).
    int Call(const std::function<int()>& call);
    bool Calling() const { return calling_; }
    // Runs `action` now when no call is going; otherwise cancels the wait and keeps it for later.
    void WhenIdle(std::function<void()> action);
    bool Pending() const { return !pending_.empty(); }
    // Runs what was kept, in order.
    void RunPending();

private:
    bool calling_ = false;
    std::vector<std::function<void()>> pending_;
};

} // namespace norv::app
