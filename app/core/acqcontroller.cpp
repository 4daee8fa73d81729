/*
 * Queues work on the thread that owns the controller and uses one atomic flag to admit a single
 * run at a time. Start claims the flag, and the queued run clears it and emits the result. The
 * three requests travel through the same event loop.
 */
#include "app/core/acqcontroller.h"

#include "app/core/library.h"

#include <QMetaObject>

namespace norv::app {

TAcqController::TAcqController(QObject* parent) : QObject(parent) {}

bool TAcqController::Start(const AcqRequest& r)
{
    return Start([r](std::uint16_t& delay) {
        delay = r.delay;
        return Library().Create(r.mode, r.weight, delay, r.noDialog, r.video);
    });
}

bool TAcqController::Start(std::function<int(std::uint16_t& delay)> run)
{
    bool idle = false;
    if (!running_.compare_exchange_strong(idle, true))
        return false;
    QMetaObject::invokeMethod(
        this,
        [this, run = std::move(run)] {
            std::uint16_t delay = 0;
            int id = -5;
            try {
                id = run(delay);
            } catch (...) {
                id = -5;
            }
            // Cleared before the signal, so that a slot connected directly to it can already start
            // the next run.
            running_ = false;
            emit finished(id, delay);
        },
        Qt::QueuedConnection);
    return true;
}

void TAcqController::request(void (*call)())
{
    QMetaObject::invokeMethod(
        this,
        [this, call] {
            // Tested on delivery, not when asked: a request that arrives after the run has ended
            // is dropped.
            if (running_)
                call();
        },
        Qt::QueuedConnection);
}

void TAcqController::Validate()
{
    request([] { Library().Validate(); });
}

void TAcqController::Cancel()
{
    request([] { Library().Cancel(); });
}

void TAcqController::Pause()
{
    request([] { Library().Pause(); });
}

} // namespace norv::app
