#pragma once
// The worker of a sampling thread: a std::thread that runs one cycle after another while resumed
// and is parked between runs. It is parked only between cycles, so it never holds a lock or a
// half-written buffer then; Park returns once the worker has acknowledged. Destroying the object
// ends the worker.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace norv::posturo {

class TSamplingWorker {
public:
    explicit TSamplingWorker(std::function<void()> cycle);
    ~TSamplingWorker();
    TSamplingWorker(const TSamplingWorker&) = delete;
    TSamplingWorker& operator=(const TSamplingWorker&) = delete;

    void Resume();
    // Asks the worker to park and waits until it has.
    void Park();
    // For the cycle: sleeps `ms`; false, at once, when the worker is asked to park or end.
    bool Nap(int ms);

private:
    void Run();

    std::function<void()> cycle_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool resumed_ = false;
    bool parked_ = true;
    bool ending_ = false;
    std::thread thread_;
};

} // namespace norv::posturo
