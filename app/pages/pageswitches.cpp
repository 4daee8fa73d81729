/*
 * Builds the list of display switches for a page without touching the library. PageSwitches starts
 * with the common settings and appends the page's own, and the same number may appear twice.
 * TPage::SetSwitches applies a list from front to back, so the order decides which value stays.
 */
#include "pageswitches.h"
#include "app/core/define.h"
#include "app/core/displayswitches.h"

namespace norv::app {

namespace {
// Acquisition and video pages: no phase marks; lines by the boxes, none for a static print.
void lineSwitches(const PageSwitchState& s, std::vector<SwitchSetting>& out)
{
    out.push_back({kSwitchPhaseBar, 0});
    if (s.kind == 'S') {
        out.push_back({kSwitchMaxPath, 0});
        out.push_back({kSwitchCoPTracePlate, 0});
    } else {
        out.push_back({kSwitchMaxPath, s.maxLine});
        out.push_back({kSwitchCoPTracePlate, s.gaitLine});
    }
}

// Analysis and comparison pages.
void gaitAndMaxSwitches(const PageSwitchState& s, std::vector<SwitchSetting>& out)
{
    // A static print in the compact variant shows neither line, whatever the boxes say; in other
    // variants or for other kinds the boxes decide.
    if (s.variant == kVariantCompact && s.kind == 'S') {
        out.push_back({kSwitchCoPTracePlate, 0});
        out.push_back({kSwitchMaxPath, 0});
    } else {
        out.push_back({kSwitchCoPTracePlate, s.gaitLine});
        out.push_back({kSwitchMaxPath, s.maxLine});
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
    // A coupled series gets no heel lines here, whatever anaTalon holds.
    return {{kSwitchLoadShares, LegendSwitchOn(s.page)}, {kSwitchHeelLines, s.kind == 'C' ? 0 : s.anaTalon}};
}

std::vector<SwitchSetting> AcquisitionSwitches(const PageSwitchState& s)
{
    std::vector<SwitchSetting> out;
    // Overrides the common heel-line value except for a coupled series, which keeps its 0. With
    // kind 'D', anaTalon 1 and acqTalon 0, the full list holds 1 and then 0, and 0 stays.
    if (s.kind != 'C')
        out.push_back({kSwitchHeelLines, s.acqTalon});
    out.push_back({kSwitchPositionGuide, s.acqPos});
    lineSwitches(s, out);
    return out;
}

std::vector<SwitchSetting> AnalysisSwitches(const PageSwitchState& s)
{
    std::vector<SwitchSetting> out{{kSwitchPositionGuide, s.anaPos}, {kSwitchMeasureMarks, 1}, {kSwitchPhaseBar, s.phase}};
    gaitAndMaxSwitches(s, out);
    return out;
}

std::vector<SwitchSetting> SequenceSwitches() { return {{kSwitchCoPTracePlate, 0}, {kSwitchHeelLines, 0}, {kSwitchPositionGuide, 0}}; }

std::vector<SwitchSetting> ComparisonSwitches(const PageSwitchState& s)
{
    std::vector<SwitchSetting> out{{kSwitchPositionGuide, s.anaPos}, {kSwitchPhaseBar, s.phase}};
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
    // Other pages get the common switches alone.
    default: break;
    }
    return out;
}

} // namespace norv::app
