/*
 * Paints a run's output: one function fills a rectangle with the palette's background colour, the
 * other draws one image of the recording, and both do nothing for a negative window handle.
 */
#include "acqrunview.h"

#include "library/engine/recording/acqui.h"
#include "library/engine/draw/drawlinks.h"
#include "library/engine/draw/drawview.h"
#include "library/engine/draw/palette.h"
#include "library/base/globals.h"
#include "platform/paint/drawtarget.h"

#include <QColor>

namespace norv::engine {

void ClearView(std::int32_t window, const TDrawRect& rect)
{
    if (window < 0 || !gPalette)
        return;
    // The same integer is taken as a device context or a window handle, so gDrawIsDC must match
    // what the caller passes.
    paint::Canvas canvas = gDrawIsDC ? paint::Canvas::ofContext(window) : paint::Canvas::ofWindow(window);
    if (!canvas)
        return;
    canvas.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()),
                    QColor::fromRgb(gPalette->Rgb(kColBackground)));
}

void DrawRunImage(TAcqui& a, int index, int labelStyle)
{
    if (lib::gDrawWnd < 0 || !a.Image(index))
        return;
    DrawView(a, lib::gDrawWnd, index, 1, labelStyle, gDrawRect, drawlinks::ToolMarks ? drawlinks::ToolMarks() : nullptr);
}

} // namespace norv::engine
