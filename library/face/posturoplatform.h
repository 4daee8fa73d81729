#pragma once
// What the library does with the posturology platform beside the platform's own link: a radio plate
// with load cells stands in for it and hands over its coefficients and empty-plate values.

namespace norv::lib {

// True when the configured plate carries the load cells itself (types 15 and 17).
bool PlateHasLoadCells();
// Puts the platform behind the engine's hooks: its offsets and raw cells for the drift log, its
// conversion of a radio board's load-cell samples for the coupled recorder.
void InstallPlatformHooks();
// Reads the plate's load-cell coefficients into the platform object; the plate's result.
int TakePlateCoefficients();

} // namespace norv::lib
