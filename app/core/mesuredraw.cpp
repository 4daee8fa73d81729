/*
 * Lets the library draw into a hidden picture and copies that picture onto a painter. DrawSlot
 * reads a slot's fields for DrawRecording, which wraps the library call for DrawInto, where the
 * drawing target is set up. A result of -1 from the checks here means that nothing was drawn.
 */
#include "app/core/mesuredraw.h"

#include "app/core/library.h"
#include "app/core/mesures.h"
#include "platform/paint/paintbox.h"

#include <QPainter>
#include <QRect>

namespace norv::app {

int DrawRecording(QPainter& painter, const QRect& area, int recording, int image, int foot, int view,
                  const std::function<void()>& beforeDraw)
{
    if (recording <= 0)
        return -1;
    // The callback runs inside the lambda, hence after InitDraw has pointed the library at the new
    // surface.
    return DrawInto(painter, area, [&] {
        if (beforeDraw)
            beforeDraw();
        return Library().Draw(recording, image, foot, view);
    });
}

int DrawInto(QPainter& painter, const QRect& area, const std::function<int()>& draw)
{
    if (area.isEmpty())
        return -1;
    // The library draws into a window's picture: a hidden one of the area's size, copied onto the
    // painter afterwards.
    paint::PaintBox surface;
    // The surface takes its size before its handle is passed on, and the height goes before the
    // width in InitDraw.
    surface.resize(area.size());
    Library().InitDraw(int(surface.handle()), 0, 0, area.height(), area.width());
    const int r = draw();
    painter.drawImage(area.topLeft(), surface.image());
    return r;
}

int DrawSlot(QPainter& painter, const QRect& area, const TMesures& m, int slot)
{
    if (!m.IsLoaded(slot))
        return -1;
    const auto s = size_t(slot);
    return DrawRecording(painter, area, m.Slots[s].Handle, m.Slots[s].CurImage, m.Slots[s].FootSide, m.Slots[s].ViewMode);
}

} // namespace norv::app
