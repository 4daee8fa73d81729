#pragma once
// What every acquisition run puts back when it ends, by whatever return: the run flags, the display
// switches and the positioner.
#include "library/base/config.h"
#include "library/base/globals.h"
#include "library/base/settings.h"

#include <cstdint>

namespace norv::engine {

inline bool gRunActive = false;

// The run's life: while it lives a second run is refused; when it ends, by whatever return, no
// run is active any more (gCancel 1) and neither pause nor validate linger.
class ActiveRun {
public:
    ActiveRun() { gRunActive = true; }
    ~ActiveRun()
    {
        lib::gCancel = 1;
        lib::gValidate = 0;
        lib::gPause = 0;
        gRunActive = false;
    }
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;
};

// The display switches and the positioner that a run changes, put back on every return.
class RunSwitches {
public:
    // `traces` off keeps the centre-of-pressure trace and the maximum path switches as they are.
    explicit RunSwitches(bool dynamic, bool traces = true)
        : s9_(lib::gCoPTracePlate), s12_(lib::gMaxPath), s22_(lib::gHeelLines), s23_(lib::gPositionGuide),
          s24_(lib::gLoadShares), positioner_(lib::gSettings.positioneur)
    {
        if (dynamic) {
            lib::gHeelLines = lib::gPositionGuide = lib::gLoadShares = 0;
            lib::gSettings.positioneur = 0;
        }
        if (traces) {
            lib::gCoPTracePlate = 0;
            lib::gMaxPath = 0;
        }
    }
    ~RunSwitches()
    {
        lib::gCoPTracePlate = s9_;
        lib::gMaxPath = s12_;
        lib::gHeelLines = s22_;
        lib::gPositionGuide = s23_;
        lib::gLoadShares = s24_;
        lib::gSettings.positioneur = positioner_;
    }
    RunSwitches(const RunSwitches&) = delete;
    RunSwitches& operator=(const RunSwitches&) = delete;

private:
    std::uint8_t s9_, s12_, s22_, s23_, s24_;
    int positioner_;
};

} // namespace norv::engine
