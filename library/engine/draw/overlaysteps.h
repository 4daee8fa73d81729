#pragma once
// What the steps of the overlays share within one call: the picture's size, the cell size, the
// view's placement and the heel rows.
#include "drawbuffers.h"
#include "drawstate.h"
#include "overlaycanvas.h"
#include "viewstate.h"

namespace norv::engine {

class TAcqui;
class TMesures;
class TResults;

struct OverlayFrame {
    TAcqui& a;
    TViewState& view;
    OverlayCanvas& canvas;
    int index = 0;
    TDrawRect rect;
    int w = 0, h = 0;
    double cw = 0, ch = 0;
    int heelLeft = 0, heelRight = 0; // 1-based rows, 0 when none
    bool iconsPrint = false;         // black icons for pictures and the clipboard

    // Trace placement: shift, pan and scale.
    int TraceX(double x) const { return RoundPixel((x - view.ShiftX - view.PanX) * view.DrawScale); }
    int TraceY(double y) const { return RoundPixel((y - view.ShiftY - view.PanY) * view.DrawScale); }
    // Cell centre, plain placement.
    int CentreX(double c) const { return RoundPixel(c * cw + cw * 0.5 - view.PanX); }
    int CentreY(double r) const { return RoundPixel(r * ch + ch * 0.5 - view.PanY); }
};

// The colour of a palette entry.
QRgb OverlayColour(int index);
// The measuring tool's marks (switch 20).
void DrawMarks(OverlayFrame& f, const TMesures* marks);
// The centre-of-pressure and maximum icons and the foot geometry of static prints.
void DrawIconsAndGeometry(OverlayFrame& f);

} // namespace norv::engine
