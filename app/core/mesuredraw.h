#pragma once
// A recording's image drawn by the library onto a painter at work, over the whole of `area`.
#include <functional>

class QPainter;
class QRect;

namespace norv::app {

class TMesures;

// The library's result: -3 when the view had nothing to draw.
// `beforeDraw` runs once the library draws into the area's picture: what it sets or draws there
// comes before the view.
int DrawRecording(QPainter& painter, const QRect& area, int recording, int image, int foot, int view,
                  const std::function<void()>& beforeDraw = {});
// Whatever `draw` has the library draw into the current drawing target, over the whole of `area`;
// `draw`'s result.
int DrawInto(QPainter& painter, const QRect& area, const std::function<int()>& draw);
// The slot's current image in its view mode and foot; nothing for a free slot.
int DrawSlot(QPainter& painter, const QRect& area, const TMesures& mesures, int slot);

} // namespace norv::app
