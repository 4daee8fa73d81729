/*
 * Works out the pacing of a run from its duration and frequency, without keeping any state. The
 * two Plan functions give the starting values, ReplanInterval corrects the sleep while the run
 * goes on, and RunOverdue tells when to give up.
 */
#include "samplingplan.h"

#include <cmath>

namespace norv::posturo {

int TargetCountOf(int durationMs, int frequency)
{
    return int(std::nearbyint(double(durationMs) * 0.001 * double(frequency)));
}

CoupledPlan PlanCoupled(int durationMs, int frequency, bool usb, bool testMode, int msPerImage5Hz, int msPerImage40Hz)
{
    CoupledPlan p;
    p.TargetCount = TargetCountOf(durationMs, frequency);
    if (frequency == 40) {
        p.ReadPeriod = 30;
        p.MsPerImage = msPerImage40Hz;
    } else {
        p.ReadPeriod = 20;
        p.MsPerImage = msPerImage5Hz;
    }
    // Must precede the read size, which is derived from the period: over USB a test run asks for
    // 13 bytes.
    if (testMode)
        p.ReadPeriod = 1;
    if (p.TargetCount > 0) {
        const long long interval = (durationMs - (long long)p.TargetCount * p.MsPerImage) / p.TargetCount;
        // For 10000 ms at 5 Hz and 30 ms per image: (10000 - 50 x 30) / 50 = 170. A result over
        // 600 falls back to 1, not to 600.
        p.Interval = interval < 1 || interval > kMaxIntervalMs ? 1 : int(interval);
    }
    if (usb) {
        p.ReadSize = p.ReadPeriod * 13;
    } else {
        // A serial platform's reads are bounded by their size, not their time: read less often.
        p.ReadPeriod = int(p.ReadPeriod * 2.5);
        p.ReadSize = 2048;
    }
    return p;
}

PosturoPlan PlanPosturo(int durationMs, int frequency, bool usb)
{
    PosturoPlan p;
    p.TargetCount = TargetCountOf(durationMs, frequency);
    if (!usb) {
        p.ReadSize = 2048;
        p.Interval = 200;
    } else if (frequency == 5) {
        p.ReadSize = 13;
        p.Interval = 120;
    } else {
        p.ReadSize = 104;
        p.Interval = 30;
    }
    return p;
}

int ReplanInterval(int durationMs, std::int64_t elapsedMs, int targetCount, int imageCount, int msPerImage, int interval)
{
    const int left = targetCount - imageCount;
    if (left <= 0)
        return interval;
    const std::int64_t remaining = durationMs - elapsedMs;
    // A run behind schedule gets a negative result here and keeps its former interval.
    const std::int64_t s = (remaining - std::int64_t(left) * msPerImage) / left;
    return s > 1 && s < kReplanMaxMs ? int(s) : interval;
}

bool RunOverdue(int durationMs, std::int64_t elapsedMs) { return double(elapsedMs) > 1.3 * durationMs; }

} // namespace norv::posturo
