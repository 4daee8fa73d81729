/*
 * Times short intervals on the monotonic steady clock, counting from the last Start.
 */
#include "hpcounter.h"

#include <chrono>
#include <cmath>

namespace norv::lib {

std::unique_ptr<THPCounter> gHPCounter;

namespace {
using Clock = std::chrono::steady_clock;

std::int64_t nowCount() { return Clock::now().time_since_epoch().count(); }

constexpr std::int64_t kFrequency = std::int64_t(Clock::period::den / Clock::period::num);
} // namespace

std::int32_t THPCounter::CountsToMs(std::int64_t counts, std::int64_t frequency)
{
    // In the default rounding mode halves go to the even number: 2.5 ms gives 2, 3.5 ms gives 4.
    return std::int32_t(std::nearbyint(double(counts) * 1000.0 / double(frequency)));
}

void THPCounter::Start()
{
    frequency_ = kFrequency;
    start_ = nowCount();
    last_ = start_;
}

std::int32_t THPCounter::ElapsedMs()
{
    last_ = nowCount();
    return CountsToMs(last_ - start_, frequency_);
}

void THPCounter::WaitMs(std::int32_t n)
{
    // Moves the start count, so an interval being timed on the same object is lost.
    Start();
    while (ElapsedMs() <= n) {
    }
}

} // namespace norv::lib
