#pragma once
// The pacing of the sampling threads: how many images or samples a run takes, how often the
// platform is read and how long the worker sleeps between cycles. Plain arithmetic, so that the
// threads and their tests share one table.
#include <cstdint>

namespace norv::posturo {

constexpr int kCoupledMaxDurationMs = 102400;
constexpr int kPosturoMaxDurationMs = 409600;
constexpr int kMaxIntervalMs = 600;
constexpr int kReplanMaxMs = 800;

// Duration x 0.001 x Frequency to the nearest integer, ties to even.
int TargetCountOf(int durationMs, int frequency);

struct CoupledPlan {
    int TargetCount = 0;
    int ReadPeriod = 0; // images between two platform reads
    int MsPerImage = 0; // the first estimate of one image's cost
    int Interval = 1;   // ms slept at the top of each cycle
    int ReadSize = 0;   // bytes asked by one platform read
};
// `usb` is the platform's kind; the estimates come from the settings (at 40 Hz and otherwise).
CoupledPlan PlanCoupled(int durationMs, int frequency, bool usb, bool testMode, int msPerImage5Hz,
                        int msPerImage40Hz);

struct PosturoPlan {
    int TargetCount = 0;
    int Interval = 0;
    int ReadSize = 0;
};
PosturoPlan PlanPosturo(int durationMs, int frequency, bool usb);

// The sleep after a platform read, re-planned from the time spent so far so that the images left
// fill the time left; `interval` when the result falls outside (1, 800).
int ReplanInterval(int durationMs, std::int64_t elapsedMs, int targetCount, int imageCount, int msPerImage,
                   int interval);

// A run that has taken 1.3 times its duration has failed.
bool RunOverdue(int durationMs, std::int64_t elapsedMs);

} // namespace norv::posturo
