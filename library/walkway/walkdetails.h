#pragma once
// The walkway's overlays of the pressure view, drawn over a walkway image.
#include "library/engine/draw/drawstate.h"

#include <QImage>

namespace norv::engine {
struct TViewState;
}

namespace norv::walkway {

class TAcquiLU;

// Image `index` is 0-based (NbImages: the maximum image); `rect` the drawing's rectangle, `view`
// the zoom and pan of the recording shown.
void DrawDetails(TAcquiLU& walk, const engine::TViewState& view, QImage& target, int index,
                 const engine::TDrawRect& rect);

} // namespace norv::walkway
