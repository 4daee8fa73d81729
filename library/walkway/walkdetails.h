#pragma once
// The walkway's overlays of the pressure view, drawn over a walkway image.
#include "library/engine/draw/drawstate.h"

#include <QImage>

namespace norv::engine {
struct TViewState;
class TMesures;
}

namespace norv::walkway {

class TAcquiLU;

// Image `index` is 0-based (NbImages: the maximum image); `rect` the drawing's rectangle, `view`
// the zoom and pan of the recording shown; `marks` the measuring tool's marks, if any.
void DrawDetails(TAcquiLU& walk, engine::TViewState& view, QImage& target, int index,
                 const engine::TDrawRect& rect, const engine::TMesures* marks = nullptr);

} // namespace norv::walkway
