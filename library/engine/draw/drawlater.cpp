// Stand-ins of the views that later modules draw; each is replaced by its module.
#include "drawlater.h"

namespace norv::engine {

void DrawOverlays(TAcqui&, QImage&, int, const TDrawRect&, int, const TMesures*) {}
void DrawCGTrace(TAcqui& acqui, QImage& target, int postSample, const TDrawRect& rect, int labelStyle)
{
    if (TraceHooks::Trace)
        TraceHooks::Trace(acqui, target, postSample, rect, labelStyle);
}

void DrawCGNorm(TAcqui& acqui, QImage& target, const TDrawRect& rect, int labelStyle)
{
    if (TraceHooks::Norm)
        TraceHooks::Norm(acqui, target, rect, labelStyle);
}

} // namespace norv::engine
