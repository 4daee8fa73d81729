#pragma once
// Window handles and window messages inside one process. A handle is a 32-bit integer issued
// here; a message posted to it arrives through the Qt event queue on the thread of the object that
// registered it. Registered message names get numbers from 0xC000 up, the same number for the same
// name whatever its case.
#include <QString>
#include <cstdint>
#include <functional>

class QObject;

namespace norv::winmsg {

using Handle = std::int32_t;
using Param = std::intptr_t;
using Handler = std::function<Param(std::uint32_t msg, Param wParam, Param lParam)>;

constexpr Handle kNoWindow = -1;
constexpr Handle kBroadcast = 0xFFFF;

// Registers a window; the registration ends when `context` is destroyed or on unregisterWindow.
Handle registerWindow(QObject* context, Handler handler);
void unregisterWindow(Handle handle);
bool isWindow(Handle handle);

// Queued delivery. A post to kBroadcast reaches every registered window. False when the handle
// names no window.
bool postMessage(Handle handle, std::uint32_t msg, Param wParam, Param lParam);
// Delivery that waits for the handler's result (direct on the window's own thread). 0 when the
// handle names no window. A send to kBroadcast reaches every registered window.
Param sendMessage(Handle handle, std::uint32_t msg, Param wParam, Param lParam);

// Same name (any case) gives the same number; 0 for an empty name.
std::uint32_t registerWindowMessage(const QString& name);

// Whether the application has received its quit request (its event loop was told to end, or has
// ended), as the process's message queue would have received its quit message. Only a request
// that arrives after watchQuit was first called (on the GUI thread) is seen.
void watchQuit();
bool quitReceived();

// RAII registration of a window.
class Window {
public:
    Window(QObject* context, Handler handler) : handle_(registerWindow(context, std::move(handler))) {}
    ~Window() { unregisterWindow(handle_); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

} // namespace norv::winmsg
