// Stand-ins of the views that later modules draw; each is replaced by its module.
#include "drawlater.h"

namespace norv::engine {

void DrawIso(TAcqui&, QImage&, int, int, const TDrawRect&, const TMesures*) {}
void DrawValues(TAcqui&, QImage&, int, int, const TDrawRect&, const TMesures*) {}
void BuildContactMaps(TAcqui&, int) {}
void DrawContactMap(TAcqui&, QImage&, int, int, int, const TDrawRect&, const TMesures*) {}
void DrawOverlays(TAcqui&, QImage&, int, const TDrawRect&, int, const TMesures*) {}
void DrawCGTrace(TAcqui&, QImage&, int, const TDrawRect&, int) {}
void DrawCGNorm(TAcqui&, QImage&, const TDrawRect&, int) {}

} // namespace norv::engine
