#include "app/core/mesuredraw.h"

#include "app/core/library.h"
#include "app/core/mesures.h"
#include "platform/paint/drawtarget.h"

#include <QPainter>
#include <QRect>

namespace norv::app {

int DrawRecording(QPainter& painter, const QRect& area, int recording, int image, int foot, int view)
{
    if (recording <= 0 || area.isEmpty())
        return -1;
    const paint::DeviceContext dc(&painter);
    LibraryApi& lib = Library();
    lib.InitDraw(int(dc.handle()), area.top(), area.left(), area.bottom() + 1, area.right() + 1);
    return lib.Draw(recording, image, foot, view);
}

int DrawSlot(QPainter& painter, const QRect& area, const TMesures& m, int slot)
{
    if (!m.IsLoaded(slot))
        return -1;
    const auto s = size_t(slot);
    return DrawRecording(painter, area, m.Handle[s], m.CurImage[s], m.FootSide[s], m.ViewMode[s]);
}

} // namespace norv::app
