// Stand-ins of the views that later modules draw; each is replaced by its module.
#include "drawlater.h"

#include "library/engine/recording/acqui.h"
#include "walkwayhandoff.h"

namespace norv::engine {

void DrawOverlays(TAcqui& acqui, QImage& target, int index, const TDrawRect& rect, int, const TMesures* marks)
{
    if (acqui.TypeAcq == kAcqWalkway && drawlinks::WalkwayDetails)
        drawlinks::WalkwayDetails(acqui, target, index, rect, marks);
}
void DrawCGTrace(TAcqui&, QImage&, int, const TDrawRect&, int) {}
void DrawCGNorm(TAcqui&, QImage&, const TDrawRect&, int) {}

} // namespace norv::engine
