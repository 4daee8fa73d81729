/*
 * Pure geometry for the acquisition page: each function works from its arguments alone, so the
 * caller must pass the current window size and recording each time.
 */
#include "app/pages/acquisition/drawingarea.h"

#include "app/core/define.h"
#include "app/core/uiscale.h"

#include <algorithm>

namespace norv::app {

QRect DrawingArea(const DrawingAreaInput& in)
{
    const int left = Scaled(287, in.scale);
    const int W = in.window.width();
    const int H = in.window.height();
    const bool large = in.bytesPerImage == 8192;
    if (in.kind == 'T' || in.variant == kVariantWalkway || in.variant == kVariantShortWalkway || large) {
        const int width = W - in.acqInfosWidth - Scaled(48, in.scale);
        // With a window of 1600, a panel of 280 and scale 1 the band is 1272 wide; it is then 636
        // high when halved and 424 otherwise.
        const bool half = large || (in.variant == kVariantShortWalkway && in.slotEmpty);
        return QRect(left, in.top, width, half ? width / 2 : width / 3);
    }
    // The smaller of the two rooms is taken, so that the square fits both ways.
    const int side = std::min(W - in.acqInfosWidth - Scaled(100, in.scale), H - in.top - Scaled(100, in.scale));
    return QRect(left, in.top, side, side);
}

AroundDrawing PlaceAroundDrawing(const QRect& drawing, QSize podoscope, int acqInfosHeight, int windowWidth,
                                 int variant, double scale)
{
    AroundDrawing a;
    if (variant == kVariantWalkway) {
        a.preview = QPoint(drawing.left(), drawing.top() + drawing.height() + Scaled(10, scale));
        a.podoscope = QPoint(drawing.left() + (drawing.width() - podoscope.width()) / 2, a.preview.y());
    } else {
        a.preview = drawing.topLeft();
        const int right = drawing.left() + drawing.width();
        // Drawing ending at 1000, window 1200 and button 100 wide: x = 1000 + (200 - 100) / 2 =
        // 1050.
        a.podoscope = QPoint(right + (windowWidth - right - podoscope.width()) / 2, drawing.top() + acqInfosHeight / 2);
    }
    return a;
}

QRect ZoomedDrawingArea(const DrawingAreaInput& in, int zone)
{
    if (zone < 0 || zone > 2)
        return {};
    const auto px = [&](int design) { return Scaled(design, in.scale); };
    int a = std::min(in.window.width() - in.acqInfosWidth - px(100), in.window.height() - in.top - px(100));
    if (in.variant == kVariantShortWalkway && in.window.width() < 2 * a + px(309))
        a = (in.window.width() - px(309)) / 2;
    // Without room a is 0 and the rectangle is empty, which the page's Zoom ignores.
    a = std::max(0, a);
    return {px(287) - zone * a, in.top, a, 3 * a};
}

} // namespace norv::app
