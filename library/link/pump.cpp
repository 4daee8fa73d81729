#include "pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace norv::link {

bool OnGuiThread()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void PumpPending()
{
    if (OnGuiThread())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool PumpUntil(const std::function<bool()>& done, int ms, int pollMs)
{
    if (done())
        return true;
    const QDeadlineTimer deadline(ms < 0 ? 0 : ms);
    pollMs = pollMs < 1 ? 1 : pollMs;
    if (!OnGuiThread()) {
        while (!done()) {
            if (deadline.hasExpired())
                return done();
            QThread::msleep(std::min<qint64>(pollMs, std::max<qint64>(1, deadline.remainingTime())));
        }
        return true;
    }
    // A nested loop that wakes at each poll tick and ends at the deadline.
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(pollMs);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    tick.start();
    QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), Qt::PreciseTimer, &loop, [&] { loop.quit(); });
    loop.exec();
    return done();
}

void PumpMessages(int ms)
{
    if (ms <= 0) {
        PumpPending();
        return;
    }
    PumpUntil([] { return false; }, ms, ms);
}

} // namespace norv::link
