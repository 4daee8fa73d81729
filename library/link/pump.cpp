#include "pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <exception>
#include <stdexcept>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define NORV_ASAN_FIBERS 1
#endif

namespace norv::link {

namespace {

// A run of RunBesideEventLoops: its own stack and the context it hands back to.
struct Fiber {
    ucontext_t caller{};
    ucontext_t self{};
    void* stack = nullptr;
    std::size_t stackSize = 0;
    const std::function<void()>* work = nullptr;
    std::exception_ptr error;
    bool running = false;
    bool finished = false;
    // The bounds of the stack that resumed the fiber and the sanitizer's fake stacks.
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;
    void* callerFake = nullptr;
    void* selfFake = nullptr;
};

// The fiber that runs now on this thread, or none.
thread_local Fiber* tFiber = nullptr;
// Handed to the entry, which makecontext cannot give a pointer.
thread_local Fiber* tStarting = nullptr;

constexpr std::size_t kFiberStack = 8u << 20;
constexpr int kResumeMs = 1;

void ArriveInFiber(Fiber& f)
{
#ifdef NORV_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(f.selfFake, &f.callerBottom, &f.callerSize);
#else
    (void)f;
#endif
}

// From the fiber back to the stack that resumed it.
void LeaveFiber(Fiber& f, bool last)
{
#ifdef NORV_ASAN_FIBERS
    __sanitizer_start_switch_fiber(last ? nullptr : &f.selfFake, f.callerBottom, f.callerSize);
#else
    (void)last;
#endif
    swapcontext(&f.self, &f.caller);
    ArriveInFiber(f);
}

// From the resuming stack into the fiber, until it waits or ends.
void Resume(Fiber& f)
{
    Fiber* outer = tFiber;
    tFiber = &f;
    f.running = true;
#ifdef NORV_ASAN_FIBERS
    __sanitizer_start_switch_fiber(&f.callerFake, f.stack, f.stackSize);
#endif
    swapcontext(&f.caller, &f.self);
#ifdef NORV_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(f.callerFake, nullptr, nullptr);
#endif
    f.running = false;
    tFiber = outer;
}

void FiberEntry()
{
    Fiber& f = *tStarting;
    ArriveInFiber(f);
    try {
        (*f.work)();
    } catch (...) {
        f.error = std::current_exception();
    }
    f.finished = true;
    LeaveFiber(f, true); // never resumed
}

// Hands the thread back to the loop that runs, until the driving timer resumes the fiber.
void YieldFiber() { LeaveFiber(*tFiber, false); }

} // namespace

bool OnGuiThread()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void PumpPending()
{
    if (tFiber) {
        YieldFiber();
        return;
    }
    if (OnGuiThread())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool PumpUntil(const std::function<bool()>& done, int ms, int pollMs)
{
    if (done())
        return true;
    const QDeadlineTimer deadline(ms < 0 ? 0 : ms);
    pollMs = pollMs < 1 ? 1 : pollMs;
    if (tFiber) {
        // The loop that runs resumes the fiber at each of its timer's ticks.
        while (!done()) {
            if (deadline.hasExpired())
                return done();
            YieldFiber();
        }
        return true;
    }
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

void RunBesideEventLoops(const std::function<void()>& work)
{
    if (tFiber || !OnGuiThread()) {
        work();
        return;
    }
    Fiber f;
    f.work = &work;
    f.stackSize = kFiberStack;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    void* block = mmap(nullptr, f.stackSize + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                       -1, 0);
    if (block == MAP_FAILED) {
        work();
        return;
    }
    mprotect(block, page, PROT_NONE); // an overflow faults rather than writing over other memory
    f.stack = static_cast<char*>(block) + page;
    getcontext(&f.self);
    f.self.uc_stack.ss_sp = f.stack;
    f.self.uc_stack.ss_size = f.stackSize;
    f.self.uc_link = nullptr;
    makecontext(&f.self, &FiberEntry, 0);
    tStarting = &f;
    Resume(f);
    tStarting = nullptr;
    if (!f.finished) {
        // Whatever loop runs on top (this one, or a dialog's opened above it) resumes the fiber.
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (!f.finished && !f.running)
                Resume(f);
            if (f.finished) {
                tick.stop();
                loop.quit();
            }
        });
        tick.start(kResumeMs);
        // A loop ended from outside (the application quitting) runs again: the fiber holds objects
        // on its stack that only its own end can release.
        while (!f.finished)
            loop.exec();
    }
#ifdef NORV_ASAN_FIBERS
    // The frames the fiber left on its stack keep their guard marks: a later mapping at the same
    // address (a database's shared memory, say) would be taken for this stack.
    ASAN_UNPOISON_MEMORY_REGION(f.stack, f.stackSize);
#endif
    munmap(block, f.stackSize + page);
    if (f.error)
        std::rethrow_exception(f.error);
}

} // namespace norv::link
