// The centre-of-pressure traces go to the floor that draws them, when it is loaded.
#include "drawlater.h"

namespace norv::engine {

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
