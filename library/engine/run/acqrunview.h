#pragma once
// What a run shows in the host's drawing window: the background over the registered rectangle,
// and one image of the recording being taken.
#include "library/engine/draw/drawstate.h"

#include <cstdint>

namespace norv::engine {

class TAcqui;

// Fills the rectangle of the window (or registered context) with colour 0 of the colour table;
// nothing when the handle names no drawing target.
void ClearView(std::int32_t window, const TDrawRect& rect);
// Draws image `index` (0-based) of the recording into the registered target, with the measuring
// tool's marks.
void DrawRunImage(TAcqui& a, int index, int labelStyle);

} // namespace norv::engine
