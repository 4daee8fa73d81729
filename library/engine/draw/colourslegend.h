#pragma once
// The colour legend: the pressure scale (or the risk or blue ramp) as strips from the lowest
// colour at the left or top.
class QPainter;

namespace norv::engine {

// Kind 5 the risk ramp (entries 120..129; with display switch 31 the positions above the risk
// threshold are yellow), kind 6 the blue ramp (130..139), any other kind the scale 1..100. Strips
// side by side when the rectangle is wider than high, stacked otherwise.
void DrawColorSample(QPainter& painter, int left, int top, int right, int bottom, int kind);

} // namespace norv::engine
