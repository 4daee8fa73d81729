// Stand-ins of the views that later modules draw; each is replaced by its module.
#include "drawlater.h"

namespace norv::engine {

void DrawOverlays(TAcqui&, QImage&, int, const TDrawRect&, int, const TMesures*) {}
void DrawCGTrace(TAcqui&, QImage&, int, const TDrawRect&, int) {}
void DrawCGNorm(TAcqui&, QImage&, const TDrawRect&, int) {}

} // namespace norv::engine
