#pragma once
// The layers that DrawView and the views call but that other modules draw: the
// centre-of-pressure traces. Until those modules land they draw nothing
// (drawlater.cpp holds their stand-ins).
#include "drawstate.h"
#include "overlays.h"

#include <QImage>

namespace norv::engine {

class TAcqui;
class TMesures;

// The centre-of-pressure trace of a coupled recording up to a sample.
void DrawCGTrace(TAcqui& acqui, QImage& target, int postSample, const TDrawRect& rect, int labelStyle);
// The slot traces with their norm areas over a coupled view.
void DrawCGNorm(TAcqui& acqui, QImage& target, const TDrawRect& rect, int labelStyle);

} // namespace norv::engine
