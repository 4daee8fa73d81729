#pragma once
// What the recorders share while they wait: waits that pump the host's messages up to a deadline
// and end early on gCancel, the hourglass cursor, and the progress window when there is one.
#include <QString>
#include <cstdint>

namespace norv::engine::recorder {

// Milliseconds of the monotonic clock.
std::int64_t Tick();
// Waits `ms` milliseconds pumping messages; false when gCancel was set meanwhile (the wait ends
// then).
bool SleepUnlessCancelled(int ms);
// Waits `ms` milliseconds pumping messages, whatever gCancel says.
void Sleep(int ms);
// Waits until `deadline` (a Tick value) as closely as the clock allows, pumping messages.
void WaitUntil(std::int64_t deadline);

// The hourglass for the lifetime of the object (nothing without a GUI application).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool set_ = false;
};

// The library's progress window, or nothing when NBInit made none.
namespace progress {
void Show(int maximum, int position, const QString& count);
void Position(int position, const QString& count);
void Label(const QString& text);
void CountVisible(bool visible);
void Hide();
int Maximum();
// "n / total"
QString Count(int n, int total);
} // namespace progress

// "enable to allocate space" for the operator.
void ShowNoMemory();

} // namespace norv::engine::recorder
