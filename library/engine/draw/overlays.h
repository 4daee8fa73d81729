#pragma once
// The overlays of a pressure-type view, drawn over the view when display switch 16 is on: frame
// decoration, position guide, heel lines, centre-of-pressure and maximum traces, image label,
// load shares, the measuring tool's marks, icons and foot geometry, and the peak ratio band.
#include "drawstate.h"
#include "overlaycanvas.h"

#include <QImage>
#include <vector>

namespace norv::engine {

class TAcqui;
class TMesures;

// Draws the overlays of image `index` (0-based) over the view in `target`. `journal`, when given,
// receives every item drawn.
void DrawOverlays(TAcqui& acqui, QImage& target, int index, const TDrawRect& rect, int labelStyle,
                  const TMesures* marks, std::vector<OverlayOp>* journal = nullptr);

// Walkway recordings hand their overlays to the walkway's own details drawing, set when the
// library loads (face/hooks.cpp). False when there is no walkway recording to draw.
using WalkwayOverlayFn = bool (*)(TAcqui& acqui, QImage& target, int index, const TDrawRect& rect,
                                  const TMesures* marks);
inline constinit WalkwayOverlayFn gWalkwayOverlayHook = nullptr;

} // namespace norv::engine
