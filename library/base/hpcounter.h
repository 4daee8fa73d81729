#pragma once
// The millisecond counter of the plate readings' short waits.
#include <cstdint>
#include <memory>

namespace norv::lib {

class THPCounter {
public:
    // Takes the counter's frequency and the start count.
    void Start();
    // Milliseconds since Start, rounded half to even.
    std::int32_t ElapsedMs();
    // Start, then spins without sleeping until more than n milliseconds have passed.
    void WaitMs(std::int32_t n);

    // The rounding of ElapsedMs for a count difference at a frequency (counts per second).
    static std::int32_t CountsToMs(std::int64_t counts, std::int64_t frequency);

private:
    std::int64_t frequency_ = 1;
    std::int64_t start_ = 0;
    std::int64_t last_ = 0;
};

// Lives from library load to unload; its callers share its start count.
extern std::unique_ptr<THPCounter> gHPCounter;

} // namespace norv::lib
