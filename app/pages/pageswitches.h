#pragma once
// The library's display switches set when a page becomes the active one, by page and by the kind
// of the current measurement, in the order they are set: the frame's common ones, then the page's.
#include <cstdint>
#include <utility>
#include <vector>

namespace norv::app {

struct PageSwitchState {
    int page = 0;
    char kind = 'S';           // of the current slot
    int variant = 0;           // product variant
    std::uint8_t acqTalon = 1; // switch 22 on the acquisition page
    std::uint8_t acqPos = 0;   // switch 23 on the acquisition page
    std::uint8_t anaTalon = 1; // switch 22 elsewhere
    std::uint8_t anaPos = 0;   // switch 23 elsewhere
    bool phase = false;        // the gait-phase box
    bool gaitLine = false;     // the gait-line box
    bool maxLine = false;      // the maximum-line box
};

using SwitchSetting = std::pair<int, int>; // switch number, value

// Switch 24 (legend text) is on outside the analysis and sequence pages.
bool LegendSwitchOn(int page);

// Set by the frame for every page: the legend and the heel line.
std::vector<SwitchSetting> CommonSwitches(const PageSwitchState& s);
// Each page's own, after the common ones.
std::vector<SwitchSetting> AcquisitionSwitches(const PageSwitchState& s);
std::vector<SwitchSetting> AnalysisSwitches(const PageSwitchState& s);
std::vector<SwitchSetting> SequenceSwitches();
std::vector<SwitchSetting> ComparisonSwitches(const PageSwitchState& s);
std::vector<SwitchSetting> VideoSwitches(const PageSwitchState& s);

// All of them for `s.page`, in order.
std::vector<SwitchSetting> PageSwitches(const PageSwitchState& s);

} // namespace norv::app
