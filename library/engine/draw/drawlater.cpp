// Stand-ins of the views that later modules draw; each is replaced by its module.
#include "drawlater.h"

namespace norv::engine {

void DrawCGTrace(TAcqui&, QImage&, int, const TDrawRect&, int) {}
void DrawCGNorm(TAcqui&, QImage&, const TDrawRect&, int) {}

} // namespace norv::engine
