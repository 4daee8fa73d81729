#pragma once
// The live picture of a platform run: the trace received so far in the run's drawing target, and
// the sway angles of its last sample.
namespace norv::engine {
class TAcqui;
}

namespace norv::posturo {

// The feet placement of `feetLayout` for the recording: its reference y (mm).
double LivePlacement(engine::TAcqui& acqui, int feetLayout);
// Draws the trace of the recording's PostSamples; with a known height, the sway angles (degrees)
// of the last sample against `yRef`. False when there is no sample or no height.
bool DrawLiveTrace(engine::TAcqui& acqui, double yRef, float* swayLat, float* swayAP);

} // namespace norv::posturo
