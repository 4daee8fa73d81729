/*
 * Keeps a process-wide table from integer handles to handler functions and delivers messages to
 * them through Qt's event system. Posting and sending first copy the matching entries out under
 * the table's mutex and use them after releasing it, so a handler can itself register, post or
 * send without deadlocking. A post is queued to the owner object's thread, while a send waits and
 * returns the handler's result. The same table numbers message names, and a separate event filter
 * records that the application was asked to quit.
 */
#include "winmsg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace norv::winmsg {

namespace {
struct Entry {
    QPointer<QObject> context;
    // Shared so that a delivery under way keeps the function alive even if the window is
    // unregistered meanwhile.
    std::shared_ptr<Handler> handler;
    QMetaObject::Connection destroyed;
};

struct Registry {
    std::mutex mutex;
    std::map<Handle, Entry> windows;
    Handle next = 0x10000; // clear of kBroadcast and of small numbers
    QHash<QString, std::uint32_t> names;
    std::uint32_t nextName = 0xC000;
};

Registry& registry()
{
    static Registry r; // the process's window table, as the system kept one
    return r;
}

// Copies the receivers out under the lock; an unknown handle or a window whose context is gone
// gives an empty list.
std::vector<std::pair<QPointer<QObject>, std::shared_ptr<Handler>>> targets(Handle handle)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::pair<QPointer<QObject>, std::shared_ptr<Handler>>> out;
    if (handle == kBroadcast) {
        for (auto& [h, e] : r.windows)
            if (e.context)
                out.emplace_back(e.context, e.handler);
    } else {
        auto it = r.windows.find(handle);
        if (it != r.windows.end() && it->second.context)
            out.emplace_back(it->second.context, it->second.handler);
    }
    return out;
}
} // namespace

Handle registerWindow(QObject* context, Handler handler)
{
    if (!context)
        return kNoWindow;
    auto& r = registry();
    Handle h;
    {
        std::lock_guard lock(r.mutex);
        // Numbers start above 0xFFFF, so none equals kBroadcast, and the counter restarts before
        // it could overflow the signed 32-bit handle.
        h = r.next++;
        if (r.next == 0x7FFFFFFF)
            r.next = 0x10000;
        r.windows[h] = Entry{context, std::make_shared<Handler>(std::move(handler)), {}};
    }
    // Connected with the mutex released, because the slot calls unregisterWindow, which locks the
    // same non-recursive mutex.
    auto conn = QObject::connect(context, &QObject::destroyed, [h] { unregisterWindow(h); });
    std::lock_guard lock(r.mutex);
    // The entry may have been removed while the lock was open, so it is looked up again, not
    // recreated.
    auto it = r.windows.find(h);
    if (it != r.windows.end())
        it->second.destroyed = conn;
    return h;
}

void unregisterWindow(Handle handle)
{
    auto& r = registry();
    QMetaObject::Connection conn;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.windows.find(handle);
        if (it == r.windows.end())
            return;
        conn = it->second.destroyed;
        r.windows.erase(it);
    }
    QObject::disconnect(conn);
}

bool isWindow(Handle handle)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.windows.count(handle) != 0;
}

bool postMessage(Handle handle, std::uint32_t msg, Param wParam, Param lParam)
{
    const auto list = targets(handle);
    for (const auto& [ctx, handler] : list) {
        Handle h = handle;
        QMetaObject::invokeMethod(
            ctx.data(),
            [handler, msg, wParam, lParam, h] {
                // A window that went away in between drops its queued messages.
                if (h == kBroadcast || isWindow(h))
                    (*handler)(msg, wParam, lParam);
            },
            Qt::QueuedConnection);
    }
    return !list.empty();
}

// For a broadcast the windows are called in ascending handle order, and the result of the last one
// called is returned.
Param sendMessage(Handle handle, std::uint32_t msg, Param wParam, Param lParam)
{
    Param result = 0;
    for (const auto& [ctx, handler] : targets(handle)) {
        if (!ctx)
            continue;
        if (ctx->thread() == QThread::currentThread()) {
            result = (*handler)(msg, wParam, lParam);
        } else {
            // The blocking call keeps `result` alive while the other thread writes it; that thread
            // must be running its event loop, or the wait does not end.
            QMetaObject::invokeMethod(
                ctx.data(), [&result, handler, msg, wParam, lParam] { result = (*handler)(msg, wParam, lParam); },
                Qt::BlockingQueuedConnection);
        }
    }
    return result;
}

namespace {
std::atomic<bool> gQuitReceived{false};

// Sees the quit request reach the application, and the end of its loop when that comes by exit().
class QuitWatch : public QObject {
public:
    explicit QuitWatch(QCoreApplication* app) : QObject(app)
    {
        app->installEventFilter(this);
        connect(app, &QCoreApplication::aboutToQuit, this, [] { gQuitReceived = true; });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object sees the events of other objects too, hence the check
        // on the receiver.
        if (watched == parent() && event->type() == QEvent::Quit)
            gQuitReceived = true;
        return false;
    }
};
} // namespace

void watchQuit()
{
    static QPointer<QObject> watch; // a child of the application, gone with it
    if (auto* app = QCoreApplication::instance(); app && !watch)
        watch = new QuitWatch(app);
}

bool quitReceived() { return gQuitReceived; }

std::uint32_t registerWindowMessage(const QString& name)
{
    if (name.isEmpty())
        return 0;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const QString key = name.toLower();
    auto it = r.names.find(key);
    if (it != r.names.end())
        return *it;
    // Numbers run from 0xC000 to 0xFFFF, which leaves room for 16384 names; after that a new name
    // gets 0 while known ones still resolve.
    if (r.nextName > 0xFFFF)
        return 0;
    const std::uint32_t n = r.nextName++;
    r.names.insert(key, n);
    return n;
}

} // namespace norv::winmsg
