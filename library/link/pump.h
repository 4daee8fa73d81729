#pragma once
// Waits of the plate link. On the GUI thread a wait runs a nested event loop with a deadline, so
// that the host's messages and the Wi-Fi socket's events keep flowing; on any other thread it only
// sleeps. Every wait is bounded by its deadline.
#include <functional>

namespace norv::link {

// True on the thread of the application object (the GUI thread).
bool OnGuiThread();
// Waits `ms` milliseconds, pumping messages on the GUI thread.
void PumpMessages(int ms);
// Processes the events already pending, without waiting (GUI thread only; nothing elsewhere).
void PumpPending();
// Waits until `done` holds or `ms` milliseconds passed, checking every `pollMs`; returns done().
bool PumpUntil(const std::function<bool()>& done, int ms, int pollMs = 2);

// Runs `work` so that its waits do not hang on the event loop at the top. On the GUI thread it runs
// on a stack of its own: each of its waits hands back to whatever loop runs (a modal dialog that an
// event opened meanwhile included) and a timer of that loop resumes it, so it goes on to its end
// under any dialog. The call returns once `work` has ended and the loops opened above the call
// have closed; an exception of `work` comes out of the call. Elsewhere, or inside such a run,
// `work` runs directly.
void RunBesideEventLoops(const std::function<void()>& work);

} // namespace norv::link
