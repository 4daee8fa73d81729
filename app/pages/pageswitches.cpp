#include "pageswitches.h"

namespace norv::app {

namespace {
// Acquisition and video pages: no phase marks; lines by the boxes, none for a static print.
void lineSwitches(const PageSwitchState& s, std::vector<SwitchSetting>& out)
{
    out.push_back({27, 0});
    if (s.kind == 'S') {
        out.push_back({12, 0});
        out.push_back({9, 0});
    } else {
        out.push_back({12, s.maxLine});
        out.push_back({9, s.gaitLine});
    }
}

// Analysis and comparison pages.
void gaitAndMaxSwitches(const PageSwitchState& s, std::vector<SwitchSetting>& out)
{
    if (s.variant == 3 && s.kind == 'S') {
        out.push_back({9, 0});
        out.push_back({12, 0});
    } else {
        out.push_back({9, s.gaitLine});
        out.push_back({12, s.maxLine});
    }
}

void append(std::vector<SwitchSetting>& out, const std::vector<SwitchSetting>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}
} // namespace

bool LegendSwitchOn(int page) { return page != 5 && page != 6; }

std::vector<SwitchSetting> CommonSwitches(const PageSwitchState& s)
{
    return {{24, LegendSwitchOn(s.page)}, {22, s.kind == 'C' ? 0 : s.anaTalon}};
}

std::vector<SwitchSetting> AcquisitionSwitches(const PageSwitchState& s)
{
    std::vector<SwitchSetting> out;
    if (s.kind != 'C')
        out.push_back({22, s.acqTalon});
    out.push_back({23, s.acqPos});
    lineSwitches(s, out);
    return out;
}

std::vector<SwitchSetting> AnalysisSwitches(const PageSwitchState& s)
{
    std::vector<SwitchSetting> out{{23, s.anaPos}, {20, 1}, {27, s.phase}};
    gaitAndMaxSwitches(s, out);
    return out;
}

std::vector<SwitchSetting> SequenceSwitches() { return {{9, 0}, {22, 0}, {23, 0}}; }

std::vector<SwitchSetting> ComparisonSwitches(const PageSwitchState& s)
{
    std::vector<SwitchSetting> out{{23, s.anaPos}, {27, s.phase}};
    gaitAndMaxSwitches(s, out);
    return out;
}

std::vector<SwitchSetting> VideoSwitches(const PageSwitchState& s)
{
    std::vector<SwitchSetting> out;
    lineSwitches(s, out);
    return out;
}

std::vector<SwitchSetting> PageSwitches(const PageSwitchState& s)
{
    std::vector<SwitchSetting> out = CommonSwitches(s);
    switch (s.page) {
    case 4: append(out, AcquisitionSwitches(s)); break;
    case 5: append(out, AnalysisSwitches(s)); break;
    case 6: append(out, SequenceSwitches()); break;
    case 8: append(out, ComparisonSwitches(s)); break;
    case 11: append(out, VideoSwitches(s)); break;
    default: break;
    }
    return out;
}

} // namespace norv::app
