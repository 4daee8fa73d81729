#pragma once
// The layers that DrawView, the views and the platform run call but that the posturology floor
// draws: the centre-of-pressure traces. Without that floor they draw nothing.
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

// The posturology floor draws the two above; they are set when the library loads (face/hooks.cpp).
struct TraceHooks {
    using TraceFn = void (*)(TAcqui&, QImage&, int, const TDrawRect&, int);
    using NormFn = void (*)(TAcqui&, QImage&, const TDrawRect&, int);
    static inline constinit TraceFn Trace = nullptr;
    static inline constinit NormFn Norm = nullptr;
    // The live picture of a platform run: the feet placement's reference y, then the trace so far
    // and the sway angles of its last sample.
    using PlaceFn = double (*)(TAcqui&, int feetLayout);
    using LiveFn = bool (*)(TAcqui&, double yRef, float* swayLat, float* swayAP);
    static inline constinit PlaceFn Place = nullptr;
    static inline constinit LiveFn Live = nullptr;
};

} // namespace norv::engine
