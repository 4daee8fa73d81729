/*
 * Derives the state of the main window's controls from a snapshot of the current slot, and touches
 * no window itself. Most answers depend on the slot's kind letter, then on the view mode, the
 * variant and the brand. The fields beginning with "apply" tell the caller whether a related
 * answer is to be used at all.
 */
#include "app/core/analysiscontrols.h"
#include "app/core/define.h"

#include <algorithm>
#include <cmath>

namespace norv::app {

namespace {

bool in(char k, const char* kinds)
{
    for (; *kinds; ++kinds)
        if (k == *kinds)
            return true;
    return false;
}

} // namespace

int AnimationInterval(int frequency, int speed, double refreshRate)
{
    // Rounded up so that the interval is not shorter than a screen frame: 60 Hz gives 17 ms. At
    // frequency 20 and speed 2 the period is 50 - 10 = 40 ms, which wins; at frequency 100 and
    // speed 1 it is 5 ms, and the frame wins.
    const int frame = refreshRate > 0 ? int(std::ceil(1000.0 / refreshRate)) : 1;
    const int period = frequency > 0 ? 1000 / frequency - 5 * speed : 1;
    return std::max({period, 1, frame});
}

int PressedFoot(char kind, bool twoFeet, int footSide)
{
    if (kind != 'D' || twoFeet)
        return 0;
    // Any side other than 1 counts as the right foot.
    return footSide == 1 ? 1 : 2;
}

AnalysisControls ComputeAnalysisControls(const AnalysisState& s)
{
    const char k = s.kind;
    const int v = s.viewMode;
    const bool v3 = s.variant == kVariantCompact;
    AnalysisControls c;

    c.applyTimeV = s.timeV;
    c.timeDet = k != 'S';
    c.risk = k == 'D';
    c.applyAnaBut = !v3;
    c.anaBut = in(k, "DT");
    c.mos = !in(k, "ST");
    c.timeSeq = k != 'S';
    c.navigation = !(k == 'S' || v == 5 || v == 6);
    c.graphTab = s.loaded && k != 'S' && s.expert;
    c.exportClipEnabled = s.excelAvailable && k != 'S';
    c.exportVideoEnabled = k != 'S';
    c.scan = s.loaded && k == 'S';
    c.dynPanels = k == 'D';
    c.graphDyn = in(k, "DT");
    c.colourScale = s.sampleShown && (v == 1 || v == 4 || v == 5 || v == 6);
    c.phase = in(k, "DT");
    c.pressFoot = PressedFoot(k, s.twoFeet, s.footSide);

    c.lineBoxes = in(k, "DST") || (k == 'P' && v3);
    c.cbTop = k == 'S' ? 0 : k == 'D' ? 270 : k == 'T' ? 132 : k == 'P' ? 230 : 0;
    if (v3) {
        c.lines = k == 'D';
        c.cb2Top = k == 'P' ? -20 : 0;
    } else {
        c.lines = in(k, "DST");
    }
    // Both follow from the value just set, so they must come after it. In the compact variant only
    // kind D has lines, so kinds S and T get neither.
    c.linesS = k == 'S' && c.lines;
    c.linesD = in(k, "DT") && c.lines;
    c.posBoxes = in(k, "PS") && v3;
    c.visuPosturo = k == 'P';
    c.zoom = in(k, "CPT");
    c.postComp = in(k, "CP");
    if (c.postComp) {
        // One loaded slot of another kind is enough to disable it; free slots are ignored.
        c.postCompEnabled = true;
        for (char other : s.slotKinds)
            if (other != 0 && other != k)
                c.postCompEnabled = false;
    }
    c.sensorEnabled = v == 3;
    c.btGraph = in(k, "CDT");
    c.dravo = k == 'C';
    c.converD = k == 'T';
    c.exportVideo = k != 'S';
    c.anaZone = !((v3 && s.brand != 12) || k == 'T');
    c.anaLat = in(k, "DT") && !(v3 && s.brand != 12);
    c.rapportTab = s.loaded && !v3 && k != 'T';
    c.track = k == 'T';
    c.podoComp = k != 'T';

    int loaded = 0;
    bool mixed = false;
    for (char other : s.slotKinds) {
        if (other == 0)
            continue;
        ++loaded;
        if (s.loaded && other != k)
            mixed = true;
    }
    // Needs at least two loaded slots, all of the current kind. Two slots of kind D give this mode
    // alone; two of kind C also give modes 2 and 3, and mode 0 is then not pressed.
    c.mode1 = loaded > 1 && !mixed;
    c.mode23 = k == 'C' && loaded > 1 && !mixed;
    c.pressMode0 = !c.mode23 && !(c.mode1 && s.mode1Down);

    c.measuringTool = !(v == 5 || v == 6 || (v == 3 && in(k, "CP")) || (k == 'D' && s.twoFeet));
    c.applyExport = s.brand != 20 && !s.exportConfigFile;
    c.exportEnabled = in(k, "DS");
    c.save2FileEnabled = !(k == 'D' && s.twoFeet);
    c.commands = s.loaded;
    c.seqTab = false;
    c.interpretationTab = false;
    return c;
}

} // namespace norv::app
