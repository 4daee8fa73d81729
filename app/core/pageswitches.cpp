/*
 * Turns a page number and the display state into an ordered list of switch and value pairs. Two
 * entries common to all pages come first, then the page's own. A switch can occur twice, as 22
 * does on page 6, so the pairs must be applied in order for the later one to win.
 */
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
    // Both conditions are needed here, whereas lineSwitches() zeroes the two lines on kind 'S'
    // alone.
    if (s.variant == 3 && s.kind == 'S') {
        out.push_back({9, 0});
        out.push_back({12, 0});
    } else {
        out.push_back({9, s.gaitLine});
        out.push_back({12, s.maxLine});
    }
}
} // namespace

bool LegendSwitchOn(int page) { return page != 5 && page != 6; }

std::vector<SwitchSetting> PageSwitches(const PageSwitchState& s)
{
    std::vector<SwitchSetting> out;
    out.push_back({24, LegendSwitchOn(s.page)});
    out.push_back({22, s.kind == 'C' ? 0 : s.anaTalon});
    switch (s.page) {
    case 4:
        // Kind 'C' adds nothing, so the 0 pushed above stands.
        if (s.kind != 'C')
            out.push_back({22, s.acqTalon});
        out.push_back({23, s.acqPos});
        lineSwitches(s, out);
        break;
    case 5:
        out.push_back({23, s.anaPos});
        out.push_back({20, 1});
        out.push_back({27, s.phase});
        gaitAndMaxSwitches(s, out);
        break;
    case 6:
        out.push_back({9, 0});
        out.push_back({22, 0});
        out.push_back({23, 0});
        break;
    case 8:
        out.push_back({23, s.anaPos});
        out.push_back({27, s.phase});
        gaitAndMaxSwitches(s, out);
        break;
    case 11: lineSwitches(s, out); break;
    // Other pages get just entries 24 and 22.
    default: break;
    }
    return out;
}

} // namespace norv::app
